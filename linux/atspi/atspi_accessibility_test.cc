// Against a real GTK application on the desktop session's AT-SPI bus.
#include "linux/atspi/atspi_accessibility.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "linux/atspi/atspi_element.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/gerror_result.h"
#include "linux/atspi/gtk_app_test_support.h"

namespace mh::atspi {
namespace {

using platform::AxElement;
using platform::AxValue;
using platform::kAxSuccess;
using testing::ChildApp;
using testing::read;
using testing::waitForFocused;
using testing::waitUntil;

// é is one unit, 😀 two: 13 code points, 14 units.
constexpr const char* kEntryText = "h\u00e9llo \U0001F600 world";
constexpr int64_t kEntryUnits = 14;

AtspiText* textOf(const AxElement& e) {
  return atspi_accessible_get_text_iface(atspiRef(e)->accessible.get());
}

// A zenity entry dialog holding kEntryText, found through its focused field.
class AtspiEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = testing::desktopMissing(); !missing.empty())
      GTEST_SKIP() << missing << ": run under scripts/desktop-session.sh";
    if (!testing::programInstalled("zenity")) GTEST_SKIP() << "zenity is not installed";
    if (!ax_.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
    app_ = std::make_unique<ChildApp>(
        std::vector<std::string>{"zenity", "--entry", std::string("--entry-text=") + kEntryText});
    ASSERT_GT(app_->pid(), 0);
    appElement_ = ax_.createApplication(app_->pid());
    const auto focused = waitForFocused(ax_, appElement_, "AXTextField");
    ASSERT_TRUE(focused) << "the zenity entry never showed a focused text field";
    field_ = *focused;
  }

  AtspiAccessibility ax_;
  std::unique_ptr<ChildApp> app_;
  AxElement appElement_;
  AxElement field_;
};

TEST_F(AtspiEntryTest, FocusedApplicationAndElementComeFromTheActiveWindow) {
  const AxElement systemWide = ax_.createSystemWide();
  ASSERT_TRUE(waitUntil([&] {
    const auto app = read<AxElement>(ax_, systemWide, "AXFocusedApplication");
    platform::Pid pid = 0;
    return app && ax_.getPid(*app, &pid) == kAxSuccess && pid == app_->pid();
  }));
  const auto window = read<AxElement>(ax_, appElement_, "AXFocusedWindow");
  ASSERT_TRUE(window);
  EXPECT_EQ(read<std::string>(ax_, *window, "AXRole"), "AXWindow");
  EXPECT_EQ(read<bool>(ax_, field_, "AXFocused"), true);
  platform::Pid pid = 0;
  ASSERT_EQ(ax_.getPid(field_, &pid), kAxSuccess);
  EXPECT_EQ(pid, app_->pid());

  // Climbing from the field reaches the window, then the application, then nothing.
  AxElement current = field_;
  std::vector<std::string> roles;
  while (auto parent = read<AxElement>(ax_, current, "AXParent")) {
    roles.push_back(read<std::string>(ax_, *parent, "AXRole").value_or("?"));
    current = *parent;
    ASSERT_LT(roles.size(), 30u);
  }
  ASSERT_GE(roles.size(), 2u);
  EXPECT_EQ(roles.back(), "AXApplication");
  EXPECT_EQ(roles[roles.size() - 2], "AXWindow");
  const auto windows = read<std::vector<AxElement>>(ax_, appElement_, "AXWindows");
  ASSERT_TRUE(windows);
  EXPECT_FALSE(windows->empty());
}

TEST_F(AtspiEntryTest, TheWindowManagersActiveWindowNamesTheFocusedApplication) {
  std::optional<platform::Pid> active;
  AtspiAccessibility ax([&] { return active; });
  const AxElement systemWide = ax.createSystemWide();
  struct Case {
    std::optional<platform::Pid> active;
    platform::AxError error;
    platform::Pid pid;
  };
  // A process that is not on the bus is still named: the logic only asks its pid.
  const Case cases[] = {{app_->pid(), kAxSuccess, app_->pid()},
                        {std::nullopt, platform::kAxErrorNoValue, 0},
                        {4194304, kAxSuccess, 4194304}};
  for (const Case& c : cases) {
    active = c.active;
    AxValue value;
    ASSERT_EQ(ax.copyAttribute(systemWide, "AXFocusedApplication", &value), c.error);
    if (c.error != kAxSuccess) continue;
    platform::Pid pid = 0;
    ASSERT_EQ(ax.getPid(std::get<AxElement>(value), &pid), kAxSuccess);
    EXPECT_EQ(pid, c.pid);
  }
  active = app_->pid();
  const auto focused = read<AxElement>(ax, systemWide, "AXFocusedUIElement");
  ASSERT_TRUE(focused);
  EXPECT_EQ(read<std::string>(ax, *focused, "AXRole"), "AXTextField");
}

