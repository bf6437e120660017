// REPLACEWORD: which units are replaced, and every fallback, checked in the
// application's text.
#include "commands/replace_word.h"

#include <algorithm>

#include "commands/commands_fixture.h"
#include "input/synthetic_keys.h"
#include "text/unicode.h"

namespace mh::commands {
namespace {

class ReplaceWordTest : public CommandsTest {
 protected:
  std::string replace(int64_t n, const std::string& text, const std::string& pid = "501") {
    handleReplaceWord(p(), s(), "r", n, b64(text), pid);
    return lastResponse();
  }
  sim::AxNode field(const std::string& text) {
    return editor().window().textField(text).caret(text::utf16Length(text)).focus();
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

// The range and the Shift-Left presses select the same whole characters.
TEST_F(ReplaceWordTest, BothSelectionRoutesReplaceWholeCharacters) {
  struct Case {
    const char* before;
    int64_t n;
    const char* replacement;
    const char16_t* after;
    size_t presses;
  };
  const Case cases[] = {
      {"ab 👍", 2, "👎", u"ab 👎", 1},                      // two units, one character
      {"I saw hello", 3, "hello!", u"I saw hello!", 5},  // widened to the word
      {"ab👍", 1, "x", u"abx", 1},                        // ends inside a pair
      {"cafe\u0301", 1, "\u00E9", u"caf\u00E9", 1},      // inside a letter and its mark
      {"a👍🏽", 2, "x", u"ax", 1},                   // inside an emoji and its tone
  };
  for (bool keys : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.before) + (keys ? " by keys" : " by range"));
      desktop().model.input.posted.clear();
      auto node = field(c.before);
      if (keys) node.refusesRangeWrites();
      EXPECT_EQ(replace(c.n, c.replacement), "OK:r;1");
      EXPECT_EQ(textOf(node), c.after);
      EXPECT_EQ(shiftLefts(), keys ? c.presses : 0);
    }
  }
}

// A count far beyond the word stops at the same bound whichever route runs.
TEST_F(ReplaceWordTest, HugeCountsReplaceAtMost512UnitsOnEveryRoute) {
  const std::string text(600, 'x');
  const std::u16string after = std::u16string(600 - kMaxReplaceUnits, u'x') + u"y";
  for (bool keys : {false, true}) {
    SCOPED_TRACE(keys);
    desktop().model.input.posted.clear();
    auto node = field(text);
    if (keys) node.refusesRangeWrites();
    EXPECT_EQ(replace(INT64_MAX, "y"), "OK:r;1");
    EXPECT_EQ(textOf(node), after);
    EXPECT_EQ(shiftLefts(), keys ? static_cast<size_t>(kMaxReplaceUnits) : 0);
  }
  ax.app(900);
  front(900, "com.microsoft.Word", "Microsoft Word");
  auto& doc = *desktop().model.office.word[900].document;
  doc.text = std::u16string(600, u'x');
  doc.selectionStart = doc.selectionEnd = 600;
  EXPECT_EQ(replace(INT64_MAX, "y", "900"), "OK:r;1");
  EXPECT_EQ(doc.text, after);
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
