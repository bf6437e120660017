// Running applications, activation and unhiding against the session's sway,
// each result read back through swaymsg.
#include "linux/wayland/sway_workspace.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "linux/wayland/sway_desktop_test_support.h"

namespace mh::wayland {
namespace {

using testing::ShownView;
using testing::SwayDesktopTest;
using testing::waitUntil;

class SwayWorkspaceDesktop : public SwayDesktopTest {
 protected:
  std::optional<platform::RunningApplication> app(pid_t pid) {
    return SwayWorkspace(ipc_).runningApplication(pid);
  }

  bool onView(int64_t conId, const std::string& command) {
    return swaymsg("[con_id=" + std::to_string(conId) + "] " + command);
  }

  // Focuses the view as the user would, and waits until sway shows it so.
  void focus(int64_t conId) {
    ASSERT_TRUE(onView(conId, "focus"));
    ASSERT_TRUE(waitUntil([&] { return focusedView() == conId; }));
  }

  std::optional<int64_t> focusedView() {
    std::optional<int64_t> found;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
      if (node.value("focused", false)) found = node.value("id", int64_t{0});
      for (const char* key : {"nodes", "floating_nodes"})
        for (const auto& child : node[key]) walk(child);
    };
    if (const auto t = tree()) walk(*t);
    return found;
  }

  // A foot server owning `count` terminals: one process, several views.
  std::optional<pid_t> footServer(size_t count) {
    // Short: a socket's path must fit in 108 bytes.
    const std::string socket =
        std::string(std::getenv("XDG_RUNTIME_DIR")) + "/mh-foot-" + std::to_string(getpid());
    unlink(socket.c_str());
    const auto server = spawn({"foot", "--server=" + socket});
    if (!server) return std::nullopt;
    for (size_t i = 0; i < count; ++i) {
      waitUntil([&] { return access(socket.c_str(), F_OK) == 0; });
      if (!spawn({"footclient", "--server-socket=" + socket})) return std::nullopt;
      if (!waitForViews(*server, i + 1)) return std::nullopt;
    }
    return server;
  }

  static std::vector<int64_t> ids(const std::vector<ShownView>& views) {
    std::vector<int64_t> result;
    for (const auto& v : views) result.push_back(v.conId);
    return result;
  }
};

TEST_F(SwayWorkspaceDesktop, ApplicationsAreNamedByTheirAppId) {
  struct Case {
    std::vector<std::string> program;
    std::string bundleId;
    std::string name;
  } cases[] = {
      {{"foot"}, "foot", "foot"},
      {{"zenity", "--entry"}, "zenity", "zenity"},
  };
  for (const auto& c : cases) {
    const auto pid = launch(c.program);
    ASSERT_TRUE(pid) << c.program[0];
    const auto shown = viewsOf(*pid);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().node.value("app_id", ""), c.bundleId) << "sway's own word";
    const auto running = app(*pid);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->pid, *pid);
    EXPECT_EQ(running->bundleId, c.bundleId);
    EXPECT_EQ(running->localizedName, c.name);
    EXPECT_FALSE(running->terminated);
    EXPECT_FALSE(running->hidden);
  }
}

TEST_F(SwayWorkspaceDesktop, ActivationFocusesTheViewWhereverItIs) {
  // Where the application's only view is when another one is activated.
  const std::vector<std::string> places = {"here", "other workspace", "scratchpad"};
  for (const auto& place : places) {
    const auto target = launch({"foot"});
    const auto other = launch({"foot"});
    ASSERT_TRUE(target && other);
    const int64_t view = viewsOf(*target).front().conId;
    if (place == "other workspace") {
      ASSERT_TRUE(onView(view, "move to workspace mh-elsewhere"));
    } else if (place == "scratchpad") {
      ASSERT_TRUE(onView(view, "move scratchpad"));
    }
    focus(viewsOf(*other).front().conId);
    ASSERT_FALSE(app(*target)->active) << place;
    ASSERT_TRUE(app(*other)->active) << place;

    SwayWorkspace workspace(ipc_);
    EXPECT_TRUE(workspace.activate(*target, platform::kActivateAllWindows)) << place;
    const auto shown = viewsOf(*target);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().focused()) << place;
    EXPECT_TRUE(shown.front().visible()) << place;
    EXPECT_TRUE(app(*target)->active) << place;
    EXPECT_FALSE(app(*other)->active) << place;
    EXPECT_EQ(workspace.activePid(), *target) << place;
    EXPECT_EQ(workspace.focusedAppId(), "foot") << place;
    ASSERT_TRUE(swaymsg("workspace " + workspace_));
  }
}

