// The desktop of a wlroots compositor without sway's IPC, from the foreign
// toplevel protocol: the owner rules on their own, then the session's sway
// (which offers the protocol too), each result read back through swaymsg,
// and the real helper with SWAYSOCK unset.
#include "linux/wayland/toplevel_desktop.h"

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/proc_info.h"
#include "linux/wayland/sway_desktop_test_support.h"
#include "linux/wayland/toplevel_owners.h"
#include "linux/wayland/toplevel_window_server.h"
#include "linux/wayland/toplevel_workspace.h"
#include "tests/support/helper_process.h"

namespace mh::wayland {
namespace {

using testing::SwayDesktopTest;
using testing::waitUntil;

TEST(ToplevelOwners, OneProcessOrNone) {
  const WindowTitles titles = {{10, {"notes.txt - Mousepad"}}, {11, {"~", "notes.txt - Mousepad"}},
                               {12, {"Untitled - Writer"}},    {13, {"~"}},
                               {14, {"Add a new entry"}},      {15, {"Add a new entry"}},
                               {16, {"Find", "Find"}}};
  const auto comm = [](platform::Pid pid) -> std::optional<std::string> {
    switch (pid) {
      case 10:
        return "mousepad";
      case 11:
        return "gedit";
      case 12:
        return "soffice.bin";
      case 13:
        return "mousepad";
      case 14:
      case 15:
        return "zenity";
      case 16:
        return "mousepad";
      default:
        return std::nullopt;
    }
  };
  const std::vector<std::pair<platform::Pid, std::string>> running = {
      {20, "foot"}, {21, "kitty"}, {22, "kitty"}, {23, "mousepad"}, {24, "very-long-progr"},
  };
  const auto processes = [&] { return running; };
  const struct {
    const char* title;
    const char* appId;
    std::optional<platform::Pid> owner;
    OwnedToplevels owned = {};
  } cases[] = {
      {"Untitled - Writer", "libreoffice-writer", 12},    // one window of that title
      {"notes.txt - Mousepad", "org.xfce.mousepad", 10},  // told apart by the app id
      {"~", "org.xfce.mousepad", 13},
      {"~", "foot", std::nullopt},                 // two, and the app id names neither
      {"fish", "foot", 20},                        // off the bus: the one process named so
      {"fish", "kitty", std::nullopt},             // two kitty processes
      {"fish", "alacritty", std::nullopt},         // none
      {"x", "org.example.Very-Long-Program", 24},  // the kernel keeps 15 bytes
      {"", "", std::nullopt},
      // Two processes' dialogs alike: once one has its owner, the other is
      // the other process's; with both owned, a third is nobody's known.
      {"Add a new entry", "zenity", std::nullopt},
      {"Add a new entry", "zenity", 15, {{14, "Add a new entry"}}},
      {"Add a new entry",
       "zenity",
       std::nullopt,
       {{14, "Add a new entry"}, {15, "Add a new entry"}}},
      // A process with two windows of one title keeps the second; a third is
      // the one off the bus named so.
      {"Find", "org.xfce.mousepad", 16, {{16, "Find"}}},
      {"Find", "org.xfce.mousepad", 23, {{16, "Find"}, {16, "Find"}}},
  };
  for (const auto& c : cases) {
    Toplevel toplevel;
    toplevel.title = c.title;
    toplevel.appId = c.appId;
    EXPECT_EQ(ownerOfToplevel(toplevel, titles, c.owned, comm, processes), c.owner)
        << c.title << " / " << c.appId;
  }
}

class ToplevelDesktopOnSway : public SwayDesktopTest {
 protected:
  void SetUp() override {
    SwayDesktopTest::SetUp();
    if (IsSkipped()) return;
    auto toplevels = ForeignToplevels::connect();
    ASSERT_TRUE(toplevels) << "sway offers no foreign toplevel management";
    desktop_ = std::make_shared<ToplevelDesktop>(
        std::move(toplevels), [this](const Toplevel& t, const OwnedToplevels& owned) {
          return ownerOfToplevel(
              t, ax_.windowTitles(), owned,
              [](platform::Pid pid) -> std::optional<std::string> {
                const auto info = linux_backend::readProcInfo(pid);
                return info ? std::optional(info->comm) : std::nullopt;
              },
              linux_backend::runningProcesses);
        });
  }

  std::optional<pid_t> focusedPid() {
    std::optional<pid_t> found;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
      if (node.value("focused", false) && node.contains("pid")) found = node["pid"].get<pid_t>();
      for (const char* key : {"nodes", "floating_nodes"})
        for (const auto& child : node[key]) walk(child);
    };
    if (const auto t = tree()) walk(*t);
    return found;
  }

