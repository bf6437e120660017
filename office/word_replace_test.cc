#include "office/word_replace.h"

#include <gtest/gtest.h>

#include "sim/apps/office_apps.h"
#include "tests/support/sim_fixture.h"
#include "text/base64.h"
#include "text/unicode.h"

namespace mh::office {
namespace {

constexpr platform::Pid kWord = 501;
constexpr platform::Pid kTextEdit = 502;

class WordReplaceTest : public testing::SimTest {
 protected:
  WordReplaceTest() : word_(sim::addWord(model(), kWord)) {
    model().apps.apps[kTextEdit] = {kTextEdit, "com.apple.TextEdit", "TextEdit"};
    model().apps.activePid = kTextEdit;
  }

  void text(std::u16string text, int64_t start, int64_t end) {
    doc().text = std::move(text);
    doc().selectionStart = start;
    doc().selectionEnd = end;
  }
  std::string documentText() { return text::toUtf8(doc().text); }

  sim::WordDocument& doc() { return *word_.document; }
  const std::vector<std::string>& scriptsRun() { return model().office.scriptsRun; }

 private:
  sim::WordApp& word_;
};

TEST_F(WordReplaceTest, ReplacesTheSelectionInWordBroughtToTheFront) {
  text(u"one two three", 4, 7);
  EXPECT_TRUE(replaceWordSelection(p(), text::b64encode("2"), kWord)) << desktop().describe();
  EXPECT_EQ(documentText(), "one 2 three");
  EXPECT_EQ(model().apps.activePid, kWord);
}

TEST_F(WordReplaceTest, SelectionEndingInAParagraphMarkKeepsIt) {
  text(u"one two\rthree", 4, 8);
  EXPECT_TRUE(replaceWordSelection(p(), text::b64encode("2"), kWord));
  EXPECT_EQ(documentText(), "one 2\rthree");
}

TEST_F(WordReplaceTest, SelectionReplacementOnlyForWord) {
  text(u"one two", 4, 7);
  EXPECT_FALSE(replaceWordSelection(p(), text::b64encode("2"), kTextEdit));
  EXPECT_FALSE(replaceWordSelection(p(), text::b64encode("2"), 0));
  model().apps.apps[kWord].bundleId = "com.microsoft.word";
  EXPECT_FALSE(replaceWordSelection(p(), text::b64encode("2"), kWord));
  EXPECT_EQ(model().apps.activePid, kTextEdit);
  EXPECT_TRUE(scriptsRun().empty());
  EXPECT_EQ(documentText(), "one two");
}

TEST_F(WordReplaceTest, TextOutsideTheBase64AlphabetIsNeverSpliced) {
  text(u"one two", 4, 7);
  for (std::string_view encoded : {"MiI=\"", "Mg==\n", "M g=", "Mg==\\"}) {
    EXPECT_FALSE(replaceWordSelection(p(), encoded, kWord));
    EXPECT_FALSE(replaceWordCurrentWord(p(), s(), 3, encoded, kWord));
  }
  for (const std::string& script : scriptsRun())
    EXPECT_EQ(script.find("use framework"), std::string::npos);
  EXPECT_EQ(documentText(), "one two");
}

TEST_F(WordReplaceTest, WordRefusesBadPayloadsAndOnlyTheSelectionReplacementSaysSo) {
  text(u"one two", 4, 7);
  const struct {
    std::string_view encoded;
    std::string_view error;
  } cases[] = {
      {"Mg=", "Invalid replacement text"},         // not whole quads
      {"/w==", "Invalid UTF-8 replacement text"},  // byte 0xFF
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(replaceWordSelection(p(), c.encoded, kWord));
    EXPECT_FALSE(replaceWordCurrentWord(p(), s(), 3, c.encoded, kWord));
  }
  EXPECT_EQ(diagnostics(),
            (std::vector<std::string>{
                "Word selection replacement failed: {NSAppleScriptErrorMessage = \"Invalid "
                "replacement text\"; NSAppleScriptErrorNumber = -2700;}",
                "Word selection replacement failed: {NSAppleScriptErrorMessage = \"Invalid UTF-8 "
                "replacement text\"; NSAppleScriptErrorNumber = -2700;}"}));
  EXPECT_EQ(documentText(), "one two");
}

TEST_F(WordReplaceTest, NothingWhenWordCannotBeBroughtToTheFront) {
  text(u"one two", 4, 7);
  model().apps.apps[kWord].activation = sim::Activation::kNever;
  EXPECT_FALSE(replaceWordSelection(p(), text::b64encode("2"), kWord));
  EXPECT_FALSE(replaceWordCurrentWord(p(), s(), 3, text::b64encode("2"), kWord));
  for (const std::string& script : scriptsRun())
    EXPECT_EQ(script.find("use framework"), std::string::npos);
  EXPECT_EQ(documentText(), "one two");
}

// The text before the caret, the length asked for, the replacement; the
// document and the caret afterwards. " rest" follows the caret throughout.
struct CurrentWordCase {
  const char* name;
  std::u16string before;
  int64_t length;
  std::string replacement;
  std::string expected;
};

TEST_F(WordReplaceTest, ReplacesTheLiveWordBeforeTheCaret) {
  const CurrentWordCase cases[] = {
      {"live word longer than asked", u"say hell", 3, "hello", "say hello"},
      {"compared in lowercase", u"say Hel", 3, "hello", "say hello"},
      {"live word ending in punctuation", u"say hel,", 3, "hello", "say hhello"},
      {"live word 6 shorter than asked", u"say h", 7, "hello", "say hello"},
      {"live word 7 shorter than asked", u"abcdefg hel", 10, "hello", "ahello"},
      {"live word 7 longer than asked", u"x abcdefghij", 3, "abcdefghijk", "x abcdefgabcdefghijk"},
      {"negative length inserts", u"say x", -4, "hello", "say xhello"},
      {"caret at the start", u"", 3, "hello", "hello"},
      {"length past the caret", u"ab", 10, "hello", "hello"},
      {"emoji counts two units", u"say \U0001F600", 1, "\U0001F600!", "say \U0001F600!"},
  };
  for (const auto& c : cases) {
    const int64_t caret = static_cast<int64_t>(c.before.size());
    text(c.before + u" rest", caret, caret);
    EXPECT_TRUE(replaceWordCurrentWord(p(), s(), c.length, text::b64encode(c.replacement), kWord))
        << c.name;
    EXPECT_EQ(documentText(), c.expected + " rest") << c.name;
    const int64_t after = text::utf16Length(c.expected);
    EXPECT_EQ(doc().selectionStart, after) << c.name;
    EXPECT_EQ(doc().selectionEnd, after) << c.name;
  }
  EXPECT_EQ(model().apps.activePid, kWord);
  EXPECT_TRUE(diagnostics().empty());
}

TEST_F(WordReplaceTest, CurrentWordReplacementOnlyForWord) {
  text(u"say hel", 7, 7);
  EXPECT_FALSE(replaceWordCurrentWord(p(), s(), 3, text::b64encode("hello"), kTextEdit));
  EXPECT_FALSE(replaceWordCurrentWord(p(), s(), 3, text::b64encode("hello"), -5));
  EXPECT_TRUE(scriptsRun().empty());
}

TEST_F(WordReplaceTest, FreshScriptEachTime) {
  text(u"say hel", 7, 7);
  ASSERT_TRUE(replaceWordCurrentWord(p(), s(), 3, text::b64encode("hello"), kWord));
  model().office.scriptCreationFails = true;
  EXPECT_FALSE(replaceWordCurrentWord(p(), s(), 5, text::b64encode("hello"), kWord));
  EXPECT_FALSE(replaceWordSelection(p(), text::b64encode("hi"), kWord));
  EXPECT_EQ(documentText(), "say hello");
}

}  // namespace
}  // namespace mh::office
