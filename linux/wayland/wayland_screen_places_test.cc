// A Wayland client knows no position of its own and reports its window's
// coordinates as screen coordinates: the backend places them on screen from
// sway's layout; an Xwayland client's are the layout's already. Checked
// against where sway itself says the window is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/gtk_app_test_support.h"
#include "linux/linux_platform.h"
#include "linux/wayland/sway_desktop_test_support.h"

namespace mh::wayland {
namespace {

using atspi::testing::read;
using testing::waitUntil;

class WaylandScreenPlaces : public testing::SwayDesktopTest {
 protected:
  void SetUp() override {
    SwayDesktopTest::SetUp();
    if (IsSkipped()) return;
    if (!atspi::testing::programInstalled("zenity")) GTEST_SKIP() << "zenity is not installed";
    if (backend_.desktop() != linux_backend::Desktop::kWayland) GTEST_SKIP() << "not on sway";
    if (!p().ax.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
  }

  platform::Platform& p() { return backend_.platform(); }

  // Where sway draws the focused view of `pid`, as its own tree tells.
  std::optional<platform::Rect> drawnAt(pid_t pid) {
    std::optional<platform::Rect> surface;
    waitUntil([&] {
      const auto views = viewsOf(pid);
      if (views.empty() || !views.front().focused()) return false;
      const auto& node = views.front().node;
      surface = {node["rect"]["x"].get<double>() + node["window_rect"]["x"].get<double>(),
                 node["rect"]["y"].get<double>() + node["window_rect"]["y"].get<double>(),
                 node["window_rect"]["width"].get<double>(),
                 node["window_rect"]["height"].get<double>()};
      return true;
    });
    return surface;
  }

  // The bounds of the entry's first `length` units, once it shows `text`.
  std::optional<platform::Rect> boundsIn(pid_t pid, const std::string& text, int64_t length) {
    const platform::AxElement app = p().ax.createApplication(pid);
    std::optional<platform::AxElement> field;
    const bool shown = waitUntil([&] {
      field = read<platform::AxElement>(p().ax, app, "AXFocusedUIElement");
      return field && read<std::string>(p().ax, *field, "AXValue") == text;
    });
    if (!shown) return std::nullopt;
    return read<platform::Rect>(p().ax, *field, "AXBoundsForRange", platform::Range{0, length});
  }

  static ::testing::AssertionResult inside(const platform::Rect& r, const platform::Rect& outer) {
    if (r.width > 0 && r.x >= outer.x && r.y >= outer.y && r.x + r.width <= outer.x + outer.width &&
        r.y + r.height <= outer.y + outer.height)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << r.x << "," << r.y << " " << r.width << "x" << r.height << " lies outside " << outer.x
           << "," << outer.y << " " << outer.width << "x" << outer.height;
  }

  linux_backend::LinuxPlatform backend_;
};

TEST_F(WaylandScreenPlaces, TextBoundsLieInsideTheWindowSwayPlacedOffTheCorner) {
  ASSERT_TRUE(launch({"zenity", "--entry", "--entry-text=left"}));
  const auto right = launch({"zenity", "--entry", "--entry-text=right side"});
  ASSERT_TRUE(right);
  const auto surface = drawnAt(*right);
  ASSERT_TRUE(surface);
  ASSERT_GT(surface->x + surface->y, 0) << "sway put the window in the corner: nothing to place";
  const auto bounds = boundsIn(*right, "right side", 5);
  ASSERT_TRUE(bounds) << "no bounds for the entry's text";
  EXPECT_TRUE(inside(*bounds, *surface));
}

// An X11 application under sway's Xwayland is reached through the Wayland
// side, and its coordinates, which are the layout's already, stay.
TEST_F(WaylandScreenPlaces, AnXwaylandWindowsBoundsStayWhereTheyAre) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no Xwayland in this session";
  const auto entry = launch({"env", "GDK_BACKEND=x11", "zenity", "--entry", "--entry-text=on X"});
  ASSERT_TRUE(entry);
  ASSERT_EQ(viewsOf(*entry).front().node.value("shell", ""), "xwayland");
  EXPECT_EQ(
      p().workspace.runningApplication(*entry).value_or(platform::RunningApplication{}).active,
      true);
  const auto surface = drawnAt(*entry);
  ASSERT_TRUE(surface);
  const auto bounds = boundsIn(*entry, "on X", 2);
  ASSERT_TRUE(bounds) << "no bounds for the entry's text";
  EXPECT_TRUE(inside(*bounds, *surface));
}

}  // namespace
}  // namespace mh::wayland
