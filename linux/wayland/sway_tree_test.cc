// The views of sway trees written as data: the shapes sway 1.7 gives for
// tiled, tabbed, stacked, floating and scratchpad views (as measured with
// swaymsg -t get_tree), without a compositor.
#include "linux/wayland/sway_tree.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "linux/window_layers.h"

namespace mh::wayland {
namespace {

using Json = nlohmann::json;

Json rect(double x, double y, double w, double h) {
  return {{"x", x}, {"y", y}, {"width", w}, {"height", h}};
}

struct ViewSpec {
  int64_t id;
  Json pid = 100;
  bool focused = false;
  bool visible = true;
  Json frame = rect(0, 25, 800, 1175);  // below a 25 point title bar
  double titleBar = 25;
  const char* appId = "foot";
};

Json view(const ViewSpec& s, const char* type = "con") {
  return {{"id", s.id},
          {"type", type},
          {"name", "a title"},
          {"pid", s.pid},
          {"app_id", s.appId},
          {"shell", "xdg_shell"},
          {"focused", s.focused},
          {"visible", s.visible},
          {"rect", s.frame},
          {"deco_rect", rect(0, 0, s.frame["width"].get<double>(), s.titleBar)},
          {"focus", Json::array()},
          {"nodes", Json::array()},
          {"floating_nodes", Json::array()}};
}

Json node(const char* type, int64_t id, const char* name, std::vector<Json> nodes,
          std::vector<int64_t> focus, std::vector<Json> floating = {},
          const char* layout = "splith") {
  return {{"id", id},         {"type", type},     {"name", name},
          {"layout", layout}, {"focused", false}, {"rect", rect(0, 0, 1600, 1200)},
          {"focus", focus},   {"nodes", nodes},   {"floating_nodes", floating}};
}

Json scratchpad(std::vector<Json> hidden, std::vector<int64_t> focus) {
  return node("output", 2147483647, "__i3",
              {node("workspace", 2147483646, "__i3_scratch", {}, focus, hidden)}, {2147483646});
}

// One output showing `shown`, with `other` behind it, and the scratchpad.
Json desktop(Json shown, Json other, Json scratch = scratchpad({}, {})) {
  const int64_t shownId = shown["id"], otherId = other["id"];
  return node(
      "root", 1, "root",
      {scratch, node("output", 3, "HEADLESS-1", {shown, other}, {shownId, otherId}, {}, "output")},
      {3});
}

std::vector<SwayView> parse(const Json& tree) {
  auto views = parseSwayTree(tree.dump());
  EXPECT_TRUE(views.has_value());
  return views.value_or(std::vector<SwayView>{});
}

std::vector<int64_t> ids(const std::vector<SwayView>& views) {
  std::vector<int64_t> result;
  for (const auto& v : views) result.push_back(v.conId);
  return result;
}

const SwayView& find(const std::vector<SwayView>& views, int64_t id) {
  for (const auto& v : views)
    if (v.conId == id) return v;
  ADD_FAILURE() << "no view " << id;
  static const SwayView none;
  return none;
}

TEST(SwayTree, ListsViewsFrontToBackByFocus) {
  // Workspace 7 shows a tabbed pair (10 in front of 8) and a floating 6
  // focused before them; 11 was never focused; workspace 4 is behind; 12
  // hides in the scratchpad, whose focus list still names 6, shown from it.
  const Json shown = node("workspace", 7, "2",
                          {node("con", 9, "", {view({.id = 8}), view({.id = 10, .focused = true})},
                                {10, 8}, {}, "tabbed"),
                           view({.id = 11})},
                          {9, 6}, {view({.id = 6}, "floating_con")});
  const Json other = node("workspace", 4, "1", {view({.id = 5, .visible = false})}, {5});
  const Json scratch = scratchpad({view({.id = 12, .visible = false}, "floating_con")}, {6, 12});
  EXPECT_EQ(ids(parse(desktop(shown, other, scratch))),
            (std::vector<int64_t>{10, 8, 6, 11, 5, 12}));
}

TEST(SwayTree, TheFocusedViewComesFirstWhateverTheFocusLists) {
  const Json shown =
      node("workspace", 7, "2", {view({.id = 20}), view({.id = 21, .focused = true})}, {20, 21});
  const Json other = node("workspace", 4, "1", {}, {});
  EXPECT_EQ(ids(parse(desktop(shown, other))), (std::vector<int64_t>{21, 20}));
}

TEST(SwayTree, PlacesEachViewOnScreenHiddenOrInTheScratchpad) {
  const Json shown = node("workspace", 7, "2",
                          {node("con", 9, "", {view({.id = 8, .visible = false}), view({.id = 10})},
                                {10, 8}, {}, "tabbed")},
                          {6, 9}, {view({.id = 6}, "floating_con")});
  const Json other = node("workspace", 4, "1", {view({.id = 5, .visible = false})}, {5});
  const Json scratch = scratchpad({view({.id = 12, .visible = false}, "floating_con")}, {12});
  const auto views = parse(desktop(shown, other, scratch));

  struct Case {
    int64_t id;
    const char* where;
    bool visible, onShownWorkspace, inScratchpad;
  } cases[] = {
      {10, "front tab", true, true, false},
      {8, "tab behind it", false, true, false},
      {6, "floating, shown from the scratchpad", true, true, false},
      {5, "workspace behind", false, false, false},
      {12, "hidden in the scratchpad", false, false, true},
  };
  for (const auto& c : cases) {
    const SwayView& v = find(views, c.id);
    EXPECT_EQ(v.visible, c.visible) << c.where;
    EXPECT_EQ(v.onShownWorkspace, c.onShownWorkspace) << c.where;
    EXPECT_EQ(v.inScratchpad, c.inScratchpad) << c.where;
  }
}

TEST(SwayTree, AWorkspaceTheOutputShowsIsShownEvenWithEveryViewCovered) {
  // A fullscreen view of another output could cover all of it; it is still
  // the workspace its output shows.
  const Json shown = node("workspace", 7, "2", {view({.id = 8, .visible = false})}, {8});
  const Json other = node("workspace", 4, "1", {view({.id = 5, .visible = false})}, {5});
  const auto views = parse(desktop(shown, other));
  EXPECT_TRUE(find(views, 8).onShownWorkspace);
  EXPECT_FALSE(find(views, 5).onShownWorkspace);
}

TEST(SwayTree, FramesTakeInTheTitleBars) {
  struct Case {
    const char* what;
    Json tree;
    platform::Rect frame;
  } cases[] = {
      {"tiled with a title bar",
       node("workspace", 7, "2", {view({.id = 8, .frame = rect(800, 25, 800, 1175)})}, {}),
       {800, 0, 800, 1200}},
      {"without decorations",
       node("workspace", 7, "2", {view({.id = 8, .frame = rect(2, 2, 796, 1196), .titleBar = 0})},
            {}),
       {2, 2, 796, 1196}},
      {"one of a stack of three",
       node("workspace", 7, "2",
            {node("con", 9, "",
                  {view({.id = 8, .frame = rect(0, 75, 1600, 1125)}), view({.id = 13}),
                   view({.id = 14})},
                  {}, {}, "stacked")},
            {}),
       {0, 0, 1600, 1200}},
      {"floating over a stacked workspace",
       node("workspace", 7, "2", {view({.id = 13}), view({.id = 14})}, {},
            {view({.id = 8, .frame = rect(398, 161, 804, 902)}, "floating_con")}, "stacked"),
       {398, 136, 804, 927}},
  };
  for (const auto& c : cases) {
    const auto views = parse(desktop(c.tree, node("workspace", 4, "1", {}, {})));
    EXPECT_EQ(find(views, 8).frame, c.frame) << c.what;
  }
}

TEST(SwayTree, OnlyAPlausiblePidIsAnOwner) {
  struct Case {
    Json pid;
    std::optional<platform::Pid> owner;
  } cases[] = {
      {4075, 4075},           {0, std::nullopt},
      {-1, std::nullopt},     {nullptr, std::nullopt},
      {"4075", std::nullopt}, {int64_t{1} << 40, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto views = parse(desktop(node("workspace", 7, "2", {view({.id = 8, .pid = c.pid})}, {}),
                                     node("workspace", 4, "1", {}, {})));
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].pid, c.owner) << c.pid.dump();
  }
}

TEST(SwayTree, WhatIsNoTreeGivesNoList) {
  for (const char* reply : {"", "garbage", "[]", "{\"type\":\"con\"}", "{\"type\":\"root\""})
    EXPECT_FALSE(parseSwayTree(reply).has_value()) << reply;
  EXPECT_EQ(parseSwayTree(R"({"type":"root","nodes":[]})")->size(), 0u);
}

TEST(SwayTree, XwaylandWindowTypesAreLayers) {
  using namespace linux_backend;
  struct Case {
    std::optional<std::string> type;
    int64_t layer;
  } cases[] = {
      {std::nullopt, kLayerNormal},
      {"normal", kLayerNormal},
      {"dialog", kLayerNormal},
      {"utility", kLayerNormal},
      {"unknown", kLayerNormal},
      {"toolbar", kLayerToolbar},
      {"menu", kLayerToolbar},
      {"splash", kLayerSplash},
      {"notification", kLayerNotification},
      {"dropdown_menu", kLayerPopupMenu},
      {"popup_menu", kLayerPopupMenu},
      {"tooltip", kLayerTooltip},
  };
  for (const auto& c : cases) {
    SwayView v;
    v.x11Type = c.type;
    EXPECT_EQ(layerOf(v), c.layer) << c.type.value_or("(none)");
  }
}

// What a client counts its reported coordinates from: a Wayland client from
// its surface's corner, inside border and title bar; an Xwayland one from
// the layout's own origin, as X coordinates already are.
TEST(SwayTree, OnlyWaylandClientsCountFromTheirSurface) {
  Json wayland = view({.id = 8, .frame = rect(800, 25, 800, 1175)});
  wayland["window_rect"] = rect(2, 0, 796, 1173);
  Json x11 = wayland;
  x11["id"] = 9;
  x11["shell"] = "xwayland";
  const auto views = parse(
      desktop(node("workspace", 7, "2", {wayland, x11}, {}), node("workspace", 4, "1", {}, {})));
  EXPECT_EQ(find(views, 8).surfaceOrigin, (platform::Point{802, 25}));
  EXPECT_EQ(find(views, 9).surfaceOrigin, std::nullopt);
}

TEST(SwayTree, XwaylandPropertiesAreRead) {
  Json x = view({.id = 8});
  x.erase("app_id");
  x["shell"] = "xwayland";
  x["window_properties"] = {{"class", "XTerm"}, {"instance", "xterm"}, {"window_type", "splash"}};
  const auto views =
      parse(desktop(node("workspace", 7, "2", {x}, {}), node("workspace", 4, "1", {}, {})));
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].appId, std::nullopt);
  EXPECT_EQ(views[0].x11Class, "XTerm");
  EXPECT_EQ(views[0].x11Instance, "xterm");
  EXPECT_EQ(layerOf(views[0]), linux_backend::kLayerSplash);
}

