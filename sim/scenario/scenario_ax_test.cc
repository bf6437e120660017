#include <gtest/gtest.h>

#include "sim/model/sim_element.h"
#include "sim/scenario/scenario.h"
#include "sim/scenario/scenario_sections.h"

namespace mh::sim {
namespace {

using platform::AxElement;
using platform::AxValue;

std::vector<std::string> load(const char* text, Model& model) {
  ScenarioErrors errors;
  axScenarioSection().load(nlohmann::json::parse(text), model, errors);
  return errors.messages;
}

const SimElement& named(const Model& model, const std::string& role) {
  for (const auto& [id, e] : model.ax.elements)
    if (e.role == role) return e;
  throw std::runtime_error("no " + role);
}

TEST(AxScenario, TreesBehavioursAndEveryValueKind) {
  Model model;
  const auto errors = load(R"({"apps": [{"pid": 501, "ax": {
      "lazyTree": true, "treeBuildSeconds": 0.1, "chromiumLike": true, "slow": true,
      "hiddenUntil": "AXEnhancedUserInterface", "switchDelaySeconds": 0.3,
      "attributes": {"AXTitle": {"string": "Editor"}},
      "focusedWindow": "main",
      "windows": [{"role": "AXSheet"}, {"name": "main", "frame": [-1200, 40, 800, 600], "children": [
        {"role": "AXScrollArea", "children": [
          {"name": "field", "role": "AXTextArea", "text": "héllo\nworld", "selection": [1, 3],
           "layout": {"origin": [-1180, 60], "glyphWidth": 7, "lineHeight": 14, "wrapColumns": 40},
           "focused": true, "writes": "ignore", "rangeWrites": "refuse",
           "keepsSelectionAfterInsert": true,
           "attributes": {
             "AXA": {"integer": 3}, "AXB": {"real": 2.5}, "AXC": {"bool": false},
             "AXD": {"range": [1, 2]}, "AXE": {"rect": [1, 2, 3, 4]}, "AXF": {"point": [5, 6]},
             "AXG": {"null": null}, "AXH": {"element": "main"}, "AXI": {"elements": ["main", "web"]},
             "AXJ": {"marker": ["web", 2]}, "AXK": {"markerRange": ["web", 0, 3]},
             "AXL": {"error": "cannotComplete"}, "AXM": {"error": 9, "settable": true},
             "AXN": {"string": "set me", "settable": true}},
           "parameterized": {"AXBoundsForRange": {"error": "noValue"}}},
          {"name": "web", "role": "AXWebArea", "text": "page"}]}]}]}},
      {"pid": 502, "ax": {"windows": [{}, {}]}}]})",
                           model);
  ASSERT_TRUE(errors.empty()) << errors[0];
  const SimAppAx& app = model.ax.apps.at(501);
  EXPECT_TRUE(app.lazyTree && app.acceptsManualAccessibility && app.slow);
  EXPECT_EQ(app.treeBuildSeconds, 0.1);
  EXPECT_EQ(app.hiddenUntil, AxSwitch::kEnhancedUserInterface);
  EXPECT_EQ(app.switchDelaySeconds, 0.3);
  ASSERT_EQ(app.windows.size(), 2u);
  EXPECT_EQ(app.focusedWindow, app.windows[1]);
  const SimAppAx& other = model.ax.apps.at(502);
  EXPECT_EQ(other.focusedWindow, other.windows.at(0)) << "the first window by default";
  EXPECT_EQ(std::get<std::string>(
                model.ax.elements.at(app.applicationElement).attributes.at("AXTitle").value),
            "Editor");

  const SimElement& field = model.ax.elements.at(app.focused);
  EXPECT_EQ(field.role, "AXTextArea");
  EXPECT_EQ(field.text, u"héllo\nworld");
  EXPECT_EQ(field.selection, (platform::Range{1, 3}));
  EXPECT_EQ(field.layout.origin, (platform::Point{-1180, 60}));
  EXPECT_EQ(field.layout.wrapColumns, 40);
  EXPECT_FALSE(field.textMarkers);
  EXPECT_FALSE(field.acceptsSelectedTextWrites);
  EXPECT_TRUE(field.rejectsSelectedRangeWrites && field.keepsSelectionAfterInsert);
  EXPECT_EQ(field.attributes.size(), 14u);
  EXPECT_EQ(std::get<int64_t>(field.attributes.at("AXA").value), 3);
  EXPECT_EQ(std::get<platform::Rect>(field.attributes.at("AXE").value),
            (platform::Rect{1, 2, 3, 4}));
  EXPECT_EQ(std::get<std::vector<AxElement>>(field.attributes.at("AXI").value).size(), 2u);
  EXPECT_EQ(field.attributes.at("AXL").error, platform::kAxErrorCannotComplete);
  EXPECT_TRUE(field.attributes.at("AXM").settable);
  EXPECT_EQ(field.parameterized.at("AXBoundsForRange").error, platform::kAxErrorNoValue);
  const SimElement& web = named(model, "AXWebArea");
  EXPECT_TRUE(web.textMarkers);  // web areas read through markers unless told otherwise
  EXPECT_EQ(web.parent, named(model, "AXScrollArea").id);
  EXPECT_EQ(named(model, "AXWindow").frame, (platform::Rect{-1200, 40, 800, 600}));
}

