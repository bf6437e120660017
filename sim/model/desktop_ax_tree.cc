// Application elements and accessibility trees of the simulated desktop.
#include "sim/apps/app_activation.h"
#include "sim/model/ax_tree_parts.h"
#include "sim/model/desktop.h"
#include "sim/model/desktop_ax_parts.h"
#include "sim/model/sim_element.h"

namespace mh::sim {

namespace {

using platform::AxError;
using platform::AxValue;
using platform::kAxErrorAttributeUnsupported;
using platform::kAxErrorIllegalArgument;
using platform::kAxErrorNoValue;
using platform::kAxSuccess;

AxError answer(AxValue* value, AxValue result) {
  *value = std::move(result);
  return kAxSuccess;
}

std::vector<platform::AxElement> handlesFor(const Model& model, const std::vector<ElementId>& ids) {
  std::vector<platform::AxElement> list;
  for (ElementId id : ids)
    if (model.ax.elements.count(id)) list.push_back(handleFor(model, id));
  return list;
}

AxError elementOrNoValue(const Model& model, ElementId id, AxValue* value) {
  if (!model.ax.elements.count(id)) return kAxErrorNoValue;
  return answer(value, handleFor(model, id));
}

bool treeShown(Desktop& desktop, const SimAppAx& app) {
  if (app.hiddenUntil == AxSwitch::kNone) return true;
  return app.switchedAt && desktop.clock().uptime() >= *app.switchedAt + app.switchDelaySeconds;
}

bool focusReady(Desktop& desktop, const SimAppAx& app) {
  if (!app.lazyTree) return true;
  return app.treeRead && desktop.clock().uptime() >= app.treeReadAt + app.treeBuildSeconds;
}

void noteTreeRead(Desktop& desktop, const AxTarget& t, std::string_view name) {
  if (!t.app || t.app->treeRead || (name != "AXWindows" && name != "AXChildren")) return;
  t.app->treeRead = true;
  t.app->treeReadAt = desktop.clock().uptime();
}

void noteSwitch(Desktop& desktop, SimAppAx& app, AxSwitch which) {
  if (app.hiddenUntil == which && !app.switchedAt) app.switchedAt = desktop.clock().uptime();
}

AxError applicationAttribute(Desktop& desktop, const AxTarget& t, std::string_view name,
                             AxValue* value) {
  static const SimAppAx kEmptyTree;
  const Model& model = desktop.model;
  const SimAppAx& app = t.app ? *t.app : kEmptyTree;
  const bool shown = treeShown(desktop, app);
  if (name == "AXRole") return answer(value, std::string("AXApplication"));
  if (name == "AXWindows" || name == "AXChildren")
    return answer(value,
                  shown ? handlesFor(model, app.windows) : std::vector<platform::AxElement>{});
  if (name == "AXFocusedWindow")
    return shown ? elementOrNoValue(model, app.focusedWindow, value) : kAxErrorNoValue;
  if (name == "AXFocusedUIElement") {
    if (!shown || !focusReady(desktop, app)) return kAxErrorNoValue;
    return elementOrNoValue(model, app.focused, value);
  }
  if (name == "AXFrontmost") return answer(value, model.apps.activePid == t.pid);
  if (name == "AXTitle") {
    const auto& title = model.apps.apps.at(t.pid).localizedName;
    return title ? answer(value, *title) : kAxErrorNoValue;
  }
  if (name == "AXManualAccessibility") {
    if (!app.acceptsManualAccessibility) return kAxErrorAttributeUnsupported;
    return answer(value, app.manualAccessibility);
  }
  if (name == "AXEnhancedUserInterface") return answer(value, app.enhancedUserInterface);
  if (name == "AXParent") return kAxErrorNoValue;
  return kAxErrorAttributeUnsupported;
}

AxError elementAttribute(const Model& model, const AxTarget& t, std::string_view name,
                         AxValue* value) {
  const SimElement& e = *t.element;
  if (name == "AXRole") return answer(value, e.role.empty() ? std::string("AXUnknown") : e.role);
  if (name == "AXParent") return elementOrNoValue(model, e.parent, value);
  if (name == "AXChildren") return answer(value, handlesFor(model, e.children));
  if (name == "AXFrame") {
    if (e.frame) return answer(value, *e.frame);
    return e.hasText ? answer(value, derivedTextFrame(e)) : kAxErrorNoValue;
  }
  if (name == "AXFocused") return answer(value, t.app && t.app->focused == e.id);
  if (auto error = textAttribute(e, name, value)) return *error;
  return kAxErrorAttributeUnsupported;
}

AxError setApplicationAttribute(Desktop& desktop, const AxTarget& t, std::string_view name,
                                const AxValue& value) {
  const auto* on = std::get_if<bool>(&value);
  if (name == "AXManualAccessibility") {
    if (!t.app || !t.app->acceptsManualAccessibility) return kAxErrorAttributeUnsupported;
    if (!on) return kAxErrorIllegalArgument;
    t.app->manualAccessibility = *on;
    if (*on) noteSwitch(desktop, *t.app, AxSwitch::kManualAccessibility);
    return kAxSuccess;
  }
  if (name == "AXEnhancedUserInterface") {
    if (!on) return kAxErrorIllegalArgument;
    SimAppAx& app = ensureAppAx(desktop.model, t.pid);
    app.enhancedUserInterface = *on;
    if (*on) noteSwitch(desktop, app, AxSwitch::kEnhancedUserInterface);
    return kAxSuccess;
  }
  if (name == "AXFrontmost") {
    if (!on) return kAxErrorIllegalArgument;
    if (!*on) return kAxSuccess;
    return requestActivation(desktop, t.pid, ActivationPath::kAxFrontmost)
               ? kAxSuccess
               : platform::kAxErrorCannotComplete;
  }
  return kAxErrorAttributeUnsupported;
}

}  // namespace

platform::AxElement handleFor(const Model& model, ElementId id) {
  const SimElement& e = model.ax.elements.at(id);
  const auto app = model.ax.apps.find(e.pid);
  if (app != model.ax.apps.end() && app->second.applicationElement == id)
    return makeElementHandle(SimElementRef::Kind::kApplication, e.pid, kNoElement);
  return makeElementHandle(SimElementRef::Kind::kElement, e.pid, id);
}

SimAppAx& ensureAppAx(Model& model, platform::Pid pid) {
  SimAppAx& app = model.ax.apps[pid];
  if (app.applicationElement == kNoElement) {
    const ElementId id = model.ax.nextId++;
    SimElement& e = model.ax.elements[id];
    e.id = id;
    e.pid = pid;
    e.role = "AXApplication";
    app.applicationElement = id;
  }
  return app;
}

AxError resolveTarget(Model& model, const SimElementRef& ref, AxTarget* target) {
  const auto running = model.apps.apps.find(ref.pid);
  if (running == model.apps.apps.end() || running->second.terminated)
    return platform::kAxErrorInvalidElement;
  *target = AxTarget{ref.pid, nullptr, nullptr, false};
  const auto app = model.ax.apps.find(ref.pid);
  if (app != model.ax.apps.end()) target->app = &app->second;
  const ElementId id = ref.kind == SimElementRef::Kind::kApplication
                           ? (target->app ? target->app->applicationElement : kNoElement)
                           : ref.element;
  target->isApplication = ref.kind == SimElementRef::Kind::kApplication ||
                          (target->app && target->app->applicationElement == id);
  const auto element = model.ax.elements.find(id);
  if (element != model.ax.elements.end() && element->second.pid == ref.pid) {
    target->element = &element->second;
  } else if (!target->isApplication) {
    return platform::kAxErrorInvalidElement;
  }
  return kAxSuccess;
}

TreeEntry enterTree(Desktop& desktop, const SimElementRef& ref, std::string_view name) {
  ++desktop.model.ax.calls;
  AxTarget t;
  if (const AxError error = resolveTarget(desktop.model, ref, &t)) return {error, std::nullopt};
  if (t.element) ++t.element->accessCounts[std::string(name)];
  if (!t.app || !t.app->slow) return {};
  const float own = ref.timeout.load();
  return {platform::kAxErrorCannotComplete,
          own >= 0 ? own : desktop.model.ax.defaultTimeoutSeconds};
}

AxError treeAttribute(Desktop& desktop, SimElementRef& ref, std::string_view name, AxValue* value) {
  AxTarget t;
  if (const AxError error = resolveTarget(desktop.model, ref, &t)) return error;
  noteTreeRead(desktop, t, name);
  if (t.element) {
    if (auto it = t.element->attributes.find(std::string(name));
        it != t.element->attributes.end()) {
      if (it->second.error != kAxSuccess) return it->second.error;
      return answer(value, it->second.value);
    }
  }
  if (t.isApplication) return applicationAttribute(desktop, t, name, value);
  return elementAttribute(desktop.model, t, name, value);
}

AxError treeParameterizedAttribute(Desktop& desktop, SimElementRef& ref, std::string_view name,
                                   const AxValue& parameter, AxValue* value) {
  AxTarget t;
  if (const AxError error = resolveTarget(desktop.model, ref, &t)) return error;
  if (!t.element) return kAxErrorAttributeUnsupported;
  const SimElement& e = *t.element;
  if (auto it = e.parameterized.find(std::string(name)); it != e.parameterized.end()) {
    if (it->second.error != kAxSuccess) return it->second.error;
    return answer(value, it->second.value);
  }
  if (t.isApplication) return kAxErrorAttributeUnsupported;
  if (auto error = textParameterizedAttribute(e, name, parameter, value)) return *error;
  return kAxErrorAttributeUnsupported;
}

AxError treeSetAttribute(Desktop& desktop, SimElementRef& ref, std::string_view name,
                         const AxValue& value) {
  AxTarget t;
  if (const AxError error = resolveTarget(desktop.model, ref, &t)) return error;
  if (t.isApplication) return setApplicationAttribute(desktop, t, name, value);
  SimElement& e = *t.element;
  if (auto error = setTextAttribute(e, name, value)) return *error;
  auto it = e.attributes.find(std::string(name));
  if (it == e.attributes.end()) return kAxErrorAttributeUnsupported;
  if (it->second.error != kAxSuccess) return it->second.error;
  if (!it->second.settable) return platform::kAxErrorFailure;
  it->second.value = value;
  return kAxSuccess;
}

}  // namespace mh::sim
