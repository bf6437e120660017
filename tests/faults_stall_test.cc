// An application that stops answering accessibility calls (each call waits
// out the messaging timeout and fails): every request is still answered
// within about a second, the user's text is untouched or exactly the
// requested edit, and once the application answers again so does the helper.
#include <gtest/gtest.h>

#include "tests/faults_fixture.h"

namespace mh::testing {
namespace {

class StallTest : public FaultTest {};

// One timeout of the system-wide element (0.35 s) and two of the application
// (0.45 s each), and the short waits of typing: a hung application is asked
// nothing more once it has timed out twice in a row within a request.
constexpr double kMaxSecondsPerRequest = 1.5;

TEST_F(StallTest, ReadsAreAnsweredInBoundedTimeAndChangeNothing) {
  const sim::AxNode field = editorField("hello brave world");
  field.select(6, 5);
  request("GETPIN 0");  // pins "brave" while the editor still answers
  ax.app(kEditor).slow();
  const std::string reads[] = {
      "GET 1",  "PEEK 2",     "GETPIN 3", "RECT 0 5 " + b64("brave") + " 4",
      "WORD 5", "PREVWORD 6", "FG 7",     "FGEXTERNAL 0 8"};
  for (const std::string& line : reads) EXPECT_LT(timed(line), kMaxSecondsPerRequest) << line;
  EXPECT_EQ(textOf(field), u"hello brave world");
}

TEST_F(StallTest, WritesAreAnsweredAndMakeOnlyTheRequestedEdit) {
  struct Case {
    std::string line;
    int64_t caret;  // the selection before: "brave", or a caret after it
    std::u16string edited;
  };
  const Case cases[] = {
      {"SETSEL " + b64("calm") + " 501 1", -1, u"hello calm world"},
      {"REPLACEWORD 5 " + b64("calm") + " 501 2", 11, u"hello calm world"},
      {"PASTEPID 501 3", 11, u"hello brave world"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const sim::AxNode field = editorField("hello brave world");
    if (c.caret < 0) {
      field.select(6, 5);
    } else {
      field.caret(c.caret);
    }
    ax.app(kEditor).slow();
    EXPECT_LT(timed(c.line), kMaxSecondsPerRequest);
    const std::u16string text = textOf(field);
    EXPECT_TRUE(text == u"hello brave world" || text == c.edited) << desktop().describe();
  }
}

TEST_F(StallTest, HelperReadsTheTextAgainOnceTheApplicationAnswers) {
  editorField("hello brave world").select(6, 5);
  ax.app(kEditor).slow();
  request("GET 1");
  request("WORD 2");
  ax.app(kEditor).slow(false);
  EXPECT_EQ(request("PEEK 3"), "OK:3;" + b64("brave") + ";;;1;Editor;501;1");
  EXPECT_EQ(request("GETPIN 4"), "OK:4;" + b64("brave") + ";148;116;1;Editor;501;1");
}

}  // namespace
}  // namespace mh::testing
