// The window list against the real X server and window manager.
#include "linux/x11_window_server.h"

#include <algorithm>

#include "linux/window_layers.h"
#include "linux/x11_test_desktop.h"

namespace mh::linux_backend {
namespace {

using testing::WindowOptions;

constexpr uint32_t kFrontWindows =
    platform::kWindowListOnScreenOnly | platform::kWindowListExcludeDesktopElements;

class WindowServerTest : public testing::X11DesktopTest {
 protected:
  std::vector<platform::WindowEntry> list(uint32_t options) {
    auto entries = X11WindowServer(x_).copyWindowList(options, 0);
    EXPECT_TRUE(entries.has_value());
    return entries.value_or(std::vector<platform::WindowEntry>{});
  }

  // Position in the list of the first entry owned by pid; -1 when none.
  static int indexOf(const std::vector<platform::WindowEntry>& entries, pid_t pid) {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].ownerPid == platform::WindowNumber{int64_t{pid}}) return static_cast<int>(i);
    return -1;
  }

  static const platform::WindowEntry* entryOf(const std::vector<platform::WindowEntry>& entries,
                                              pid_t pid) {
    const int i = indexOf(entries, pid);
    return i < 0 ? nullptr : &entries[static_cast<size_t>(i)];
  }
};

TEST_F(WindowServerTest, StackingIsFrontToBackAndFollowsActivation) {
  const pid_t first = spawnOwner(), second = spawnOwner();
  const Window a = createWindow({.pid = first, .x = 50, .y = 60});
  const Window b = createWindow({.pid = second, .x = 300, .y = 200});
  for (auto [front, back, window] : {std::tuple{first, second, a}, {second, first, b}}) {
    activateAndWait(window);
    ASSERT_TRUE(waitFor([&] {
      const auto entries = list(kFrontWindows);
      return indexOf(entries, front) >= 0 && indexOf(entries, front) < indexOf(entries, back);
    })) << "pid "
        << front << " not in front of pid " << back;
  }
}

TEST_F(WindowServerTest, EntriesCarryOwnerFrameAndLayer) {
  const pid_t app = spawnOwner(), panel = spawnOwner(), background = spawnOwner();
  const Window w = createWindow({.pid = app, .x = 120, .y = 140, .width = 333, .height = 222});
  createWindow({.pid = panel,
                .type = "_NET_WM_WINDOW_TYPE_DOCK",
                .x = 0,
                .y = 0,
                .width = 600,
                .height = 40});
  createWindow({.pid = background,
                .type = "_NET_WM_WINDOW_TYPE_DESKTOP",
                .x = 0,
                .y = 0,
                .width = 640,
                .height = 480});
  createWindow({.instance = "ownerless", .x = 500, .y = 500});

  const auto entries = list(kFrontWindows);
  const auto* normal = entryOf(entries, app);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->layer, platform::WindowNumber{kLayerNormal});
  ASSERT_TRUE(normal->bounds.has_value());
  const std::vector<long> frame = serverFrame(w);
  EXPECT_EQ(
      (std::vector<long>{static_cast<long>(normal->bounds->x), static_cast<long>(normal->bounds->y),
                         static_cast<long>(normal->bounds->width),
                         static_cast<long>(normal->bounds->height)}),
      frame);
  EXPECT_GE(frame[2], 333);  // the frame is at least the window

  const auto* dock = entryOf(entries, panel);
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->layer, platform::WindowNumber{kLayerDock});

  EXPECT_EQ(entryOf(entries, background), nullptr) << "desktop windows are left out";
  const auto all = list(platform::kWindowListOnScreenOnly);
  ASSERT_NE(entryOf(all, background), nullptr) << "and only when asked";
  EXPECT_EQ(entryOf(all, background)->layer, platform::WindowNumber{kLayerDesktop});

  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const platform::WindowEntry& e) {
    return std::holds_alternative<std::monostate>(e.ownerPid);
  })) << "a window without a pid is listed without an owner";
}

TEST_F(WindowServerTest, MinimizedWindowsAreOnlyInTheFullList) {
  const pid_t app = spawnOwner();
  const Window w = createWindow({.pid = app});
  minimize(w);
  EXPECT_EQ(entryOf(list(platform::kWindowListOnScreenOnly), app), nullptr);
  EXPECT_NE(entryOf(list(0), app), nullptr);
}

TEST(WindowServerWithoutDisplay, GivesNoList) {
  EXPECT_FALSE(X11WindowServer(XConnection::open("")).copyWindowList(kFrontWindows, 0));
}

}  // namespace
}  // namespace mh::linux_backend