  atspi::AtspiAccessibility ax_;
  std::shared_ptr<ToplevelDesktop> desktop_;
};

TEST_F(ToplevelDesktopOnSway, ListsOwnersFrontToBackAndActivates) {
  const auto terminal = launch({"foot"});
  const auto editor = launch({"mousepad", "--disable-server"});
  if (!terminal || !editor) GTEST_SKIP() << "foot or mousepad is missing";
  ToplevelWorkspace workspace(desktop_);
  ToplevelWindowServer windows(desktop_);
  // The editor came last and has the focus; foot is off the accessibility
  // bus and is found by its command name, mousepad by its window's title.
  std::optional<std::vector<ToplevelView>> views;
  ASSERT_TRUE(waitUntil([&] {
    views = desktop_->views();
    return views && views->size() >= 2 && views->front().pid == *editor;
  })) << "the editor never came first";
  EXPECT_TRUE(views->front().toplevel.activated);
  EXPECT_EQ(views->at(1).pid, *terminal);
  EXPECT_EQ(workspace.activePid(), *editor);
  const auto listed = windows.copyWindowList(platform::kWindowListOnScreenOnly, 0);
  ASSERT_TRUE(listed && listed->size() >= 2);
  EXPECT_EQ(listed->at(0).ownerPid, platform::WindowNumber(int64_t{*editor}));
  EXPECT_EQ(listed->at(1).ownerPid, platform::WindowNumber(int64_t{*terminal}));
  EXPECT_FALSE(listed->at(0).bounds) << "the protocol tells no frame";

  ASSERT_TRUE(workspace.activate(*terminal, 0));
  EXPECT_TRUE(waitUntil([&] { return focusedPid() == *terminal; })) << "sway did not focus foot";
  EXPECT_TRUE(waitUntil([&] { return workspace.activePid() == *terminal; }));
  const auto app = workspace.runningApplication(*terminal);
  ASSERT_TRUE(app);
  EXPECT_TRUE(app->active);
  EXPECT_EQ(app->localizedName, "foot");
  EXPECT_FALSE(workspace.activate(getpid(), 0)) << "a process with no toplevel";

  // Nobody tells where a window is: no place is answered, sizes are.
  atspi::AtspiAccessibility unplaced;
  unplaced.setPlacesUnknown();
  const auto window = atspi::testing::read<platform::AxElement>(
      unplaced, unplaced.createApplication(*editor), "AXFocusedWindow");
  ASSERT_TRUE(window);
  platform::AxValue value;
  EXPECT_EQ(unplaced.copyAttribute(*window, "AXPosition", &value), platform::kAxErrorNoValue);
  EXPECT_EQ(unplaced.copyAttribute(*window, "AXSize", &value), platform::kAxSuccess);
}

// A wlroots compositor without sway's IPC, as far as the helper can tell:
// FG names the focused application, PASTEPID activates another.
TEST_F(ToplevelDesktopOnSway, TheHelperWithoutSwaysIpcNamesAndActivatesApplications) {
  const auto terminal = launch({"foot"});
  const auto editor = launch({"mousepad", "--disable-server"});
  if (!terminal || !editor) GTEST_SKIP() << "foot or mousepad is missing";
  // Started without SWAYSOCK, through env: this process's environment stays
  // as its other threads read it.
  mh::testing::HelperProcess helper("/usr/bin/env",
                                    {"-u", "SWAYSOCK", mh::testing::binaryPath("mac-helper")});
  ASSERT_TRUE(helper.readLine());  // PERMS
  ASSERT_TRUE(helper.readLine());  // READY
  int id = 0;
  // Each command's own answer: the wait may ask once more after it holds.
  auto ask = [&](const std::string& verb) {
    const std::string tag = "OK:" + std::to_string(++id) + ";";
    helper.sendLine(verb + " " + std::to_string(id));
    for (;;) {
      const auto line = helper.readLine(std::chrono::seconds(10));
      if (!line || line->starts_with(tag)) return line.value_or("");
    }
  };
  std::string answer;
  EXPECT_TRUE(waitUntil([&] {
    answer = ask("FG");
    return answer.find(";" + std::to_string(*editor) + ";") != std::string::npos;
  })) << "FG answered "
      << answer;
  // No frame: the toplevel protocol gives none, where sway's tree would.
  EXPECT_TRUE(answer.ends_with(";" + std::to_string(*editor) + ";mousepad;")) << answer;
  const std::string pasted = ask("PASTEPID " + std::to_string(*terminal));
  EXPECT_EQ(pasted, "OK:" + std::to_string(id) + ";dispatched");
  EXPECT_EQ(focusedPid(), *terminal);
  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
}

}  // namespace
}  // namespace mh::wayland
