// Inside the simulated accessibility trees: resolving handles, and the text
// attributes every text element answers. Called with the desktop's mutex held.
#pragma once

#include <optional>
#include <string_view>

#include "platform/accessibility.h"
#include "sim/model/model_ax.h"

namespace mh::sim {

class Desktop;
struct Model;
class SimElementRef;

struct AxTarget {
  platform::Pid pid = 0;
  SimAppAx* app = nullptr;        // null: the application has no tree yet
  SimElement* element = nullptr;  // null: an application without an element of its own
  bool isApplication = false;
};

// kAxErrorInvalidElement when the process is not running or the element is
// gone (or belongs to another process).
platform::AxError resolveTarget(Model& model, const SimElementRef& ref, AxTarget* target);

// Resolves, counts the call, and tells how long a slow application holds the
// caller (absent: it answers).
struct TreeEntry {
  platform::AxError error = platform::kAxSuccess;
  std::optional<double> slowSeconds;
};
TreeEntry enterTree(Desktop& desktop, const SimElementRef& ref, std::string_view name);

// The application's tree, created empty (with its application element) on
// first use.
SimAppAx& ensureAppAx(Model& model, platform::Pid pid);

// The handle the logic receives for an element of the model.
platform::AxElement handleFor(const Model& model, ElementId id);

// Text attributes of a text element (ax_text_attributes.cc); absent when the
// name is not one of them.
std::optional<platform::AxError> textAttribute(const SimElement& element, std::string_view name,
                                               platform::AxValue* value);
std::optional<platform::AxError> textParameterizedAttribute(const SimElement& element,
                                                            std::string_view name,
                                                            const platform::AxValue& parameter,
                                                            platform::AxValue* value);
std::optional<platform::AxError> setTextAttribute(SimElement& element, std::string_view name,
                                                  const platform::AxValue& value);
// The frame a text element shows when none is given.
platform::Rect derivedTextFrame(const SimElement& element);

}  // namespace mh::sim
