// A Wayland client knows no position of its own and reports its window's
// coordinates as screen coordinates: the backend places them on screen from
// sway's layout. Checked against where sway itself says the window is.
#include <gtest/gtest.h>

#include "linux/atspi/gtk_app_test_support.h"
#include "linux/linux_platform.h"
#include "linux/wayland/sway_desktop_test_support.h"

namespace mh::wayland {
namespace {

using testing::waitUntil;

class WaylandScreenPlaces : public testing::SwayDesktopTest {};

TEST_F(WaylandScreenPlaces, TextBoundsLieInsideTheWindowSwayPlacedOffTheCorner) {
  if (!atspi::testing::programInstalled("zenity")) GTEST_SKIP() << "zenity is not installed";
  linux_backend::LinuxPlatform backend;
  if (backend.desktop() != linux_backend::Desktop::kWayland) GTEST_SKIP() << "not on sway";
  platform::Platform& p = backend.platform();
  if (!p.ax.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";

  ASSERT_TRUE(launch({"zenity", "--entry", "--entry-text=left"}));
  const auto right = launch({"zenity", "--entry", "--entry-text=right side"});
  ASSERT_TRUE(right);
  // Where sway draws the right-hand entry's surface.
  platform::Rect surface;
  ASSERT_TRUE(waitUntil([&] {
    const auto views = viewsOf(*right);
    if (views.empty() || !views.front().focused()) return false;
    const auto& node = views.front().node;
    surface = {node["rect"]["x"].get<double>() + node["window_rect"]["x"].get<double>(),
               node["rect"]["y"].get<double>() + node["window_rect"]["y"].get<double>(),
               node["window_rect"]["width"].get<double>(),
               node["window_rect"]["height"].get<double>()};
    return true;
  }));
  ASSERT_GT(surface.x + surface.y, 0) << "sway put the window in the corner: nothing to place";

  const platform::AxElement app = p.ax.createApplication(*right);
  platform::AxElement field;
  ASSERT_TRUE(waitUntil([&] {
    platform::AxValue focused, value;
    if (p.ax.copyAttribute(app, "AXFocusedUIElement", &focused) != platform::kAxSuccess)
      return false;
    const auto* element = std::get_if<platform::AxElement>(&focused);
    if (!element || p.ax.copyAttribute(*element, "AXValue", &value) != platform::kAxSuccess)
      return false;
    field = *element;
    const auto* text = std::get_if<std::string>(&value);
    return text && *text == "right side";
  })) << "the entry never showed its text";

  platform::AxValue bounds;
  ASSERT_EQ(
      p.ax.copyParameterizedAttribute(field, "AXBoundsForRange", platform::Range{0, 5}, &bounds),
      platform::kAxSuccess);
  const auto* rect = std::get_if<platform::Rect>(&bounds);
  ASSERT_TRUE(rect);
  EXPECT_GT(rect->width, 0);
  EXPECT_GE(rect->x, surface.x);
  EXPECT_GE(rect->y, surface.y);
  EXPECT_LE(rect->x + rect->width, surface.x + surface.width);
  EXPECT_LE(rect->y + rect->height, surface.y + surface.height);
}

}  // namespace
}  // namespace mh::wayland