TEST(AxScenario, ALoadedTreeAnswersThroughTheDesktop) {
  ScenarioResult result = parseScenario(R"({"apps": [{"pid": 501, "ax": {"windows": [
      {"children": [{"role": "AXTextField", "text": "abc", "selection": [1, 1],
                     "focused": true}]}]}}]})");
  ASSERT_TRUE(result.model) << result.problems[0];
  Desktop desktop;
  desktop.model = std::move(*result.model);
  AxValue focused, selected;
  ASSERT_EQ(desktop.copyAttribute(desktop.createApplication(501), "AXFocusedUIElement", &focused),
            platform::kAxSuccess);
  desktop.copyAttribute(std::get<AxElement>(focused), "AXSelectedText", &selected);
  EXPECT_EQ(std::get<std::string>(selected), "b");
}

TEST(AxScenario, EveryProblemIsNamedByItsPlace) {
  Model model;
  const auto errors = load(R"({"apps": [
      {"ax": {}},
      {"pid": 502, "ax": {"lazyTree": 1, "hiddenUntil": "AXFoo", "treeBuildSeconds": -1,
       "focus": "nobody", "colour": "red", "windows": [
         {"name": "w", "role": 5, "text": 3, "selection": [1], "writes": "maybe",
          "layout": {"wrapColumns": -1, "glyphWidth": "8", "depth": 1},
          "attributes": {"AXA": {"string": 1}, "AXB": {"integer": 1, "real": 2},
                         "AXC": {"element": "ghost"}, "AXD": {"error": 0},
                         "AXE": {"marker": ["w"]}},
          "children": [{"name": "w"}, "not an object"]}]}}]})",
                           model);
  EXPECT_EQ(errors,
            (std::vector<std::string>{
                "/apps/0/pid: an application with \"ax\" needs a pid from 1",
                // the keys of an object are read in sorted order
                "/apps/1/ax/colour: unknown key",
                "/apps/1/ax/hiddenUntil: expected \"AXManualAccessibility\" or "
                "\"AXEnhancedUserInterface\"",
                "/apps/1/ax/lazyTree: expected true or false",
                "/apps/1/ax/treeBuildSeconds: expected a number of seconds, 0 or more",
                // role, name and text before the rest
                "/apps/1/ax/windows/0/role: expected a string",
                "/apps/1/ax/windows/0/text: expected a string",
                "/apps/1/ax/windows/0/children/0/name: name used twice",
                "/apps/1/ax/windows/0/children/1: expected an object",
                "/apps/1/ax/windows/0/layout/depth: unknown key",
                "/apps/1/ax/windows/0/layout/glyphWidth: expected a number",
                "/apps/1/ax/windows/0/layout/wrapColumns: expected an integer of 0 or more",
                "/apps/1/ax/windows/0/selection: expected 2 integers",
                "/apps/1/ax/windows/0/writes: expected \"apply\", \"ignore\" or \"refuse\"",
                // references and explicit values once every tree is read
                "/apps/1/ax/focus: no element is named \"nobody\"",
                "/apps/1/ax/windows/0/attributes/AXA/string: unknown value kind or wrong "
                "JSON type",
                "/apps/1/ax/windows/0/attributes/AXB: expected exactly one value kind or "
                "\"error\"",
                "/apps/1/ax/windows/0/attributes/AXC/element: no element is named \"ghost\"",
                "/apps/1/ax/windows/0/attributes/AXD/error: an error cannot be 0",
                "/apps/1/ax/windows/0/attributes/AXE/marker: expected [name, index]",
            }))
      << ::testing::PrintToString(errors);
}

}  // namespace
}  // namespace mh::sim
