// Lines of a multi-line GTK text view (mousepad) in UTF-16 units.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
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

class AtspiTextViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = testing::desktopMissing(); !missing.empty())
      GTEST_SKIP() << missing << ": run under scripts/desktop-session.sh";
    if (!testing::programInstalled("mousepad")) GTEST_SKIP() << "mousepad is not installed";
    if (!ax_.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
    app_ =
        std::make_unique<ChildApp>(std::vector<std::string>{"mousepad", "--disable-server"}, true);
    ASSERT_GT(app_->pid(), 0);
    const AxElement app = ax_.createApplication(app_->pid());
    const auto focused = waitForFocused(ax_, app, "AXTextArea");
    ASSERT_TRUE(focused) << "mousepad never showed a focused text view";
    view_ = *focused;
  }

  void setText(const std::string& text) {
    ASSERT_EQ(ax_.setAttribute(view_, "AXValue", text), kAxSuccess);
    ASSERT_TRUE(waitUntil([&] { return read<std::string>(ax_, view_, "AXValue") == text; }));
  }

  AtspiAccessibility ax_;
  std::unique_ptr<ChildApp> app_;
  AxElement view_;
};

TEST_F(AtspiTextViewTest, LinesAreNumberedFromTheStartInUnits) {
  // Lines in units: "ab\n" {0,3}, "😀c\n" {3,4}, "\n" {7,1}, "last" {8,4}.
  setText("ab\n\U0001F600c\n\nlast");
  const std::pair<int64_t, int64_t> lineOfIndex[] = {{0, 0}, {2, 0}, {3, 1}, {4, 1},
                                                     {6, 1}, {7, 2}, {8, 3}, {12, 3}};
  for (const auto& [index, line] : lineOfIndex)
    EXPECT_EQ(read<int64_t>(ax_, view_, "AXLineForIndex", index), line) << index;
  const platform::Range lineRanges[] = {{0, 3}, {3, 4}, {7, 1}, {8, 4}};
  for (int64_t line = 0; line < 4; ++line)
    EXPECT_EQ(read<platform::Range>(ax_, view_, "AXRangeForLine", line), lineRanges[line]) << line;
  EXPECT_EQ(read<platform::Range>(ax_, view_, "AXRangeForLine", int64_t{4}), std::nullopt);
  EXPECT_EQ(read<int64_t>(ax_, view_, "AXLineForIndex", int64_t{13}), std::nullopt);

  ASSERT_EQ(ax_.setAttribute(view_, "AXSelectedTextRange", platform::Range{5, 0}), kAxSuccess);
  EXPECT_EQ(read<int64_t>(ax_, view_, "AXInsertionPointLineNumber"), 1);
}

TEST_F(AtspiTextViewTest, AFinalLineBreakOpensAnEmptyLastLine) {
  setText("x\n");
  EXPECT_EQ(read<int64_t>(ax_, view_, "AXLineForIndex", int64_t{2}), 1);
  EXPECT_EQ(read<platform::Range>(ax_, view_, "AXRangeForLine", int64_t{1}),
            (platform::Range{2, 0}));
  EXPECT_EQ(read<platform::Range>(ax_, view_, "AXRangeForLine", int64_t{2}), std::nullopt);
}

TEST_F(AtspiTextViewTest, ASelectionOverTwoLinesIsBoundedByBoth) {
  setText("first line\nsecond");
  const auto first = read<platform::Rect>(ax_, view_, "AXBoundsForRange", platform::Range{0, 5});
  const auto second = read<platform::Rect>(ax_, view_, "AXBoundsForRange", platform::Range{11, 6});
  const auto both = read<platform::Rect>(ax_, view_, "AXBoundsForRange", platform::Range{0, 17});
  ASSERT_TRUE(first && second && both);
  EXPECT_LT(first->maxY(), second->maxY());
  EXPECT_LE(both->minY(), first->minY());
  EXPECT_GE(both->maxY(), second->maxY());
}

}  // namespace
}  // namespace mh::atspi
