// Word and PowerPoint scripts that fail, one kind at a time, and scripts
// that cannot be made at all: every request is answered and the document's
// text is either untouched or exactly the intended edit.
#include <gtest/gtest.h>

#include "sim/apps/office_apps.h"
#include "tests/faults_fixture.h"
#include "text/unicode.h"

namespace mh::testing {
namespace {

constexpr platform::Pid kWord = 503;
constexpr platform::Pid kPowerPoint = 504;

const sim::WordScript kWordScripts[] = {
    sim::WordScript::kSelection,        sim::WordScript::kSelectRange,
    sim::WordScript::kPrefix,           sim::WordScript::kCaretGeometry,
    sim::WordScript::kReplaceSelection, sim::WordScript::kReplaceWord,
};

class ScriptFaultTest : public FaultTest {
 protected:
  sim::WordDocument& wordInFront() {
    model().office.word[kWord] = sim::WordApp{};  // no failing scripts left from before
    sim::WordApp& word = sim::addWord(model(), kWord);
    word.document->text = u"one two three";
    word.document->selectionStart = 4;
    word.document->selectionEnd = 7;
    model().apps.activePid = kWord;
    ax.app(kWord).window("Document").textArea("").focus();
    return *word.document;
  }
  std::vector<std::string> allRequests(platform::Pid pid) {
    const std::string p = std::to_string(pid);
    return {"GET 1",
            "GETPIN 2",
            "RECT 0 3 " + b64("two") + " 3",
            "WORD 4",
            "PREVWORD 5",
            "SETSEL " + b64("2") + " " + p + " 6",
            "REPLACEWORD 3 " + b64("2") + " " + p + " 7"};
  }
};

TEST_F(ScriptFaultTest, EachFailingWordScriptLeavesTheDocumentWholeOrEdited) {
  for (sim::WordScript failing : kWordScripts) {
    SCOPED_TRACE(static_cast<int>(failing));
    freshState();
    sim::WordDocument& doc = wordInFront();
    model().office.word[kWord].failing[failing] = "Word is busy";
    for (const std::string& line : allRequests(kWord)) {
      const std::u16string before = doc.text;
      request(line);
      const bool edit = line.rfind("SETSEL", 0) == 0 || line.rfind("REPLACEWORD", 0) == 0;
      if (!edit) {
        EXPECT_EQ(doc.text, before) << line;
      }
      EXPECT_NE(doc.text.find(u"one"), std::u16string::npos)
          << line << ": " << text::toUtf8(doc.text);
    }
  }
}

TEST_F(ScriptFaultTest, ScriptsThatCannotBeMadeAnswerEveryRequest) {
  sim::WordDocument& doc = wordInFront();
  model().office.scriptCreationFails = true;
  for (const std::string& line : allRequests(kWord)) request(line);
  EXPECT_EQ(doc.text, u"one two three");
  EXPECT_TRUE(model().office.scriptsRun.empty());
}

TEST_F(ScriptFaultTest, FailingPowerPointScriptAnswersTheWordRequests) {
  sim::PowerPointApp& ppt = sim::addPowerPoint(model(), kPowerPoint);
  ppt.editing->text = u"Title\rbig hel";
  ppt.editing->caret = 14;
  ppt.failWith = "PowerPoint got an error";
  model().apps.activePid = kPowerPoint;
  ax.app(kPowerPoint).window("Slides").textArea("").focus();
  EXPECT_EQ(request("WORD 1").rfind("W:1;", 0), 0u);
  EXPECT_EQ(request("PREVWORD 2").rfind("W:2;", 0), 0u);
  ppt.failWith.reset();
  EXPECT_EQ(request("WORD 3").substr(0, 4 + b64("hel").size() + 1), "W:3;" + b64("hel") + ";");
}

}  // namespace
}  // namespace mh::testing
