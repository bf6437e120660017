#include "linux/atspi/atspi_accessibility.h"

#include <cmath>
#include <memory>

#include "linux/atspi/atspi_element.h"
#include "linux/atspi/atspi_session.h"
#include "linux/atspi/atspi_text.h"
#include "linux/atspi/atspi_tree.h"
#include "linux/atspi/ax_answer.h"
#include "linux/atspi/ax_roles.h"
#include "linux/atspi/flat_text.h"
#include "linux/atspi/gerror_result.h"
#include "linux/atspi/own_edits.h"
#include "linux/atspi/recent_page_reads.h"
#include "linux/atspi/selection_window.h"
#include "linux/atspi/text_markers.h"

namespace mh::atspi {

namespace {

using platform::AxError;
using platform::AxValue;
using platform::kAxErrorAttributeUnsupported;
using platform::kAxErrorNoValue;
using platform::kAxSuccess;

AxError elementList(AtspiAccessible* parent, AxValue* value) {
  AxError error = kAxSuccess;
  std::vector<Accessible> children = childrenOf(parent, &error);
  if (children.empty() && error != kAxSuccess) return error;
  std::vector<platform::AxElement> list;
  list.reserve(children.size());
  for (Accessible& child : children) list.push_back(makeElement(std::move(child)));
  return answer(value, std::move(list));
}

AxError elementOrError(Accessible found, AxError error, AxValue* value) {
  if (!found) return error != kAxSuccess ? error : kAxErrorNoValue;
  return answer(value, makeElement(std::move(found)));
}

AxError nameOf(AtspiAccessible* accessible, AxValue* value) {
  CallError call;
  auto name = takeString(atspi_accessible_get_name(accessible, call.out()));
  if (call.failed()) return call.code();
  if (!name) return kAxErrorNoValue;
  return answer(value, *name);
}

AxError roleOf(AtspiAccessible* accessible, AxValue* value) {
  CallError call;
  const AtspiRole role = atspi_accessible_get_role(accessible, call.out());
  if (call.failed()) return call.code();
  const bool singleLine = role == ATSPI_ROLE_TEXT && hasState(accessible, ATSPI_STATE_SINGLE_LINE);
  return answer(value, axRoleName(role, singleLine));
}

AxError parentOf(AtspiAccessible* accessible, AxValue* value) {
  CallError call;
  Accessible parent(atspi_accessible_get_parent(accessible, call.out()));
  if (call.failed()) return call.code();
  // Above an application sits the desktop, which the logic never climbs to.
  if (!parent || kindOf(parent.get()) == ObjectKind::kDesktop) return kAxErrorNoValue;
  return answer(value, makeElement(std::move(parent)));
}

AxError extentsOf(AtspiAccessible* accessible, std::string_view name, AxValue* value) {
  GObjectPtr<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
  if (!component) return kAxErrorAttributeUnsupported;
  CallError call;
  GMallocPtr<AtspiRect> rect(
      atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, call.out()));
  if (call.failed()) return call.code();
  if (!rect) return platform::kAxErrorFailure;
  const platform::Rect frame = rectOf(*rect);
  if (name == "AXPosition") return answer(value, platform::Point{frame.x, frame.y});
  if (name == "AXSize") return answer(value, platform::Point{frame.width, frame.height});
  return answer(value, frame);
}

AxError applicationAttribute(AtspiAccessible* app, std::string_view name, AxValue* value,
                             FocusMemory& focusMemory) {
  if (name == "AXRole") return answer(value, std::string("AXApplication"));
  if (name == "AXTitle") return nameOf(app, value);
  if (name == "AXWindows" || name == "AXChildren") return elementList(app, value);
  if (name == "AXParent") return kAxErrorNoValue;
  AxError error = kAxSuccess;
  if (name == "AXFocusedWindow") {
    Accessible window = focusedWindowOf(app, &error);
    return elementOrError(std::move(window), error, value);
  }
  if (name == "AXFocusedUIElement") {
    Accessible focused = focusedObjectOf(app, &error, &focusMemory);
    if (!focused) return error != kAxSuccess ? error : kAxErrorNoValue;
    std::optional<TextWindow> window = selectionWindow(focused.get());
    platform::AxElement element = makeElement(std::move(focused));
    if (AtspiElementRef* ref = atspiRef(element); ref && window) ref->window = std::move(window);
    return answer(value, std::move(element));
  }
  if (name == "AXFrontmost") {
    for (const Accessible& window : childrenOf(app, &error))
      if (hasState(window.get(), ATSPI_STATE_ACTIVE)) return answer(value, true);
    return error != kAxSuccess ? error : answer(value, false);
  }
  return kAxErrorAttributeUnsupported;
}

AxError elementAttribute(AtspiAccessible* accessible, std::string_view name, AxValue* value,
                         RecentPageReads& pageReads, const TextWindow* window) {
  if (name == "AXRole") return roleOf(accessible, value);
  if (name == "AXTitle") return nameOf(accessible, value);
  if (name == "AXParent") return parentOf(accessible, value);
  if (name == "AXChildren") return elementList(accessible, value);
  if (name == "AXFocused") return answer(value, hasState(accessible, ATSPI_STATE_FOCUSED));
  if (name == "AXFrame" || name == "AXPosition" || name == "AXSize")
    return extentsOf(accessible, name, value);
  if (auto error = copyTextAttribute(accessible, name, value, pageReads, window)) return *error;
  if (auto error = copyTextMarkerAttribute(accessible, name, value, window)) return *error;
  return kAxErrorAttributeUnsupported;
}

// Connects, catches up with the bus, applies the element's timeout and finds
// an application's object; then gives the object to ask.
AxError enter(const platform::AxElement& element, float defaultTimeout, AtspiElementRef** out) {
  AtspiElementRef* ref = atspiRef(element);
  if (!ref) return platform::kAxErrorInvalidElement;
  if (!ensureConnected()) return platform::kAxErrorApiDisabled;
  pumpSignals();
  applyTimeout(ref->timeoutSeconds > 0 ? ref->timeoutSeconds : defaultTimeout);
  if (ref->kind == AtspiElementRef::Kind::kApplication && !ref->accessible) {
    ref->accessible = applicationForPid(ref->pid);
    if (!ref->accessible) return platform::kAxErrorInvalidElement;
  }
  *out = ref;
  return kAxSuccess;
}

}  // namespace

