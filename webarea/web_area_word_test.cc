#include "webarea/web_area_word.h"

#include <gtest/gtest.h>

#include "sim/model/ax_builder.h"
#include "tests/support/ax_interceptor.h"
#include "tests/support/sim_fixture.h"

namespace mh::webarea {
namespace {

using platform::Rect;
using sim::AxNode;

class WebAreaWordTest : public testing::SimTest {
 protected:
  platform::AxElement handle(const AxNode& node) {
    node.focus();
    platform::AxValue v;
    p().ax.copyAttribute(p().ax.createApplication(node.pid()), "AXFocusedUIElement", &v);
    return std::get<platform::AxElement>(v);
  }
  sim::AxBuilder ax{desktop()};
};

TEST_F(WebAreaWordTest, WordBeforeTheCaretWithItsRectangle) {
  // "hello wor" | "ld again" wrapped at 9: the caret after "wor" is a wrap point.
  const AxNode web = ax.app(501).window().webArea("hello world again").wrap(9).caret(9);
  const auto word = webAreaCurrentWord(p(), handle(web), false);
  ASSERT_TRUE(word);
  EXPECT_EQ(word->word, "wor");
  EXPECT_EQ(word->rect, (Rect{100, 116, 0, 16}));  // the caret box, on the line below
}

TEST_F(WebAreaWordTest, TheWordEndsAtTheCaretNotAtTheLinesEnd) {
  const AxNode web = ax.app(501).window().webArea("teh cat sat").caret(3);
  const auto word = webAreaCurrentWord(p(), handle(web), false);
  ASSERT_TRUE(word);
  EXPECT_EQ(word->word, "teh");
  EXPECT_FALSE(webAreaCurrentWord(p(), handle(web.caret(4)), false));  // a space before it
}

TEST_F(WebAreaWordTest, OneTrailingSpaceIsAllowedOnlyWhenAsked) {
  struct Case {
    bool allow;
    std::optional<std::string> word;
  } cases[] = {{true, "hello"}, {false, std::nullopt}};
  platform::Pid pid = 501;
  for (const auto& c : cases) {
    const AxNode web = ax.app(++pid).window().webArea("hello ");
    const auto word = webAreaCurrentWord(p(), handle(web), c.allow);
    EXPECT_EQ(word ? std::optional(word->word) : std::nullopt, c.word) << c.allow;
    if (word) {
      EXPECT_FALSE(word->rect);  // no rectangle is looked up with the space allowed
    }
  }
}

TEST_F(WebAreaWordTest, ASelectionIsNotACaretSoTheParentIsAsked) {
  const AxNode outer = ax.app(501).window().webArea("outer text");
  const AxNode inner = outer.child("AXGroup").webArea("inner text").select(0, 5);
  const auto word = webAreaCurrentWord(p(), handle(inner), true);
  ASSERT_TRUE(word);
  EXPECT_EQ(word->word, "text");
  EXPECT_EQ(outer.element().accessCounts.at("AXLeftLineTextMarkerRangeForTextMarker"), 1);
}

TEST_F(WebAreaWordTest, CaretBoundsFallBackToTheLineOnlyWhenTheReadFails) {
  const AxNode web = ax.app(501).window().webArea("abc def").wrap(4).caret(7);
  const platform::AxElement element = handle(web);
  testing::AxInterceptor interceptor(p());
  std::optional<platform::AxError> caretAnswer;
  interceptor.onParameterized([&](const platform::AxElement& e, std::string_view name,
                                  const platform::AxValue& parameter,
                                  platform::AxValue* value) -> std::optional<platform::AxError> {
    if (name != "AXBoundsForTextMarkerRange" || !caretAnswer) return std::nullopt;
    platform::AxValue index;
    p().ax.copyParameterizedAttribute(e, "AXIndexForTextMarker",
                                      std::get<platform::TextMarkerRange>(parameter).start, &index);
    if (std::get<int64_t>(index) != 7) return std::nullopt;  // not the caret: the line
    *value = Rect{1, 2, 3, 0};
    return caretAnswer;
  });
  struct Case {
    std::optional<platform::AxError> caret;
    std::optional<Rect> rect;
  } cases[] = {
      {std::nullopt, Rect{124, 116, 0, 16}},                // the caret's own box
      {platform::kAxErrorFailure, Rect{100, 116, 24, 16}},  // failed: the line "def"
      {platform::kAxSuccess, std::nullopt},                 // height 0: dropped, not retried
  };
  for (const auto& c : cases) {
    caretAnswer = c.caret;
    const auto word = webAreaCurrentWord(interceptor.platform(), element, false);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->word, "def");
    EXPECT_EQ(word->rect, c.rect);
  }
}

TEST_F(WebAreaWordTest, TheClimbTriesEightElementsAtMost) {
  struct Case {
    int levels;
    bool found;
  } cases[] = {{7, true}, {8, false}};
  platform::Pid pid = 501;
  for (const auto& c : cases) {
    AxNode node = ax.app(++pid).window().webArea("typed word");
    for (int i = 0; i < c.levels; ++i) node = node.child("AXGroup");
    EXPECT_EQ(webAreaCurrentWord(p(), handle(node), false).has_value(), c.found) << c.levels;
  }
}

}  // namespace
}  // namespace mh::webarea
