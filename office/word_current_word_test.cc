#include "office/word_current_word.h"

#include <gtest/gtest.h>

#include "office/script_texts.h"
#include "sim/apps/office_apps.h"
#include "sim/model/ax_builder.h"
#include "tests/support/sim_fixture.h"
#include "text/base64.h"

namespace mh::office {
namespace {

constexpr platform::Pid kWord = 501;

class WordCurrentWordTest : public testing::SimTest {
 protected:
  WordCurrentWordTest() : word_(sim::addWord(model(), kWord)) {
    model().apps.activePid = kWord;
    model().input.mouseLocation = {400, 300};
    // The caret at x 72, y 100 on page 1 of 1 (612 x 792); the window at
    // (0, 25), 1200 x 800, zoom 100, not scrolled.
    doc().caretOnPage = {72, 100};
  }

  // The text before the caret, which sits at its end.
  void typed(std::u16string text) {
    doc().text = std::move(text);
    doc().selectionStart = doc().selectionEnd = static_cast<int64_t>(doc().text.size());
  }

  sim::WordApp& word() { return word_; }
  sim::WordDocument& doc() { return *word_.document; }
  const std::vector<std::string>& scriptsRun() { return model().office.scriptsRun; }

 private:
  sim::WordApp& word_;
};

CurrentWordResult result(std::string_view word, std::string x, std::string y, std::string length) {
  return {text::b64encode(word), std::move(x), std::move(y), std::move(length)};
}

TEST_F(WordCurrentWordTest, WordBeforeTheCaretAtTheCaretsPlaceOnScreen) {
  typed(u"I like bro");
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, false), result("bro", "366", "149", "3"))
      << desktop().describe();
  EXPECT_EQ(scriptsRun(), (std::vector<std::string>{std::string(wordPrefixSource),
                                                    std::string(wordCaretGeometrySource)}));
}

TEST_F(WordCurrentWordTest, DecimalCommasInTheGeometry) {
  typed(u"I like bro");
  word().decimalComma = true;
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, false), result("bro", "366", "149", "3"));
}

TEST_F(WordCurrentWordTest, LaterPageZoomedAndScrolledBelowTheFocusedElementsTop) {
  typed(u"I like bro");
  doc().caretPage = 2;
  doc().pageCount = 3;
  word().window.zoomPercent = 150;
  word().window.verticalPercentScrolled = 50;
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, false), result("bro", "249", "5", "3"));
  sim::AxBuilder(desktop())
      .app(kWord)
      .window("Document")
      .textArea("I like bro")
      .frame({10, 97, 1000, 700})
      .focus();
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, false), result("bro", "249", "77", "3"));
}

TEST_F(WordCurrentWordTest, FinishedWordWhenATrailingSpaceIsAllowed) {
  typed(u"I said hello ");
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, true), result("hello", "", "", "5"));
  EXPECT_EQ(scriptsRun(), std::vector<std::string>{std::string(wordPrefixSource)});
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, false), std::nullopt);
}

TEST_F(WordCurrentWordTest, LengthCountsUtf16Units) {
  typed(u"say \U0001F600");
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, true), result("\U0001F600", "", "", "2"));
}

TEST_F(WordCurrentWordTest, ReadsAtMost512CharactersBeforeTheCaret) {
  typed(std::u16string(600, u'a'));
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, true),
            result(std::string(512, 'a'), "", "", "512"));
}

TEST_F(WordCurrentWordTest, WithoutGeometryTheCaretRectangleThenTheMouse) {
  typed(u"I like bro");
  word().window.zoomPercent = 0;
  const platform::Rect caret{10.5, 20, 2, 16.5};  // ends at (12.5, 36.5)
  EXPECT_EQ(wordCurrentWord(p(), s(), caret, false), result("bro", "13", "37", "3"));
  const platform::Rect empty{10, 20, 0, 16};
  EXPECT_EQ(wordCurrentWord(p(), s(), empty, false), result("bro", "400", "324", "3"));
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, false), result("bro", "400", "324", "3"));
  model().input.eventCreationFails = true;
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, false), std::nullopt);
  EXPECT_TRUE(diagnostics().empty());
}

TEST_F(WordCurrentWordTest, FailedGeometryRunIsReportedAndFallsBack) {
  typed(u"I like bro");
  word().failing[sim::WordScript::kCaretGeometry] = "No window.";
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, false), result("bro", "400", "324", "3"));
  EXPECT_EQ(diagnostics(), std::vector<std::string>{
                               "Word caret geometry read failed: {NSAppleScriptErrorMessage = "
                               "\"No window.\"; NSAppleScriptErrorNumber = -10000;}"});
}

TEST_F(WordCurrentWordTest, FailedPrefixRunIsReportedAndGivesNothing) {
  typed(u"I like bro");
  word().failing[sim::WordScript::kPrefix] = "Busy.";
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, false), std::nullopt);
  EXPECT_EQ(diagnostics(),
            std::vector<std::string>{"Word current-word read failed: {NSAppleScriptErrorMessage = "
                                     "\"Busy.\"; NSAppleScriptErrorNumber = -10000;}"});
  EXPECT_EQ(scriptsRun().size(), 1u);
}

TEST_F(WordCurrentWordTest, NoWordBeforeTheCaret) {
  for (std::u16string text : {u"", u"hello\r", u"two  "}) {
    typed(text);
    EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, true), std::nullopt);
  }
}

TEST_F(WordCurrentWordTest, BothScriptsAreCompiledOnceAndKept) {
  typed(u"I like bro");
  ASSERT_TRUE(wordCurrentWord(p(), s(), std::nullopt, false));
  model().office.scriptCreationFails = true;
  EXPECT_EQ(wordCurrentWord(p(), s(), std::nullopt, false), result("bro", "366", "149", "3"));
}

}  // namespace
}  // namespace mh::office
