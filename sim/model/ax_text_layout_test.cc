#include "sim/model/ax_text_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace mh::sim {
namespace {

using platform::Range;
using platform::Rect;

// "hello" | " worl" | "d\n" | "ab": two wraps at 5 columns, then a line feed.
TextLayout sample() {
  SimTextLayout layout;
  layout.origin = {-300, -50};
  layout.glyphWidth = 10;
  layout.lineHeight = 20;
  layout.wrapColumns = 5;
  return TextLayout(u"hello world\nab", layout);
}

TEST(TextLayoutTest, LinesWrapAtTheColumnAndBreakAfterLineFeeds) {
  const TextLayout t = sample();
  ASSERT_EQ(t.lines().size(), 4u);
  EXPECT_EQ(t.rangeOfLine(0), (Range{0, 5}));
  EXPECT_EQ(t.rangeOfLine(1), (Range{5, 5}));
  EXPECT_EQ(t.rangeOfLine(2), (Range{10, 2}));  // the line feed belongs to its line
  EXPECT_EQ(t.rangeOfLine(3), (Range{12, 2}));
  struct Case {
    int64_t index, line;
  } cases[] = {{0, 0}, {4, 0}, {5, 1}, {10, 2}, {11, 2}, {12, 3}, {14, 3}};
  for (const auto& c : cases) EXPECT_EQ(t.lineOf(c.index), c.line) << c.index;
}

TEST(TextLayoutTest, VisibleLinesLeaveOutTheLineFeedAndLeftLinesLookBackAtWraps) {
  const TextLayout t = sample();
  EXPECT_EQ(t.visibleLine(11), (Range{10, 1}));
  EXPECT_EQ(t.visibleLine(5), (Range{5, 5}));
  EXPECT_EQ(t.leftVisibleLine(5), (Range{0, 5}));  // a wrap point ends the line above
  EXPECT_EQ(t.leftVisibleLine(7), (Range{5, 5}));
  EXPECT_EQ(t.leftVisibleLine(12), (Range{12, 2}));  // after a line feed it does not
  EXPECT_EQ(t.leftVisibleLine(0), (Range{0, 5}));
}

TEST(TextLayoutTest, BoundsAreGlyphBoxesInScreenPointsAndEncloseEveryLine) {
  const TextLayout t = sample();
  EXPECT_EQ(t.bounds(1, 2), (Rect{-290, -50, 20, 20}));
  EXPECT_EQ(t.bounds(3, 4), (Rect{-300, -50, 50, 40}));  // "lo" + " w" over two lines
  EXPECT_EQ(t.bounds(5, 0), (Rect{-300, -30, 0, 20}));   // a caret at a wrap is below
  EXPECT_EQ(t.bounds(14, 0), (Rect{-280, 10, 0, 20}));
  EXPECT_EQ(t.bounds(11, 1), (Rect{-290, -10, 0, 20}));  // a line feed has no width
  EXPECT_EQ(t.frame(), (Rect{-300, -50, 50, 80}));
}

TEST(TextLayoutTest, EdgesOfTheText) {
  SimTextLayout wrapAt5;
  wrapAt5.wrapColumns = 5;
  EXPECT_EQ(TextLayout(u"abcde", wrapAt5).lines().size(), 1u);  // no empty line after a full one
  EXPECT_EQ(TextLayout(u"abcde\nf", wrapAt5).rangeOfLine(0), (Range{0, 6}));
  const TextLayout endsInLineFeed(u"ab\n", SimTextLayout{});
  EXPECT_EQ(endsInLineFeed.lineOf(3), 1);
  EXPECT_EQ(endsInLineFeed.rangeOfLine(1), (Range{3, 0}));
  const TextLayout empty(u"", SimTextLayout{});
  EXPECT_EQ(empty.lines().size(), 1u);
  EXPECT_EQ(empty.bounds(0, 0), (Rect{100, 100, 0, 16}));
}

TEST(TextLayoutTest, ValidRangesStayInsideTheText) {
  const TextLayout t = sample();
  EXPECT_TRUE(t.isValidRange(0, 14));
  EXPECT_TRUE(t.isValidRange(14, 0));
  EXPECT_FALSE(t.isValidRange(15, 0));
  EXPECT_FALSE(t.isValidRange(-1, 1));
  EXPECT_FALSE(t.isValidRange(3, std::numeric_limits<int64_t>::max()));
}

}  // namespace
}  // namespace mh::sim
