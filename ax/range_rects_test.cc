#include "ax/range_rects.h"

#include <gtest/gtest.h>

#include <limits>

#include "sim/model/ax_builder.h"
#include "tests/support/ax_interceptor.h"
#include "tests/support/sim_fixture.h"

namespace mh::ax {
namespace {

using platform::Range;
using platform::Rect;
using sim::AxNode;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

class RangeRectsTest : public testing::SimTest {
 protected:
  // Focuses the node and hands back the logic's handle to it.
  platform::AxElement handle(const AxNode& node) {
    node.focus();
    platform::AxValue v;
    p().ax.copyAttribute(p().ax.createApplication(node.pid()), "AXFocusedUIElement", &v);
    return std::get<platform::AxElement>(v);
  }
  int64_t reads(const AxNode& node, const std::string& name) {
    const auto& counts = node.element().accessCounts;
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
  }
  sim::AxBuilder ax{desktop()};
};

TEST_F(RangeRectsTest, OneRectanglePerWrappedLineCoveringOnlyTheRange) {
  // "aaaa " | "bbbb " | "cccc " | "dddd", 8 x 16 glyphs from (-400, 20).
  const AxNode area = ax.app(501).window().textArea("aaaa bbbb cccc dddd").wrap(5).origin(-400, 20);
  EXPECT_EQ(rectsForRange(p(), handle(area), Range{2, 10}),
            (std::vector<Rect>{{-384, 20, 24, 16}, {-400, 36, 40, 16}, {-400, 52, 16, 16}}));
}

TEST_F(RangeRectsTest, LinesWithEmptyRectanglesAreLeftOut) {
  // The middle line holds only a line feed, which has no width.
  const AxNode area = ax.app(501).window().textArea("ab\n\ncd");
  EXPECT_EQ(rectsForRange(p(), handle(area), Range{1, 4}),
            (std::vector<Rect>{{108, 100, 8, 16}, {100, 132, 8, 16}}));
}

TEST_F(RangeRectsTest, WithoutLineNumbersTheWholeRangeGivesOneRectangleEvenAnEmptyOne) {
  const AxNode area = ax.app(501).window().textArea("ab\ncd");
  area.parameterizedError("AXLineForIndex", platform::kAxErrorNoValue);
  area.element().layout.glyphWidth = 0;
  EXPECT_EQ(rectsForRange(p(), handle(area), Range{0, 5}), (std::vector<Rect>{{100, 100, 0, 32}}));
  // When every line is empty the fallback must not be: nothing at all.
  area.element().parameterized.clear();
  EXPECT_TRUE(rectsForRange(p(), handle(area), Range{0, 5}).empty());
}

TEST_F(RangeRectsTest, ZeroOrNegativeLengthGivesNothingWithoutAnyRead) {
  const AxNode area = ax.app(501).window().textArea("abc");
  const platform::AxElement element = handle(area);
  const int64_t before = model().ax.calls;
  EXPECT_TRUE(rectsForRange(p(), element, Range{1, 0}).empty());
  EXPECT_TRUE(rectsForRange(p(), element, Range{1, -3}).empty());
  EXPECT_TRUE(rectsForRange(p(), element, Range{kMax, 2}).empty());  // the end cannot exist
  EXPECT_EQ(model().ax.calls, before);
}

TEST_F(RangeRectsTest, AbsurdLineNumbersAreWalkedNoFurtherThanTheRangeCanSpan) {
  const AxNode area = ax.app(501).window().textArea("abcdef");
  const platform::AxElement element = handle(area);
  testing::AxInterceptor interceptor(p());
  int lineRanges = 0;
  interceptor.onParameterized([&](const platform::AxElement&, std::string_view name,
                                  const platform::AxValue& parameter,
                                  platform::AxValue* value) -> std::optional<platform::AxError> {
    if (name == "AXLineForIndex") {
      *value = std::get<int64_t>(parameter) == 0 ? int64_t{kMax - 100} : kMax;
      return platform::kAxSuccess;
    }
    if (name == "AXRangeForLine") {
      ++lineRanges;
      *value = Range{kMax - 1, 10};  // its end does not fit either
      return platform::kAxSuccess;
    }
    return std::nullopt;
  });
  // Three units span at most four lines; none of them overlaps the range, so
  // the whole range's rectangle stands in.
  EXPECT_EQ(rectsForRange(interceptor.platform(), element, Range{0, 3}),
            (std::vector<Rect>{{100, 100, 24, 16}}));
  EXPECT_EQ(lineRanges, 4);
}

TEST_F(RangeRectsTest, WebAreaLinesAreWalkedThroughTextMarkers) {
  // "one two " | "three" wrapped at 8 columns.
  const AxNode web = ax.app(501).window().webArea("one two three").wrap(8);
  EXPECT_EQ(rectsForRange(p(), handle(web), Range{4, 7}),
            (std::vector<Rect>{{132, 100, 32, 16}, {100, 116, 24, 16}}));
}

TEST_F(RangeRectsTest, WebAreaWithoutLineEndsCoversTheRangeInOneSegment) {
  const AxNode web = ax.app(501).window().webArea("one two three").wrap(8);
  web.parameterizedError("AXIndexForTextMarker", platform::kAxErrorFailure);
  EXPECT_EQ(rectsForRange(p(), handle(web), Range{4, 7}), (std::vector<Rect>{{100, 100, 64, 32}}));
  EXPECT_EQ(reads(web, "AXTextMarkerForIndex"), 1);
}

TEST_F(RangeRectsTest, WebAreaWalkStopsAfter50Lines) {
  // 60 lines of two units each.
  const AxNode web = ax.app(501).window().webArea(std::string(120, 'x')).wrap(2);
  const auto rects = rectsForRange(p(), handle(web), Range{0, 120});
  ASSERT_EQ(rects.size(), 50u);
  EXPECT_EQ(rects.back(), (Rect{100, 100 + 49 * 16, 16, 16}));
  EXPECT_EQ(reads(web, "AXTextMarkerForIndex"), 50);
}

TEST_F(RangeRectsTest, WebAreaWalkStepsOverLineBreaks) {
  // Line ranges end before their LF: one rectangle per line anyway. The
  // simulated page draws a CR as a character of its line.
  const struct {
    const char* text;
    double firstWidth;
  } cases[] = {{"ab\ncd", 16}, {"ab\r\ncd", 24}};
  for (const auto& c : cases) {
    const AxNode web = ax.app(501).window().webArea(c.text);
    const int64_t length = static_cast<int64_t>(std::string_view(c.text).size());
    EXPECT_EQ(rectsForRange(p(), handle(web), Range{0, length}),
              (std::vector<Rect>{{100, 100, c.firstWidth, 16}, {100, 116, 16, 16}}))
        << c.text;
  }
}

}  // namespace
}  // namespace mh::ax
