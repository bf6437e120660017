#include "linux/wayland/sway_tree.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "linux/window_layers.h"

namespace mh::wayland {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kScratchpadWorkspace = "__i3_scratch";

struct Place {
  bool inScratchpad = false;
  bool workspaceShown = false;
  int64_t titleBars = 1;  // how many title bars sit above each child: a stack shows all
};

std::optional<std::string> stringAt(const Json& node, const char* key) {
  const auto it = node.find(key);
  if (it == node.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<int64_t> integerAt(const Json& node, const char* key) {
  const auto it = node.find(key);
  if (it == node.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

bool flagAt(const Json& node, const char* key) {
  const auto it = node.find(key);
  return it != node.end() && it->is_boolean() && it->get<bool>();
}

std::optional<platform::Rect> rectAt(const Json& node, const char* key) {
  const auto it = node.find(key);
  if (it == node.end() || !it->is_object()) return std::nullopt;
  platform::Rect rect;
  for (auto [name, field] : {std::pair{"x", &rect.x}, std::pair{"y", &rect.y},
                             std::pair{"width", &rect.width}, std::pair{"height", &rect.height}}) {
    const auto value = it->find(name);
    if (value == it->end() || !value->is_number()) return std::nullopt;
    *field = value->get<double>();
  }
  return rect;
}

bool isView(const Json& node) {
  const auto type = stringAt(node, "type");
  if (type != "con" && type != "floating_con") return false;
  // Only views carry these; split containers do not.
  return node.contains("shell") || node.contains("pid") || node.contains("app_id");
}

std::vector<const Json*> children(const Json& node, const char* key) {
  std::vector<const Json*> result;
  const auto it = node.find(key);
  if (it == node.end() || !it->is_array()) return result;
  for (const auto& child : *it)
    if (child.is_object()) result.push_back(&child);
  return result;
}

// Children in focus order; ids the focus list holds for nodes that have left
// (the scratchpad keeps those of views shown from it) are passed over.
std::vector<const Json*> inFocusOrder(std::vector<const Json*> all, const Json& node) {
  std::vector<const Json*> ordered;
  const auto focus = node.find("focus");
  if (focus != node.end() && focus->is_array()) {
    for (const auto& id : *focus) {
      if (!id.is_number_integer()) continue;
      const auto match = std::find_if(all.begin(), all.end(), [&](const Json* child) {
        return integerAt(*child, "id") == id.get<int64_t>();
      });
      if (match == all.end()) continue;
      ordered.push_back(*match);
      all.erase(match);
    }
  }
  ordered.insert(ordered.end(), all.begin(), all.end());
  return ordered;
}

bool anyVisibleView(const Json& node) {
  if (isView(node)) return flagAt(node, "visible");
  for (const char* key : {"nodes", "floating_nodes"})
    for (const Json* child : children(node, key))
      if (anyVisibleView(*child)) return true;
  return false;
}

SwayView readView(const Json& node, const Place& place) {
  SwayView view;
  view.conId = integerAt(node, "id").value_or(0);
  if (const auto pid = integerAt(node, "pid");
      pid && *pid > 0 && *pid <= std::numeric_limits<platform::Pid>::max())
    view.pid = static_cast<platform::Pid>(*pid);
  view.appId = stringAt(node, "app_id");
  if (const auto properties = node.find("window_properties");
      properties != node.end() && properties->is_object()) {
    view.x11Class = stringAt(*properties, "class");
    view.x11Instance = stringAt(*properties, "instance");
    view.x11Type = stringAt(*properties, "window_type");
  }
  view.frame = rectAt(node, "rect");
  // An Xwayland window knows where it is: the X server's root is the layout.
  if (const auto window = rectAt(node, "window_rect");
      view.frame && window && stringAt(node, "shell") != "xwayland")
    view.surfaceOrigin = platform::Point{view.frame->x + window->x, view.frame->y + window->y};
  // sway gives the rectangle below the decorations, and the decorations'
  // height apart.
  if (const auto deco = rectAt(node, "deco_rect"); view.frame && deco && deco->height > 0) {
    const double above = deco->height * static_cast<double>(place.titleBars);
    view.frame->y -= above;
    view.frame->height += above;
  }
  view.focused = flagAt(node, "focused");
  view.visible = flagAt(node, "visible") && !place.inScratchpad;
  view.onShownWorkspace = place.workspaceShown && !place.inScratchpad;
  view.inScratchpad = place.inScratchpad;
  return view;
}

void collect(const Json& node, Place place, std::vector<SwayView>& views) {
  if (isView(node)) {
    views.push_back(readView(node, place));
    return;
  }
  const auto type = stringAt(node, "type");
  if (type == "workspace") {
    place.inScratchpad = stringAt(node, "name") == kScratchpadWorkspace;
    place.workspaceShown = !place.inScratchpad && (place.workspaceShown || anyVisibleView(node));
  }
  std::vector<const Json*> all = children(node, "nodes");
  const size_t tiled = all.size();
  const bool stacked = stringAt(node, "layout") == "stacked";
  for (const Json* floating : children(node, "floating_nodes")) all.push_back(floating);

  // An output shows the workspace it focused last, views or not.
  std::optional<int64_t> shownWorkspace;
  if (type == "output") {
    const auto focus = node.find("focus");
    if (focus != node.end() && focus->is_array() && !focus->empty() &&
        focus->front().is_number_integer())
      shownWorkspace = focus->front().get<int64_t>();
  }

  for (const Json* child : inFocusOrder(all, node)) {
    Place childPlace = place;
    const auto position = std::find(all.begin(), all.end(), child) - all.begin();
    const bool isTiled = static_cast<size_t>(position) < tiled;
    childPlace.titleBars = isTiled && stacked ? static_cast<int64_t>(tiled) : 1;
    if (type == "output") childPlace.workspaceShown = integerAt(*child, "id") == shownWorkspace;
    collect(*child, childPlace, views);
  }
}

}  // namespace

std::optional<std::vector<SwayView>> parseSwayTree(std::string_view reply) {
  const Json tree = Json::parse(reply, nullptr, /*allow_exceptions=*/false);
  if (!tree.is_object() || stringAt(tree, "type") != "root") return std::nullopt;
  std::vector<SwayView> views;
  collect(tree, Place{}, views);
  std::stable_partition(views.begin(), views.end(), [](const SwayView& v) { return v.focused; });
  return views;
}

// sway names no desktop, dock or drag-and-drop type: on Wayland those are
// layer-shell surfaces and drag icons, never views.
int64_t layerOf(const SwayView& view) {
  using namespace linux_backend;
  if (!view.x11Type) return kLayerNormal;
  const std::string& type = *view.x11Type;
  if (type == "toolbar" || type == "menu") return kLayerToolbar;
  if (type == "splash") return kLayerSplash;
  if (type == "notification") return kLayerNotification;
  if (type == "dropdown_menu" || type == "popup_menu") return kLayerPopupMenu;
  if (type == "tooltip") return kLayerTooltip;
  return kLayerNormal;
}

linux_backend::AppIdentity identifyView(const std::optional<SwayView>& view,
                                        const std::string& comm) {
  using linux_backend::identifyApplication;
  linux_backend::WindowIdentity window;
  if (!view) return identifyApplication(std::nullopt, comm);
  if (view->x11Class || view->x11Instance) {
    window.wmInstance = view->x11Instance;
    window.wmClass = view->x11Class;
    return identifyApplication(window, comm);
  }
  return identifyAppId(view->appId, comm);
}

linux_backend::AppIdentity identifyAppId(const std::optional<std::string>& appId,
                                         const std::string& comm) {
  using linux_backend::identifyApplication;
  if (!appId) return identifyApplication(std::nullopt, comm);
  linux_backend::WindowIdentity window;
  window.gtkApplicationId = appId;
  if (auto declared = identifyApplication(window, comm); declared.bundleId) return declared;
  window.gtkApplicationId.reset();
  window.wmClass = appId;
  return identifyApplication(window, comm);
}

}  // namespace mh::wayland
