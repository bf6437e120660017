// Application and focused elements, and coaxing lazily built trees into view.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::ax {

inline constexpr float kAppTimeoutSeconds = 0.45f;

// The value as an element, or an empty handle.
platform::AxElement asAXUIElement(const platform::AxValue& value);
platform::AxElement makeAppElement(platform::Platform& p, platform::Pid pid,
                                   float timeout = kAppTimeoutSeconds);
platform::AxElement appElement(platform::Platform& p, State& s, platform::Pid pid);
void wakeAXTree(platform::Platform& p, const platform::AxElement& app);
// Empty handle when there is none.
platform::AxElement focusedElement(platform::Platform& p, State& s, platform::Pid pid);
platform::AxElement focusedElement(platform::Platform& p, State& s);
bool enableEnhancedAX(platform::Platform& p, State& s, platform::Pid pid);

// Breadth-first walks: appends the value's elements when it is an element
// list, up to `limit` queued in all (positions past the walk's bound are never
// visited, so they are not kept).
void appendElements(const platform::AxValue& list, size_t limit,
                    std::vector<platform::AxElement>& queue);

struct SelectionElement {
  std::string text;
  platform::AxElement element;
};
std::optional<SelectionElement> selectionElement(platform::Platform& p, State& s, platform::Pid pid,
                                                 int pollMs);

// Coaxing steps taken once per pid for the life of the helper; they only grow.
// Main thread only.
struct AxPidSets {
  std::unordered_set<platform::Pid> manualAxEnabled;
  std::unordered_set<platform::Pid> chromiumPids;
  std::unordered_set<platform::Pid> axWokenPids;
  std::unordered_set<platform::Pid> enhancedAxEnabled;
};

}  // namespace mh::ax