AtspiAccessibility::AtspiAccessibility(ActivePidSource activePid)
    : activePid_(std::move(activePid)),
      focusMemory_(std::make_unique<FocusMemory>()),
      pageReads_(std::make_unique<RecentPageReads>()) {}

AtspiAccessibility::~AtspiAccessibility() = default;

bool AtspiAccessibility::isProcessTrusted() {
  if (!ensureConnected()) return false;
  pumpSignals();
  applyTimeout(defaultTimeout_);
  Accessible root = desktop();
  if (!root) return false;
  // A bus that went away answers -1 with no error.
  CallError call;
  const gint applications = atspi_accessible_get_child_count(root.get(), call.out());
  return !call.failed() && applications >= 0;
}

std::vector<std::pair<platform::Pid, std::vector<std::string>>> AtspiAccessibility::windowTitles() {
  std::vector<std::pair<platform::Pid, std::vector<std::string>>> titles;
  if (!ensureConnected()) return titles;
  pumpSignals();
  applyTimeout(defaultTimeout_);
  for (auto& app : applicationWindows()) titles.emplace_back(app.pid, std::move(app.titles));
  return titles;
}

platform::AxElement AtspiAccessibility::createApplication(platform::Pid pid) {
  return makeApplicationElement(pid);
}

platform::AxElement AtspiAccessibility::createSystemWide() {
  return platform::AxElement(
      std::make_shared<AtspiElementRef>(AtspiElementRef::Kind::kSystemWide, 0, Accessible()));
}

AxError AtspiAccessibility::setMessagingTimeout(const platform::AxElement& element, float seconds) {
  AtspiElementRef* ref = atspiRef(element);
  if (!ref || !(seconds >= 0) || !std::isfinite(seconds)) return platform::kAxErrorIllegalArgument;
  if (ref->kind == AtspiElementRef::Kind::kSystemWide) {
    defaultTimeout_ = seconds > 0 ? seconds : kDefaultTimeoutSeconds;
  } else {
    ref->timeoutSeconds = seconds;
  }
  return kAxSuccess;
}

AxError AtspiAccessibility::getPid(const platform::AxElement& element, platform::Pid* pid) {
  AtspiElementRef* ref = atspiRef(element);
  if (!ref || ref->kind == AtspiElementRef::Kind::kSystemWide)
    return platform::kAxErrorIllegalArgument;
  if (ref->kind == AtspiElementRef::Kind::kElement && ref->pid <= 0) {
    if (!ensureConnected()) return platform::kAxErrorApiDisabled;
    CallError call;
    const guint found = atspi_accessible_get_process_id(ref->accessible.get(), call.out());
    if (call.failed()) return call.code();
    ref->pid = static_cast<platform::Pid>(found);
  }
  *pid = ref->pid;
  return kAxSuccess;
}

