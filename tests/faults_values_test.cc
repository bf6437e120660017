// Applications that answer accessibility reads with values of the wrong type
// or with errors: every request is answered with its usual shape, writes
// leave the text whole, and the helper reads correctly once the values are
// right again.
#include <gtest/gtest.h>

#include "tests/faults_fixture.h"

namespace mh::testing {
namespace {

using platform::AxValue;

struct WrongValue {
  const char* where;  // "field", "window" or "app"
  const char* attribute;
  AxValue value;
  bool parameterized = false;
};

const WrongValue kWrongValues[] = {
    {"field", "AXSelectedText", int64_t{42}},
    {"field", "AXSelectedTextRange", std::string("6-5")},
    {"field", "AXValue", platform::Rect{1, 2, 3, 4}},
    {"field", "AXNumberOfCharacters", std::string("many")},
    {"field", "AXRole", int64_t{7}},
    {"field", "AXParent", std::string("up")},
    {"field", "AXFrame", platform::Range{1, 2}},
    {"field", "AXBoundsForRange", platform::Point{1, 2}, true},
    {"field", "AXStringForRange", int64_t{5}, true},
    {"field", "AXRangeForLine", std::string("line"), true},
    {"field", "AXLineForIndex", 1.5, true},
    {"window", "AXChildren", platform::AxElement()},
    {"window", "AXRole", std::vector<platform::AxElement>{}},
    {"app", "AXFocusedUIElement", std::string("focus")},
    {"app", "AXWindows", int64_t{1}},
    {"app", "AXFocusedWindow", true},
};

class WrongValueTest : public FaultTest {};

TEST_F(WrongValueTest, EveryRequestIsAnsweredAndTheTextIsKept) {
  for (const WrongValue& wrong : kWrongValues) {
    SCOPED_TRACE(std::string(wrong.where) + " " + wrong.attribute);
    freshState();
    const sim::AxNode field = editorField("hello brave world");
    field.select(6, 5);
    request("GETPIN 0");
    const sim::AxNode target = std::string(wrong.where) == "field"    ? field
                               : std::string(wrong.where) == "window" ? field.parent()
                                                                      : ax.app(kEditor).node();
    if (wrong.parameterized) {
      target.parameterized(wrong.attribute, wrong.value);
    } else {
      target.attribute(wrong.attribute, wrong.value);
    }
    for (const std::string& line :
         {std::string("GET 1"), std::string("PEEK 2"), std::string("GETPIN 3"),
          "RECT 0 5 " + b64("brave") + " 4", std::string("WORD 5"), std::string("PREVWORD 6")})
      request(line);
    request("SETSEL " + b64("calm") + " 501 7");
    const std::u16string text = textOf(field);
    EXPECT_TRUE(text == u"hello brave world" || text == u"hello calm world")
        << desktop().describe();
  }
}

TEST_F(WrongValueTest, ErrorsEverywhereStillGiveOneAnswerEach) {
  const sim::AxNode field = editorField("hello brave world");
  for (const char* name : {"AXSelectedText", "AXSelectedTextRange", "AXValue",
                           "AXNumberOfCharacters", "AXRole", "AXParent", "AXFrame", "AXChildren"})
    field.error(name, platform::kAxErrorCannotComplete);
  for (const char* name : {"AXBoundsForRange", "AXStringForRange", "AXRangeForLine"})
    field.parameterizedError(name, platform::kAxErrorFailure);
  for (const std::string& line :
       {std::string("GET 1"), std::string("PEEK 2"), std::string("GETPIN 3"), std::string("WORD 4"),
        std::string("PREVWORD 5"), std::string("FG 6")})
    request(line);
  EXPECT_EQ(textOf(field), u"hello brave world");
}

}  // namespace
}  // namespace mh::testing
