#include <gtest/gtest.h>

#include "sim/scenario/scenario_sections.h"

namespace mh::sim {
namespace {

std::vector<std::string> load(const char* text, Model& model) {
  ScenarioErrors errors;
  officeScenarioSection().load(nlohmann::json::parse(text), model, errors);
  return errors.messages;
}

TEST(OfficeScenario, WordDocumentWindowAndBehaviours) {
  Model model;
  const auto errors = load(R"({"apps": [{"pid": 501, "word": {
      "text": "Dear cat,\r", "selection": [5, 8], "pageSize": [595, 842],
      "pageCount": 3, "caretPage": 2, "caretOnPage": [72.5, 100],
      "window": {"frame": [10, 25, 1000, 700], "zoom": 150, "scrolled": 50},
      "decimalComma": true, "fail": {"prefix": "Busy."}}}]})",
                           model);
  EXPECT_TRUE(errors.empty()) << errors[0];
  const WordApp& word = model.office.word.at(501);
  ASSERT_TRUE(word.document);
  EXPECT_EQ(word.document->text, u"Dear cat,\r");
  EXPECT_EQ(word.document->selectionStart, 5);
  EXPECT_EQ(word.document->selectionEnd, 8);
  EXPECT_EQ(word.document->pageHeight, 842);
  EXPECT_EQ(word.document->caretPage, 2);
  EXPECT_EQ(word.document->caretOnPage, (platform::Point{72.5, 100}));
  EXPECT_EQ(word.window.width, 1000);
  EXPECT_EQ(word.window.verticalPercentScrolled, 50);
  EXPECT_TRUE(word.decimalComma);
  EXPECT_EQ(word.failing.at(WordScript::kPrefix), "Busy.");
}

TEST(OfficeScenario, PowerPointShapeAndBehaviours) {
  Model model;
  const auto errors = load(R"({"apps": [{"pid": 503, "powerpoint": {
      "text": "Title\rbig hel", "shapePosition": [50, 40], "fontSize": null,
      "zoom": 50, "slideWidth": 720}}]})",
                           model);
  EXPECT_TRUE(errors.empty()) << errors[0];
  const PowerPointApp& app = model.office.powerPoint.at(503);
  ASSERT_TRUE(app.editing);
  EXPECT_EQ(app.editing->caret, 14);  // after the text unless given
  EXPECT_FALSE(app.editing->fontSize);
  EXPECT_EQ(app.zoomPercent, 50);
  EXPECT_EQ(app.slideWidth, 720);
}

TEST(OfficeScenario, WithoutDocumentOrSelectedText) {
  Model model;
  const auto errors = load(R"({"apps": [{"pid": 501, "word": {"noDocument": true}},
      {"pid": 503, "powerpoint": {"noTextSelected": true, "noWindow": true}}]})",
                           model);
  EXPECT_TRUE(errors.empty()) << errors[0];
  EXPECT_FALSE(model.office.word.at(501).document);
  EXPECT_FALSE(model.office.powerPoint.at(503).editing);
  EXPECT_FALSE(model.office.powerPoint.at(503).hasActiveWindow);
}

TEST(OfficeScenario, EveryProblemIsReportedWithItsPlace) {
  Model model;
  const auto errors = load(R"({"apps": [
      {"word": {}},
      {"pid": 501, "word": {"text": "abc", "selection": [2, 9], "colour": "red",
                            "window": {"zoom": "big"}, "fail": {"everything": "x"}}},
      {"pid": 503, "powerpoint": {"fontSize": 0, "caret": "end"}}]})",
                           model);
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "/apps/0/pid: an application with \"word\" or \"powerpoint\" needs a pid "
                        "from 1",
                        "/apps/1/word/colour: unknown key",
                        "/apps/1/word/fail/everything: unknown script; expected selection, "
                        "selectRange, prefix, caretGeometry, replaceSelection or replaceWord",
                        "/apps/1/word/window/zoom: expected an integer",
                        "/apps/1/word/selection: expected [start, end] with 0 <= start <= end "
                        "<= text length",
                        "/apps/2/powerpoint/caret: expected an integer",
                        "/apps/2/powerpoint/fontSize: expected a number above 0",
                    }));
}

}  // namespace
}  // namespace mh::sim
