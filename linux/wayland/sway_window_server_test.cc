// The window list against the session's sway with real Wayland clients.
#include "linux/wayland/sway_window_server.h"

#include <algorithm>
#include <set>

#include "linux/wayland/sway_desktop_test_support.h"

namespace mh::wayland {
namespace {

using testing::SwayDesktopTest;
using testing::waitUntil;

class SwayWindowServerDesktop : public SwayDesktopTest {
 protected:
  std::vector<platform::WindowEntry> list(uint32_t options) {
    auto entries = SwayWindowServer(ipc_).copyWindowList(options, 0);
    EXPECT_TRUE(entries.has_value());
    return entries.value_or(std::vector<platform::WindowEntry>{});
  }

  static std::optional<int64_t> owner(const platform::WindowEntry& e) {
    if (const auto* pid = std::get_if<int64_t>(&e.ownerPid)) return *pid;
    return std::nullopt;
  }

  // The owners among `ours`, in list order.
  static std::vector<int64_t> owners(const std::vector<platform::WindowEntry>& entries,
                                     const std::set<int64_t>& ours) {
    std::vector<int64_t> result;
    for (const auto& e : entries)
      if (owner(e) && ours.count(*owner(e))) result.push_back(*owner(e));
    return result;
  }

  // The pids among `ours` whose views sway draws, by swaymsg.
  std::set<int64_t> drawn(const std::set<int64_t>& ours) {
    std::set<int64_t> result;
    for (int64_t pid : ours)
      for (const auto& v : viewsOf(static_cast<pid_t>(pid)))
        if (v.visible()) result.insert(pid);
    return result;
  }
};

TEST_F(SwayWindowServerDesktop, ListsTheFocusedViewFirstWithOwnersFramesAndLayer) {
  const auto left = launch({"foot"});
  const auto right = launch({"foot"});
  ASSERT_TRUE(left && right);
  const int64_t leftView = viewsOf(*left).front().conId;
  ASSERT_TRUE(swaymsg("[con_id=" + std::to_string(leftView) + "] focus"));
  ASSERT_TRUE(waitUntil([&] { return viewsOf(*left).front().focused(); }));

  const auto entries = list(0);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(owner(entries.front()), *left);
  EXPECT_EQ(owners(entries, {*left, *right}), (std::vector<int64_t>{*left, *right}));

  // Two tiled views split the workspace between them, title bars included.
  const auto t = tree();
  ASSERT_TRUE(t);
  std::optional<platform::Rect> area;
  std::function<void(const nlohmann::json&)> findWorkspace = [&](const nlohmann::json& node) {
    if (node.value("type", "") == "workspace" && node.value("name", "") == workspace_)
      area = platform::Rect{node["rect"]["x"], node["rect"]["y"], node["rect"]["width"],
                            node["rect"]["height"]};
    for (const auto& child : node["nodes"]) findWorkspace(child);
  };
  findWorkspace(*t);
  ASSERT_TRUE(area);
  std::optional<platform::Rect> leftFrame, rightFrame;
  for (const auto& e : entries) {
    if (owner(e) == *left) leftFrame = e.bounds;
    if (owner(e) == *right) rightFrame = e.bounds;
    if (owner(e) == *left || owner(e) == *right) {
      EXPECT_EQ(e.layer, platform::WindowNumber{int64_t{0}});
    }
  }
  ASSERT_TRUE(leftFrame && rightFrame);
  EXPECT_EQ(leftFrame->x, area->x);
  EXPECT_EQ(rightFrame->x, leftFrame->x + leftFrame->width);
  EXPECT_EQ(leftFrame->width + rightFrame->width, area->width);
  for (const auto& frame : {*leftFrame, *rightFrame}) {
    EXPECT_EQ(frame.y, area->y);
    EXPECT_EQ(frame.height, area->height);
  }
}

TEST_F(SwayWindowServerDesktop, EveryWaylandClientIsListedUnderItsOwnPid) {
  for (std::vector<std::string> program :
       {std::vector<std::string>{"foot"}, {"mousepad"}, {"zenity", "--entry"}}) {
    // launch waits until swaymsg shows a view with the pid that was started.
    const auto pid = launch(program);
    ASSERT_TRUE(pid) << program[0] << ": no view with its pid";
    EXPECT_EQ(owners(list(0), {*pid}).size(), 1u) << program[0];
  }
}

TEST_F(SwayWindowServerDesktop, OnScreenOnlyListsWhatSwayDraws) {
  std::set<int64_t> ours;
  std::vector<int64_t> views;
  for (int i = 0; i < 4; ++i) {
    const auto pid = launch({"foot"});
    ASSERT_TRUE(pid);
    ours.insert(*pid);
    views.push_back(viewsOf(*pid).front().conId);
  }
  const auto onView = [&](int i, const std::string& command) {
    return swaymsg("[con_id=" + std::to_string(views[i]) + "] " + command);
  };
  ASSERT_TRUE(onView(1, "move scratchpad"));
  ASSERT_TRUE(onView(2, "move to workspace " + workspace_ + ".other"));

  const auto check = [&](const char* state) {
    const std::set<int64_t> expected = drawn(ours);
    const auto shown = owners(list(platform::kWindowListOnScreenOnly), ours);
    EXPECT_EQ(std::set<int64_t>(shown.begin(), shown.end()), expected) << state;
    EXPECT_EQ(shown.size(), expected.size()) << state;
    EXPECT_EQ(owners(list(0), ours).size(), 4u) << state;
  };
  check("split");
  EXPECT_EQ(drawn(ours).size(), 2u);
  ASSERT_TRUE(swaymsg("layout tabbed"));
  ASSERT_TRUE(waitUntil([&] { return drawn(ours).size() == 1; }));
  check("tabbed");
}

TEST(SwayWindowServerWithoutCompositor, GivesNoList) {
  EXPECT_EQ(SwayWindowServer(nullptr).copyWindowList(0, 0), std::nullopt);
}

}  // namespace
}  // namespace mh::wayland
