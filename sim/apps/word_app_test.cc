// The simulated Word as the helper's scripts find it; the adapters' own tests
// cover the ordinary answers.
#include <gtest/gtest.h>

#include "office/script_texts.h"
#include "sim/apps/office_apps.h"
#include "sim/model/desktop.h"
#include "text/unicode.h"

namespace mh::sim {
namespace {

class SimWordTest : public ::testing::Test {
 protected:
  SimWordTest() : word_(addWord(desktop_.model, 501)) {}

  platform::ScriptOutcome run(const std::string& source) {
    return desktop_.create(source)->execute();
  }
  WordDocument& doc() { return *word_.document; }

  Desktop desktop_;
  WordApp& word_;
};

TEST_F(SimWordTest, WithoutAnOpenDocumentNothingCanBeRead) {
  word_.document.reset();
  const auto outcome = run(std::string(office::wordSelectionSource));
  EXPECT_FALSE(outcome.hasResult);
  EXPECT_EQ(outcome.errorDescription,
            "{NSAppleScriptErrorMessage = \"Microsoft Word got an error: Can't get selection.\"; "
            "NSAppleScriptErrorNumber = -1728;}");
}

TEST_F(SimWordTest, ScriptsOnlyReachAWordThatRuns) {
  desktop_.model.apps.apps[501].terminated = true;
  EXPECT_EQ(run(std::string(office::wordPrefixSource)).errorDescription,
            "{NSAppleScriptErrorMessage = \"Microsoft Word got an error: Application isn't "
            "running.\"; NSAppleScriptErrorNumber = -600;}");
}

TEST_F(SimWordTest, PayloadIsDecodedAsFoundationDecodesIt) {
  doc().text = u"one two";
  doc().selectionStart = 4;
  doc().selectionEnd = 7;
  // Bits left over in the last character are ignored rather than refused.
  EXPECT_TRUE(run(office::wordReplaceSelectionSource("QR==")).booleanValue);
  EXPECT_EQ(doc().text, u"one A");
  // Inserted text stays selected.
  EXPECT_EQ(doc().selectionStart, 4);
  EXPECT_EQ(doc().selectionEnd, 5);
}

// NSString's regular-expression search lets `$` match before a final line
// terminator, so the probe finds the word before a paragraph mark at the
// caret and the replacement swallows the mark.
TEST_F(SimWordTest, LiveWordProbeAlsoMatchesBeforeAFinalParagraphMark) {
  doc().text = u"say hell\r";
  doc().selectionStart = doc().selectionEnd = 9;
  const std::string hello = "aGVsbG8=";
  EXPECT_TRUE(run(office::wordReplaceCurrentWordSource(hello, hello, 0)).booleanValue);
  EXPECT_EQ(doc().text, u"say hhello");
}

}  // namespace
}  // namespace mh::sim
