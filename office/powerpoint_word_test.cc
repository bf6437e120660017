#include "office/powerpoint_word.h"

#include <gtest/gtest.h>

#include "sim/apps/office_apps.h"
#include "sim/model/ax_builder.h"
#include "tests/support/sim_fixture.h"
#include "text/base64.h"

namespace mh::office {
namespace {

constexpr platform::Pid kPowerPoint = 503;
const platform::Rect kFrame{0, 100, 1200, 800};  // centre (600, 500)

using Point = std::optional<std::pair<int64_t, int64_t>>;

TEST(PowerPointCaretPoint, ShapeLeftBelowItsLinesOnACentredSlide) {
  const PowerPointShapeGeometry shape{50, 40, 18, 100, 960};
  EXPECT_EQ(powerPointCaretPoint(shape, 1, kFrame), Point({170, 313}));  // y 83.2 + 230
  PowerPointShapeGeometry halfSize = shape;
  halfSize.zoom = 50;
  EXPECT_EQ(powerPointCaretPoint(halfSize, 0, kFrame), Point({385, 396}));  // y 395.8
}

TEST(PowerPointCaretPoint, NothingForAPointBeyondInt64) {
  EXPECT_EQ(powerPointCaretPoint({1e300, 40, 18, 100, 960}, 0, kFrame), std::nullopt);
  EXPECT_EQ(powerPointCaretPoint({50, 40, NAN, 100, 960}, 0, kFrame), std::nullopt);
}

class PowerPointWordTest : public testing::SimTest {
 protected:
  PowerPointWordTest() : app_(sim::addPowerPoint(model(), kPowerPoint)) {
    model().apps.activePid = kPowerPoint;
  }

  // The shape's text with the caret at its end.
  void typed(std::u16string text) {
    shape().text = std::move(text);
    shape().caret = static_cast<int64_t>(shape().text.size()) + 1;
  }
  void focusedFrame(platform::Rect frame) {
    sim::AxBuilder(desktop()).app(kPowerPoint).window("Slide").textArea("").frame(frame).focus();
  }

  sim::PowerPointApp& app() { return app_; }
  sim::PowerPointShape& shape() { return *app_.editing; }

 private:
  sim::PowerPointApp& app_;
};

CurrentWordResult result(std::string_view word, std::string x, std::string y, std::string length) {
  return {text::b64encode(word), std::move(x), std::move(y), std::move(length)};
}

TEST_F(PowerPointWordTest, WordAtTheCaretWithItsLinesPlace) {
  typed(u"Title\rbig hel");
  focusedFrame(kFrame);
  EXPECT_EQ(powerPointCurrentWord(p(), s(), false), result("hel", "170", "313", "3"))
      << desktop().describe();
  app().zoomPercent = 50;
  typed(u"big hel");
  EXPECT_EQ(powerPointCurrentWord(p(), s(), false), result("hel", "385", "396", "3"));
}

TEST_F(PowerPointWordTest, DecimalCommasAndAMissingFontSize) {
  typed(u"Title\rbig hel");
  focusedFrame(kFrame);
  app().decimalComma = true;
  shape().fontSize.reset();  // read as 18.0 by the script
  EXPECT_EQ(powerPointCurrentWord(p(), s(), false), result("hel", "170", "313", "3"));
}

TEST_F(PowerPointWordTest, OnlyTheTextBeforeTheCaretCounts) {
  const struct {
    std::u16string text;
    int64_t caret;
    std::optional<std::string> word;
  } cases[] = {
      {u"hello world", 6, "hello"},
      {u"hello world", 1000, "world"},
      {u"hello world", 1, std::nullopt},
      {u"hello world", 0, std::nullopt},
      {u"hello world", INT64_MIN, std::nullopt},
      {u"say b\x1f"
       u"c",
       8,
       "b\x1f"
       "c"},  // separators in the text are kept
  };
  for (const auto& c : cases) {
    shape().text = c.text;
    shape().caret = c.caret;
    const auto found = powerPointCurrentWord(p(), s(), true);
    if (!c.word) {
      EXPECT_EQ(found, std::nullopt) << c.caret;
    } else {
      EXPECT_EQ(found, result(*c.word, "", "", std::to_string(c.word->size()))) << c.caret;
    }
  }
}

TEST_F(PowerPointWordTest, TrailingSpaceAllowedNeedsNoAccessibility) {
  typed(u"big hel ");
  focusedFrame(kFrame);
  const int64_t callsBefore = model().ax.calls;
  EXPECT_EQ(powerPointCurrentWord(p(), s(), true), result("hel", "", "", "3"));
  EXPECT_EQ(model().ax.calls, callsBefore);
  EXPECT_EQ(powerPointCurrentWord(p(), s(), false), std::nullopt);
}

TEST_F(PowerPointWordTest, WithoutAFocusedFrameTheWordHasNoPlace) {
  typed(u"big hel");
  EXPECT_EQ(powerPointCurrentWord(p(), s(), false), result("hel", "", "", "3"));
}

TEST_F(PowerPointWordTest, FailuresGiveNothingAndSayNothing) {
  typed(u"big hel");
  app().failWith = "PowerPoint is busy.";
  EXPECT_EQ(powerPointCurrentWord(p(), s(), true), std::nullopt);
  app().failWith.reset();
  app().editing.reset();  // a slide selected, not text
  EXPECT_EQ(powerPointCurrentWord(p(), s(), true), std::nullopt);
  model().apps.apps[kPowerPoint].terminated = true;
  EXPECT_EQ(powerPointCurrentWord(p(), s(), true), std::nullopt);
  EXPECT_TRUE(diagnostics().empty());
}

TEST_F(PowerPointWordTest, ScriptIsCompiledOnceAndKept) {
  typed(u"big hel");
  ASSERT_TRUE(powerPointCurrentWord(p(), s(), true));
  model().office.scriptCreationFails = true;
  EXPECT_EQ(powerPointCurrentWord(p(), s(), true), result("hel", "", "", "3"));
}

}  // namespace
}  // namespace mh::office
