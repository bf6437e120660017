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

// Pids a coaxing step was taken for. A host naming ever new pids (SETSEL
// with absent ones: a million cost 49 MB) must not grow it without bound:
// once it holds kMaxPids, the next new pid starts it afresh, and the steps
// are taken again as they would be in a new helper.
class PidSet {
 public:
  static constexpr size_t kMaxPids = 4096;
  // True when the pid is new.
  bool insert(platform::Pid pid) {
    if (pids_.size() >= kMaxPids && !pids_.contains(pid)) pids_.clear();
    return pids_.insert(pid).second;
  }
  size_t count(platform::Pid pid) const { return pids_.count(pid); }
  size_t size() const { return pids_.size(); }
  bool empty() const { return pids_.empty(); }

 private:
  std::unordered_set<platform::Pid> pids_;
};

// Coaxing steps taken once per pid for the life of the helper. Main thread
// only.
struct AxPidSets {
  PidSet manualAxEnabled;
  PidSet chromiumPids;
  PidSet axWokenPids;
  PidSet enhancedAxEnabled;
};

}  // namespace mh::ax