TEST_F(SwayWorkspaceDesktop, ActivationReturnsToTheMostRecentlyFocusedView) {
  const auto server = footServer(2);
  const auto other = launch({"foot"});
  ASSERT_TRUE(server && other);
  const auto views = ids(viewsOf(*server));
  ASSERT_EQ(views.size(), 2u);
  for (int64_t last : views) {
    for (int64_t view : views)
      if (view != last) focus(view);
    focus(last);
    focus(viewsOf(*other).front().conId);
    EXPECT_TRUE(SwayWorkspace(ipc_).activate(*server, 0));
    EXPECT_EQ(focusedView(), last);
  }
}

TEST_F(SwayWorkspaceDesktop, HiddenMeansNoViewOnAShownWorkspace) {
  const auto pid = launch({"foot"});
  ASSERT_TRUE(pid);
  const int64_t view = viewsOf(*pid).front().conId;
  EXPECT_FALSE(app(*pid)->hidden);
  ASSERT_TRUE(onView(view, "move to workspace mh-elsewhere"));
  EXPECT_EQ(viewsOf(*pid).front().workspace, "mh-elsewhere");
  EXPECT_TRUE(app(*pid)->hidden);
  ASSERT_TRUE(onView(view, "move scratchpad"));
  EXPECT_EQ(viewsOf(*pid).front().workspace, "__i3_scratch");
  EXPECT_TRUE(app(*pid)->hidden);
}

TEST_F(SwayWorkspaceDesktop, UnhideBringsBackEveryScratchpadViewAndLeavesShownOnesShown) {
  const auto server = footServer(3);
  ASSERT_TRUE(server);
  const auto views = ids(viewsOf(*server));
  ASSERT_EQ(views.size(), 3u);
  for (int64_t view : views) ASSERT_TRUE(onView(view, "move scratchpad"));
  ASSERT_TRUE(app(*server)->hidden);
  // One shown from the scratchpad here: showing it again would hide it.
  ASSERT_TRUE(onView(views[0], "scratchpad show"));
  ASSERT_FALSE(app(*server)->hidden);

  EXPECT_TRUE(SwayWorkspace(ipc_).unhide(*server));
  for (const auto& v : viewsOf(*server)) {
    EXPECT_EQ(v.workspace, workspace_) << v.conId;
    EXPECT_TRUE(v.visible()) << v.conId;
  }
  EXPECT_FALSE(app(*server)->hidden);
}

TEST_F(SwayWorkspaceDesktop, AProcessWithoutViewsIsAnApplicationThatCannotBeActivated) {
  const auto pid = spawn({"sleep", "600"});
  ASSERT_TRUE(pid);
  ASSERT_TRUE(waitUntil([&] { return app(*pid) && app(*pid)->localizedName == "sleep"; }));
  const auto windowless = app(*pid);
  EXPECT_EQ(windowless->bundleId, std::nullopt);
  EXPECT_FALSE(windowless->active);
  EXPECT_FALSE(windowless->hidden);
  SwayWorkspace workspace(ipc_);
  EXPECT_FALSE(workspace.activate(*pid, 0));
  EXPECT_FALSE(workspace.unhide(*pid));
}

TEST(SwayWorkspaceProcesses, ZombiesAreTerminatedAndTheGoneAreNone) {
  SwayWorkspace workspace(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(waitUntil([&] {
    const auto a = workspace.runningApplication(child);
    return a && a->terminated;
  }));
  waitpid(child, nullptr, 0);
  EXPECT_EQ(workspace.runningApplication(child), std::nullopt);
  EXPECT_EQ(workspace.ownPid(), getpid());
  EXPECT_EQ(workspace.parentPid(), getppid());
  EXPECT_FALSE(workspace.activate(getpid(), 0));
  EXPECT_EQ(workspace.activePid(), std::nullopt);
}

}  // namespace
}  // namespace mh::wayland