TEST(SwayTree, ApplicationsAreNamedFromTheirViews) {
  struct Case {
    std::optional<std::string> appId, x11Class, x11Instance;
    bool hasView;
    std::optional<std::string> bundleId, name;
  } cases[] = {
      {"org.gnome.TextEditor", {}, {}, true, "org.gnome.TextEditor", "comm"},
      {"foot", {}, {}, true, "foot", "foot"},
      {"firefox-esr", {}, {}, true, "firefox-esr", "firefox-esr"},
      {"", {}, {}, true, std::nullopt, "comm"},
      {{}, {}, {}, true, std::nullopt, "comm"},
      {{}, "XTerm", "xterm", true, "XTerm", "XTerm"},
      {{}, "Gimp", "org.gimp.GIMP", true, "org.gimp.GIMP", "Gimp"},
      {{}, {}, {}, false, std::nullopt, "comm"},
  };
  for (const auto& c : cases) {
    std::optional<SwayView> v;
    if (c.hasView) {
      v.emplace();
      v->appId = c.appId;
      v->x11Class = c.x11Class;
      v->x11Instance = c.x11Instance;
    }
    const auto names = identifyView(v, "comm");
    const std::string what = c.appId.value_or(c.x11Class.value_or("(none)"));
    EXPECT_EQ(names.bundleId, c.bundleId) << what;
    EXPECT_EQ(names.localizedName, c.name) << what;
  }
}

}  // namespace
}  // namespace mh::wayland
