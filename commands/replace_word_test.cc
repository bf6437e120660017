// REPLACEWORD: which units are replaced, and every fallback, checked in the
// application's text.
#include "commands/replace_word.h"

#include <algorithm>

#include "commands/commands_fixture.h"
#include "input/synthetic_keys.h"

namespace mh::commands {
namespace {

class ReplaceWordTest : public CommandsTest {
 protected:
  std::string replace(int64_t n, const std::string& text, const std::string& pid = "501") {
    handleReplaceWord(p(), s(), "r", n, b64(text), pid);
    return lastResponse();
  }
  sim::AxNode field(const std::string& text) {
    return editor().window().textField(text).caret(static_cast<int64_t>(text.size())).focus();
  }
  size_t shiftLefts() {
    return static_cast<size_t>(std::count_if(
        desktop().model.input.posted.begin(), desktop().model.input.posted.end(),
        [](const sim::PostedEvent& e) {
          return e.event.type == platform::kEventKeyDown && e.event.keyCode == input::kVK_LeftArrow;
        }));
  }
};

TEST_F(ReplaceWordTest, CountAndTheWordBeforeTheCaret) {
  struct Case {
    const char* before;
    int64_t n;
    const char* replacement;
    const char16_t* after;
  };
  const Case cases[] = {
      {"say hel", 3, "hello", u"say hello"},
      {"say Hello", 3, "hellos", u"say hellos"},                // whole word, case-insensitively
      {"abcdefghij", 3, "abcdefghijk", u"abcdefgabcdefghijk"},  // 7 off: only 3 units
      {"hello", 3, "xyz", u"hexyz"},                            // not a prefix: only 3 units
      {"say ", 0, "hi", u"say hi"},                             // nothing removed
      {"say hel", 0, "hello", u"say hello"},                    // n 0, a short matching word
      {"ab", 5, "xyz", u"xyz"},                                 // caret near the start
      {"hel,", 3, "hello", u"hhello"},                          // ends in punctuation: 3 units
  };
  for (const auto& c : cases) {
    auto node = field(c.before);
    EXPECT_EQ(replace(c.n, c.replacement), "OK:r;1") << c.before;
    EXPECT_EQ(textOf(node), c.after) << c.before;
  }
  EXPECT_EQ(shiftLefts(), 0u);
}

TEST_F(ReplaceWordTest, ShiftLeftWhenTheRangeCannotBeSet) {
  auto node = field("say hel").refusesRangeWrites();
  EXPECT_EQ(replace(3, "hello"), "OK:r;1");
  EXPECT_EQ(textOf(node), u"say hello");
  EXPECT_EQ(shiftLefts(), 3u);
  for (const auto& e : desktop().model.input.posted)
    if (e.event.keyCode == input::kVK_LeftArrow) {
      EXPECT_EQ(e.event.flags, platform::kFlagShift);
    }
}

TEST_F(ReplaceWordTest, ShiftLeftPressesAreCapped) {
  field("text").refusesRangeWrites();
  EXPECT_EQ(replace(1'000'000'000, "x"), "OK:r;1");
  EXPECT_EQ(shiftLefts(), 512u);
}

TEST_F(ReplaceWordTest, TypedWhenTheWriteHasNoEffectWithReturnForLineBreaks) {
  auto node = field("say hel").selectedTextWrites(sim::AxNode::Writes::kIgnore);
  EXPECT_EQ(replace(3, "line\r\nbreak"), "OK:r;1");
  EXPECT_EQ(textOf(node), u"say line\nbreak");
}

TEST_F(ReplaceWordTest, NoTargetOrBadTextChangesNothing) {
  auto node = field("say hel");
  EXPECT_EQ(replace(3, "hello", ""), "OK:r;0");
  EXPECT_EQ(replace(3, "hello", "0"), "OK:r;0");
  handleReplaceWord(p(), s(), "r", 3, "not base64!", "501");
  EXPECT_EQ(lastResponse(), "OK:r;0");
  handleReplaceWord(p(), s(), "r", 3, "/w==", "501");
  EXPECT_EQ(lastResponse(), "OK:r;0");
  EXPECT_EQ(textOf(node), u"say hel");
  EXPECT_TRUE(desktop().model.input.posted.empty());
}

TEST_F(ReplaceWordTest, WordDocumentThroughItsScriptOnly) {
  ax.app(900);
  front(900, "com.microsoft.Word", "Microsoft Word");
  auto& doc = *desktop().model.office.word[900].document;
  doc.text = u"say hell";
  doc.selectionStart = doc.selectionEnd = 8;
  EXPECT_EQ(replace(3, "hello", "900"), "OK:r;1");
  EXPECT_EQ(doc.text, u"say hello");
  EXPECT_EQ(doc.selectionStart, 9);
  EXPECT_TRUE(desktop().model.input.posted.empty());
}

}  // namespace
}  // namespace mh::commands
