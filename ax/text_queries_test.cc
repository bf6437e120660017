#include "ax/text_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/model/ax_builder.h"
#include "tests/support/sim_fixture.h"

namespace mh::ax {
namespace {

using platform::Range;
using platform::Rect;

class TextQueriesTest : public testing::SimTest {
 protected:
  TextQueriesTest() {
    field_ = sim::AxBuilder(desktop()).app(501).window().textField("abcdefgh").select(2, 3);
    field_.focus();
    platform::AxValue v;
    p().ax.copyAttribute(p().ax.createApplication(501), "AXFocusedUIElement", &v);
    element_ = std::get<platform::AxElement>(v);
  }
  const sim::AxNode& field() { return field_; }
  const platform::AxElement& element() { return element_; }
  int64_t calls() { return model().ax.calls; }

 private:
  sim::AxNode field_{model(), nullptr, sim::kNoElement};
  platform::AxElement element_;
};

TEST_F(TextQueriesTest, BoundsRefuseNegativeRangesWithoutAsking) {
  const int64_t before = calls();
  EXPECT_FALSE(boundsForRange(p(), element(), -1, 2));
  EXPECT_FALSE(boundsForRange(p(), element(), 1, -1));
  EXPECT_EQ(calls(), before);
  // A zero length is asked for and whatever comes back is kept, empty or not.
  EXPECT_EQ(boundsForRange(p(), element(), 3, 0), (Rect{124, 100, 0, 16}));
  EXPECT_EQ(boundsForRange(p(), element(), 3, 2), (Rect{124, 100, 16, 16}));
}

TEST_F(TextQueriesTest, StringForRangeRaisesNegativeLocationsAndSkipsEmptyRanges) {
  EXPECT_EQ(stringForRange(p(), element(), -5, 3), "abc");
  const int64_t before = calls();
  EXPECT_EQ(stringForRange(p(), element(), 7, 0), "");
  EXPECT_EQ(stringForRange(p(), element(), 7, -2), "");
  EXPECT_EQ(calls(), before);
  EXPECT_FALSE(stringForRange(p(), element(), 6, 5));  // past the end: the element refuses
}

TEST_F(TextQueriesTest, CopyStringAttrKeepsTheErrorAndOnlyStrings) {
  const StringAttr number = copyStringAttr(p(), element(), "AXNumberOfCharacters");
  EXPECT_EQ(number.error, platform::kAxSuccess);
  EXPECT_FALSE(number.value);
  EXPECT_EQ(copyStringAttr(p(), element(), "AXSelectedText").value, "cde");
  field().error("AXSelectedText", platform::kAxErrorNoValue);
  const StringAttr failed = copyStringAttr(p(), element(), "AXSelectedText");
  EXPECT_EQ(failed.error, platform::kAxErrorNoValue);
  EXPECT_FALSE(failed.value);
}

TEST_F(TextQueriesTest, ReadsCountOnlyValuesOfTheExpectedKind) {
  EXPECT_EQ(selectedRange(p(), element()), (Range{2, 3}));
  EXPECT_EQ(lineForIndex(p(), element(), 4), 0);
  EXPECT_EQ(rangeForLine(p(), element(), 0), (Range{0, 8}));
  EXPECT_EQ(elementFrame(p(), element()), (Rect{100, 100, 64, 16}));
  field()
      .attribute("AXSelectedTextRange", Rect{1, 2, 3, 4})
      .attribute("AXFrame", Range{1, 2})
      .parameterized("AXLineForIndex", std::string("3"))
      .parameterized("AXRangeForLine", int64_t{3});
  EXPECT_FALSE(selectedRange(p(), element()));
  EXPECT_FALSE(elementFrame(p(), element()));
  EXPECT_FALSE(lineForIndex(p(), element(), 4));
  EXPECT_FALSE(rangeForLine(p(), element(), 0));
}

TEST_F(TextQueriesTest, NumbersAreReadAsIntegers) {
  struct Case {
    platform::AxValue value;
    std::optional<int64_t> expected;
  } cases[] = {
      {int64_t{7}, 7},
      {2.9, 2},
      {-2.9, -2},
      {std::nan(""), std::nullopt},
      {INFINITY, std::nullopt},
      {0x1p63, std::nullopt},
      {-0x1p63, std::numeric_limits<int64_t>::min()},
      {true, std::nullopt},
      {std::string("7"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(numberValue(c.value), c.expected) << c.value.index();
}

}  // namespace
}  // namespace mh::ax