AxError AtspiAccessibility::copyAttribute(const platform::AxElement& element, std::string_view name,
                                          AxValue* value) {
  *value = std::monostate{};
  AtspiElementRef* ref = atspiRef(element);
  if (ref && ref->kind == AtspiElementRef::Kind::kSystemWide) {
    if (name != "AXFocusedApplication" && name != "AXFocusedUIElement")
      return kAxErrorAttributeUnsupported;
    if (const AxError error = enter(element, defaultTimeout_, &ref)) return error;
    const auto pid = activePid_ ? activePid_() : activeApplicationPid();
    if (!pid || *pid <= 0) return kAxErrorNoValue;
    platform::AxElement app = makeApplicationElement(*pid);
    if (name == "AXFocusedApplication") return answer(value, std::move(app));
    return copyAttribute(app, name, value);
  }
  if (const AxError error = enter(element, defaultTimeout_, &ref)) return error;
  if (ref->kind == AtspiElementRef::Kind::kApplication)
    return applicationAttribute(ref->accessible.get(), name, value, *focusMemory_);
  const AxError error =
      elementAttribute(ref->accessible.get(), name, value, *pageReads_, ref->textWindow());
  if (error == kAxSuccess && name != "AXSize" && !placeOnScreen(element, value)) {
    *value = std::monostate{};
    return kAxErrorNoValue;
  }
  return error;
}

bool AtspiAccessibility::placeOnScreen(const platform::AxElement& element, AxValue* value) {
  auto* point = std::get_if<platform::Point>(value);
  auto* rect = std::get_if<platform::Rect>(value);
  if (!point && !rect) return true;
  if (placesUnknown_) return false;
  if (!surfaceOrigins_) return true;
  platform::Pid pid = 0;
  if (getPid(element, &pid) != kAxSuccess) return true;
  const auto origin = surfaceOrigins_(pid);
  if (!origin) return true;
  if (point) *point = platform::Point{point->x + origin->x, point->y + origin->y};
  if (rect) rect->x += origin->x, rect->y += origin->y;
  return true;
}

AxError AtspiAccessibility::copyParameterizedAttribute(const platform::AxElement& element,
                                                       std::string_view name,
                                                       const AxValue& parameter, AxValue* value) {
  *value = std::monostate{};
  AtspiElementRef* ref = nullptr;
  if (const AxError error = enter(element, defaultTimeout_, &ref)) return error;
  if (ref->kind != AtspiElementRef::Kind::kElement) return kAxErrorAttributeUnsupported;
  const TextWindow* window = ref->textWindow();
  std::optional<AxError> error = copyTextParameterizedAttribute(
      ref->accessible.get(), name, parameter, value, *pageReads_, window);
  if (!error)
    error = copyTextMarkerParameterizedAttribute(ref->accessible.get(), name, parameter, value,
                                                 *pageReads_, window);
  if (!error) return kAxErrorAttributeUnsupported;
  if (*error == kAxSuccess && !placeOnScreen(element, value)) {
    *value = std::monostate{};
    return kAxErrorNoValue;
  }
  return *error;
}

AxError AtspiAccessibility::setAttribute(const platform::AxElement& element, std::string_view name,
                                         const AxValue& value) {
  if (ownEdits_) ownEdits_->writing();
  struct Done {
    OwnEdits* edits;
    ~Done() {
      if (edits) edits->writing();
    }
  } markedAfter{ownEdits_.get()};
  AtspiElementRef* ref = nullptr;
  if (const AxError error = enter(element, defaultTimeout_, &ref)) return error;
  // A write may change any page's text (a page's script answers a new
  // selection or focus too), and the change may be reported late or never.
  pageReads_->forget();
  // Applications take none: AT-SPI has no activation or accessibility
  // switches, and the logic's fallbacks cover them.
  if (ref->kind != AtspiElementRef::Kind::kElement) return kAxErrorAttributeUnsupported;
  if (auto error = setTextAttribute(ref->accessible.get(), name, value, typist_, ref->textWindow()))
    return *error;
  if (name == "AXFocused") {
    const auto* on = std::get_if<bool>(&value);
    if (!on) return platform::kAxErrorIllegalArgument;
    if (!*on) return kAxSuccess;
    GObjectPtr<AtspiComponent> component(
        atspi_accessible_get_component_iface(ref->accessible.get()));
    if (!component) return kAxErrorAttributeUnsupported;
    CallError call;
    const gboolean done = atspi_component_grab_focus(component.get(), call.out());
    if (call.failed()) return call.code();
    return done ? kAxSuccess : platform::kAxErrorFailure;
  }
  return kAxErrorAttributeUnsupported;
}

}  // namespace mh::atspi