TEST_F(AtspiEntryTest, TextAndSelectionReadInUtf16Units) {
  EXPECT_EQ(read<std::string>(ax_, field_, "AXValue"), kEntryText);
  EXPECT_EQ(read<int64_t>(ax_, field_, "AXNumberOfCharacters"), kEntryUnits);
  // GTK selects a focused entry's whole text.
  EXPECT_EQ(read<std::string>(ax_, field_, "AXSelectedText"), kEntryText);
  EXPECT_EQ(read<platform::Range>(ax_, field_, "AXSelectedTextRange"),
            (platform::Range{0, kEntryUnits}));
  EXPECT_EQ(read<std::string>(ax_, field_, "AXStringForRange", platform::Range{6, 2}),
            "\U0001F600");
  EXPECT_EQ(read<std::string>(ax_, field_, "AXStringForRange", platform::Range{8, 6}), " world");
  EXPECT_EQ(read<int64_t>(ax_, field_, "AXLineForIndex", int64_t{9}), 0);
  EXPECT_EQ(read<platform::Range>(ax_, field_, "AXRangeForLine", int64_t{0}),
            (platform::Range{0, kEntryUnits}));
  AxValue value;
  EXPECT_NE(
      ax_.copyParameterizedAttribute(field_, "AXStringForRange", platform::Range{10, 5}, &value),
      kAxSuccess);
  EXPECT_NE(ax_.copyParameterizedAttribute(field_, "AXRangeForLine", int64_t{1}, &value),
            kAxSuccess);
}

