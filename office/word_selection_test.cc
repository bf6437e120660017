#include "office/word_selection.h"

#include <gtest/gtest.h>

#include "office/script_texts.h"
#include "sim/apps/office_apps.h"
#include "tests/support/sim_fixture.h"

namespace mh::office {
namespace {

constexpr platform::Pid kWord = 501;
constexpr platform::Pid kTextEdit = 502;

class WordSelectionTest : public testing::SimTest {
 protected:
  WordSelectionTest() : word_(sim::addWord(model(), kWord)) {
    model().apps.apps[kTextEdit] = {kTextEdit, "com.apple.TextEdit", "TextEdit"};
  }

  sim::WordDocument& doc() { return *word_.document; }
  sim::WordApp& word() { return word_; }
  const std::vector<std::string>& scriptsRun() { return model().office.scriptsRun; }

 private:
  sim::WordApp& word_;
};

TEST_F(WordSelectionTest, ReadsTheSelectionWithItsStart) {
  doc().text = std::u16string(42, u'x') + u"cat and dog";
  doc().selectionStart = 42;
  doc().selectionEnd = 45;
  const auto selection = wordSelection(p(), s(), kWord);
  ASSERT_TRUE(selection) << desktop().describe();
  EXPECT_EQ(selection->text, "cat");
  EXPECT_EQ(selection->start, 42);
}

TEST_F(WordSelectionTest, KeepsSeparatorsInsideTheSelectedText) {
  doc().text =
      u"ab\x1f"
      u"cd\x1f\x1f"
      u"ef";
  doc().selectionStart = 1;
  doc().selectionEnd = 8;
  const auto selection = wordSelection(p(), s(), kWord);
  ASSERT_TRUE(selection);
  EXPECT_EQ(selection->text,
            "b\x1f"
            "cd\x1f\x1f"
            "e");
  EXPECT_EQ(selection->start, 1);
}

TEST_F(WordSelectionTest, CollapsedSelectionIsEmptyTextAtZero) {
  doc().text = u"hello";
  doc().selectionStart = doc().selectionEnd = 3;
  const auto selection = wordSelection(p(), s(), kWord);
  ASSERT_TRUE(selection);
  EXPECT_EQ(selection->text, "");
  EXPECT_EQ(selection->start, 0);
}

TEST_F(WordSelectionTest, OnlyForWordAndWithoutContactingItOtherwise) {
  for (platform::Pid pid : {0, -1, kTextEdit, 999}) {
    EXPECT_FALSE(wordSelection(p(), s(), pid)) << pid;
  }
  EXPECT_TRUE(scriptsRun().empty());
}

TEST_F(WordSelectionTest, FailedRunLeavesOneDiagnosticLine) {
  word().failing[sim::WordScript::kSelection] = "Word is busy.";
  EXPECT_FALSE(wordSelection(p(), s(), kWord));
  ASSERT_EQ(diagnostics().size(), 1u);
  EXPECT_EQ(diagnostics()[0],
            "Word selection read failed: {NSAppleScriptErrorMessage = \"Word is busy.\"; "
            "NSAppleScriptErrorNumber = -10000;}");
  EXPECT_TRUE(responses().empty());
}

TEST_F(WordSelectionTest, ScriptIsCompiledOnceAndKept) {
  doc().text = u"hello";
  doc().selectionEnd = 5;
  ASSERT_TRUE(wordSelection(p(), s(), kWord));
  model().office.scriptCreationFails = true;
  const auto again = wordSelection(p(), s(), kWord);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->text, "hello");
}

TEST_F(WordSelectionTest, NothingWhenNoScriptCanBeMade) {
  model().office.scriptCreationFails = true;
  EXPECT_FALSE(wordSelection(p(), s(), kWord));
  EXPECT_TRUE(diagnostics().empty());
}

// Answers no faithful Word gives, from a scripting service that answers
// every script with the same text.
class CannedScripting final : public platform::Scripting {
 public:
  explicit CannedScripting(std::string answer) : answer_(std::move(answer)) {}
  std::unique_ptr<platform::Script> create(const std::string&) override {
    struct Canned final : platform::Script {
      std::string answer;
      platform::ScriptOutcome execute() override {
        platform::ScriptOutcome outcome;
        outcome.hasResult = true;
        outcome.stringValue = answer;
        return outcome;
      }
    };
    auto script = std::make_unique<Canned>();
    script->answer = answer_;
    return script;
  }

 private:
  std::string answer_;
};

TEST_F(WordSelectionTest, AnswerOfAnotherShapeIsTheWholeTextAtZero) {
  for (std::string answer : {"no separator",
                             "x1\x1f"
                             "cat",
                             "+\x1f"
                             "cat",
                             "\x1f"
                             "cat",
                             "99999999999999999999\x1f"
                             "cat"}) {
    freshState();
    CannedScripting canned(answer);
    platform::Platform q{desktop(), desktop(), desktop(), canned,         desktop(),
                         desktop(), desktop(), p().clock, p().mainRunLoop};
    const auto selection = wordSelection(q, s(), kWord);
    ASSERT_TRUE(selection) << answer;
    EXPECT_EQ(selection->text, answer);
    EXPECT_EQ(selection->start, 0);
  }
}

TEST_F(WordSelectionTest, SelectsARangeEndFirstAndConfirmsIt) {
  doc().text = u"0123456789";
  EXPECT_TRUE(selectWordRange(p(), {5, 3}));
  EXPECT_EQ(doc().selectionStart, 5);
  EXPECT_EQ(doc().selectionEnd, 8);
  ASSERT_EQ(scriptsRun().size(), 1u);
  EXPECT_EQ(scriptsRun()[0], wordRangeSource(5, 8));
  // Before the current start: setting the end first collapses the selection
  // there, so the start can then move back.
  EXPECT_TRUE(selectWordRange(p(), {1, 2}));
  EXPECT_EQ(doc().selectionStart, 1);
  EXPECT_EQ(doc().selectionEnd, 3);
}

TEST_F(WordSelectionTest, RangeWordCannotSelectIsRefused) {
  doc().text = u"0123456789";
  EXPECT_FALSE(selectWordRange(p(), {5, 10}));  // Word answers 5:10
  EXPECT_EQ(doc().selectionStart, 5);
  EXPECT_EQ(doc().selectionEnd, 10);
}

TEST_F(WordSelectionTest, RangesThatNeedNoScript) {
  for (platform::Range range : {platform::Range{0, 0}, platform::Range{5, -1},
                                platform::Range{-1, 3}, platform::Range{INT64_MAX, 1}}) {
    EXPECT_FALSE(selectWordRange(p(), range)) << range.location << "+" << range.length;
  }
  EXPECT_TRUE(scriptsRun().empty());
}

TEST_F(WordSelectionTest, RangeScriptIsMadeAfreshEachTime) {
  doc().text = u"0123456789";
  ASSERT_TRUE(selectWordRange(p(), {1, 1}));
  model().office.scriptCreationFails = true;
  EXPECT_FALSE(selectWordRange(p(), {1, 1}));
}

TEST_F(WordSelectionTest, FailedRangeRunLeavesOneDiagnosticLine) {
  model().apps.apps[kWord].terminated = true;
  EXPECT_FALSE(selectWordRange(p(), {1, 1}));
  ASSERT_EQ(diagnostics().size(), 1u);
  EXPECT_EQ(diagnostics()[0],
            "Word range selection failed: {NSAppleScriptErrorMessage = \"Microsoft Word got an "
            "error: Application isn't running.\"; NSAppleScriptErrorNumber = -600;}");
}

}  // namespace
}  // namespace mh::office
