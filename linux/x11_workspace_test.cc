// Running applications against the real X server and window manager.
#include "linux/x11_workspace.h"

#include <unistd.h>

#include "linux/x11_test_desktop.h"

namespace mh::linux_backend {
namespace {

class WorkspaceTest : public testing::X11DesktopTest {
 protected:
  std::optional<platform::RunningApplication> app(pid_t pid) {
    return X11Workspace(x_).runningApplication(pid);
  }
};

TEST_F(WorkspaceTest, NamesComeFromTheApplicationsWindow) {
  const pid_t gtk = spawnOwner(), plain = spawnOwner(), latin1 = spawnOwner();
  createWindow({.pid = gtk,
                .instance = "gnome-text-editor",
                .wmClass = "Gnome-text-editor",
                .gtkApplicationId = "org.gnome.TextEditor"});
  createWindow({.pid = plain, .instance = "xterm", .wmClass = "XTerm", .x = 400});
  // WM_CLASS is Latin-1: the name reaches the host as UTF-8.
  createWindow({.pid = latin1, .instance = "caf\xe9", .wmClass = "Caf\xe9", .x = 200});
  const auto gtkApp = app(gtk), plainApp = app(plain), latin1App = app(latin1);
  ASSERT_TRUE(gtkApp && plainApp && latin1App);
  EXPECT_EQ(latin1App->localizedName, "Caf\u00e9");
  EXPECT_EQ(gtkApp->bundleId, "org.gnome.TextEditor");
  EXPECT_EQ(gtkApp->localizedName, "Gnome-text-editor");
  EXPECT_EQ(plainApp->bundleId, "XTerm");
  EXPECT_EQ(plainApp->localizedName, "XTerm");
  EXPECT_FALSE(gtkApp->terminated);
}

TEST_F(WorkspaceTest, ActivationMovesTheActiveWindowAndTheActiveFlag) {
  const pid_t first = spawnOwner(), second = spawnOwner();
  const Window a = createWindow({.pid = first});
  const Window b = createWindow({.pid = second, .x = 400});
  activateAndWait(a);
  EXPECT_TRUE(app(first)->active);
  EXPECT_FALSE(app(second)->active);

  X11Workspace workspace(x_);
  ASSERT_TRUE(workspace.activate(second, platform::kActivateAllWindows));
  EXPECT_TRUE(waitFor([&] { return active() == b; }));
  EXPECT_TRUE(waitFor([&] { return app(second)->active && !app(first)->active; }));
}

TEST_F(WorkspaceTest, UnhideRestoresAMinimizedApplication) {
  const pid_t owner = spawnOwner();
  const Window w = createWindow({.pid = owner});
  minimize(w);
  EXPECT_TRUE(app(owner)->hidden);
  EXPECT_TRUE(X11Workspace(x_).unhide(owner));
  EXPECT_TRUE(waitFor([&] { return isViewable(w); }));
  EXPECT_TRUE(waitFor([&] { return !app(owner)->hidden; }));
}

TEST_F(WorkspaceTest, AProcessWithoutWindowsIsAnApplicationThatCannotBeActivated) {
  const pid_t owner = spawnOwner();
  // Its name is sleep's once the child has exec'd.
  ASSERT_TRUE(waitFor([&] { return app(owner) && app(owner)->localizedName == "sleep"; }));
  const auto windowless = app(owner);
  EXPECT_EQ(windowless->bundleId, std::nullopt);
  EXPECT_FALSE(windowless->active);
  EXPECT_FALSE(windowless->hidden);
  X11Workspace workspace(x_);
  EXPECT_FALSE(workspace.activate(owner, 0));
  EXPECT_FALSE(workspace.unhide(owner));
}

TEST(WorkspaceWithoutDisplay, KnowsProcessesButNoWindows) {
  X11Workspace workspace(XConnection::open(""));
  const auto self = workspace.runningApplication(getpid());
  ASSERT_TRUE(self.has_value());
  EXPECT_EQ(self->bundleId, std::nullopt);
  EXPECT_TRUE(self->localizedName.has_value());
  EXPECT_FALSE(self->active);
  EXPECT_EQ(workspace.ownPid(), getpid());
  EXPECT_EQ(workspace.parentPid(), getppid());
  EXPECT_FALSE(workspace.activate(getpid(), 0));
  EXPECT_FALSE(workspace.unhide(getpid()));
  EXPECT_FALSE(workspace.runningApplication(0).has_value());
}

}  // namespace
}  // namespace mh::linux_backend