TEST_F(AtspiEntryTest, SelectionSetIsWhatTheToolkitHolds) {
  struct Case {
    platform::Range set;
    platform::Range read;
    std::string text;
    int toolkitStart, toolkitEnd;  // code points
  };
  const Case cases[] = {
      {{6, 2}, {6, 2}, "\U0001F600", 6, 7},
      {{7, 3}, {6, 4}, "\U0001F600 w", 6, 9},  // a half pair widens to the whole character
      {{0, 2}, {0, 2}, "h\u00e9", 0, 2},
      {{kEntryUnits, 0}, {kEntryUnits, 0}, "", 13, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(ax_.setAttribute(field_, "AXSelectedTextRange", c.set), kAxSuccess);
    EXPECT_EQ(read<platform::Range>(ax_, field_, "AXSelectedTextRange"), c.read);
    EXPECT_EQ(read<std::string>(ax_, field_, "AXSelectedText"), c.text);
    GObjectPtr<AtspiText> text(textOf(field_));
    if (c.toolkitStart == c.toolkitEnd) {
      EXPECT_EQ(atspi_text_get_caret_offset(text.get(), nullptr), c.toolkitEnd);
      continue;
    }
    GMallocPtr<AtspiRange> held(atspi_text_get_selection(text.get(), 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->start_offset, c.toolkitStart);
    EXPECT_EQ(held->end_offset, c.toolkitEnd);
  }
  EXPECT_EQ(ax_.setAttribute(field_, "AXSelectedTextRange", platform::Range{12, 3}),
            platform::kAxErrorIllegalArgument);
}

TEST_F(AtspiEntryTest, BoundsAgreeWithTheToolkitsCharacterExtents) {
  GObjectPtr<AtspiText> text(textOf(field_));
  const auto frame = read<platform::Rect>(ax_, field_, "AXFrame");
  ASSERT_TRUE(frame);
  for (const auto& [units, codePoint] : {std::pair{platform::Range{0, 1}, 0},
                                         {platform::Range{6, 2}, 6},
                                         {platform::Range{9, 1}, 8}}) {
    const auto bounds = read<platform::Rect>(ax_, field_, "AXBoundsForRange", units);
    ASSERT_TRUE(bounds) << units.location;
    GMallocPtr<AtspiRect> toolkit(
        atspi_text_get_character_extents(text.get(), codePoint, ATSPI_COORD_TYPE_SCREEN, nullptr));
    ASSERT_TRUE(toolkit);
    EXPECT_EQ(
        *bounds,
        (platform::Rect{static_cast<double>(toolkit->x), static_cast<double>(toolkit->y),
                        static_cast<double>(toolkit->width), static_cast<double>(toolkit->height)}))
        << units.location;
    EXPECT_GT(bounds->height, 0);
    EXPECT_GE(bounds->x, frame->x);
    EXPECT_LE(bounds->maxY(), frame->maxY());
  }
  // A caret is zero wide, at the left edge of the character after it.
  const auto caret = read<platform::Rect>(ax_, field_, "AXBoundsForRange", platform::Range{6, 0});
  const auto emoji = read<platform::Rect>(ax_, field_, "AXBoundsForRange", platform::Range{6, 2});
  ASSERT_TRUE(caret && emoji);
  EXPECT_EQ(caret->width, 0);
  EXPECT_EQ(caret->x, emoji->x);
}

TEST_F(AtspiEntryTest, SelectedTextWriteReplacesTheSelection) {
  ASSERT_EQ(ax_.setAttribute(field_, "AXSelectedTextRange", platform::Range{6, 2}), kAxSuccess);
  ASSERT_EQ(ax_.setAttribute(field_, "AXSelectedText", std::string("\U0001F642 x")), kAxSuccess);
  EXPECT_EQ(read<std::string>(ax_, field_, "AXValue"), "h\u00e9llo \U0001F642 x world");
  EXPECT_EQ(read<platform::Range>(ax_, field_, "AXSelectedTextRange"), (platform::Range{10, 0}));
  // At a caret the text goes in there.
  ASSERT_EQ(ax_.setAttribute(field_, "AXSelectedText", std::string("!")), kAxSuccess);
  EXPECT_EQ(read<std::string>(ax_, field_, "AXValue"), "h\u00e9llo \U0001F642 x! world");
}

TEST_F(AtspiEntryTest, AttributesWithoutLinuxMeaningAreUnsupported) {
  AxValue value;
  EXPECT_EQ(ax_.copyAttribute(field_, "AXSelectedTextMarkerRange", &value),
            platform::kAxErrorAttributeUnsupported);
  EXPECT_EQ(ax_.setAttribute(appElement_, "AXManualAccessibility", true),
            platform::kAxErrorAttributeUnsupported);
  EXPECT_EQ(ax_.setAttribute(appElement_, "AXEnhancedUserInterface", true),
            platform::kAxErrorAttributeUnsupported);
  EXPECT_EQ(ax_.copyParameterizedAttribute(field_, "AXTextMarkerForIndex", int64_t{0}, &value),
            platform::kAxErrorAttributeUnsupported);
}

TEST_F(AtspiEntryTest, AStoppedApplicationFailsAsNotAnswering) {
  ASSERT_EQ(ax_.setMessagingTimeout(field_, 0.2f), kAxSuccess);
  app_->stop();
  AxValue value;
  EXPECT_EQ(ax_.copyAttribute(field_, "AXValue", &value), platform::kAxErrorCannotComplete);
  app_->resume();
  EXPECT_TRUE(waitUntil([&] { return read<std::string>(ax_, field_, "AXValue") == kEntryText; }));
}

TEST_F(AtspiEntryTest, AQuitApplicationsElementsFailWithoutHarm) {
  const platform::Pid pid = app_->pid();
  app_.reset();
  AxValue value;
  EXPECT_TRUE(
      waitUntil([&] { return ax_.copyAttribute(field_, "AXValue", &value) != kAxSuccess; }));
  EXPECT_NE(ax_.setAttribute(field_, "AXSelectedText", std::string("x")), kAxSuccess);
  EXPECT_NE(ax_.copyAttribute(ax_.createApplication(pid), "AXFocusedUIElement", &value),
            kAxSuccess);
  // Its pid may be gone with its bus name, but is never another's.
  platform::Pid still = 0;
  if (ax_.getPid(field_, &still) == kAxSuccess) {
    EXPECT_EQ(still, pid);
  }
}

TEST_F(AtspiEntryTest, HandlesReleaseTheirReferences) {
  AtspiAccessible* object = atspiRef(field_)->accessible.get();
  const auto refs = [&] { return g_atomic_int_get(&G_OBJECT(object)->ref_count); };
  const guint before = refs();
  for (int i = 0; i < 20; ++i) {
    const auto again = read<AxElement>(ax_, appElement_, "AXFocusedUIElement");
    ASSERT_TRUE(again);
    const auto parent = read<AxElement>(ax_, field_, "AXParent");
    ASSERT_TRUE(parent);
    EXPECT_TRUE(read<std::vector<AxElement>>(ax_, *parent, "AXChildren"));
  }
  EXPECT_EQ(refs(), before);
}

}  // namespace
}  // namespace mh::atspi
