#include <gtest/gtest.h>

#include "sim/scenario/scenario_sections.h"

namespace mh::sim {
namespace {

std::vector<std::string> load(const char* text, Model& model) {
  ScenarioErrors errors;
  inputScenarioSection().load(nlohmann::json::parse(text), model, errors);
  return errors.messages;
}

TEST(InputScenario, UserEventsKeysAndPasteboard) {
  Model model;
  const auto errors = load(R"({
      "user": {"holding": ["command", "option"], "buttons": ["left"],
               "pointer": {"x": -20.5, "y": 300}},
      "events": {"tapCreationFails": true},
      "apps": [{"pid": 501, "keys": {"copy": "image-only", "ignoresPaste": true}},
               {"pid": 502}],
      "pasteboard": {"changeCount": 7,
                     "items": [[{"type": "public.utf8-plain-text", "text": "hé"},
                                {"type": "com.example.raw", "base64": "AP8A"}],
                               []],
                     "unreadableTypes": ["com.example.raw"],
                     "writtenAfterNextTextRead": [[{"type": "public.png", "base64": ""}]]}})",
                           model);
  ASSERT_TRUE(errors.empty()) << errors[0];
  EXPECT_EQ(model.input.heldModifiers, platform::kFlagCommand | platform::kFlagOption);
  EXPECT_EQ(model.input.heldButtons, std::set<int>{0});
  EXPECT_EQ(model.input.mouseLocation, (platform::Point{-20.5, 300}));
  EXPECT_TRUE(model.input.tapCreationFails);
  EXPECT_FALSE(model.input.eventCreationFails);
  EXPECT_EQ(model.input.appKeys.at(501).copy, CopyBehaviour::kImageOnly);
  EXPECT_TRUE(model.input.appKeys.at(501).ignoresPaste);
  EXPECT_FALSE(model.input.appKeys.contains(502));
  EXPECT_EQ(model.pasteboard.changeCount, 7);
  EXPECT_EQ(model.pasteboard.items,
            (std::vector<platform::PasteboardItem>{
                {{"public.utf8-plain-text", "hé"}, {"com.example.raw", std::string("\0\xFF\0", 3)}},
                {}}));
  EXPECT_EQ(model.pasteboard.unreadableTypes, std::set<std::string>{"com.example.raw"});
  EXPECT_EQ(model.pasteboard.writtenAfterNextTextRead,
            (std::vector<platform::PasteboardItem>{{{"public.png", ""}}}));
}

TEST(InputScenario, EveryProblemIsNamedByItsPlace) {
  Model model;
  const auto errors = load(R"({
      "user": {"holding": ["hyper"], "buttons": "left", "pointer": {"x": "1"}, "mood": 1},
      "events": {"eventCreationFails": 1},
      "apps": [{"pid": 501, "keys": {"copy": "sometimes"}}],
      "pasteboard": {"changeCount": -1,
                     "items": [[{"type": "a", "text": "x", "base64": "eA=="},
                                {"type": "b", "base64": "not base64"},
                                {"text": "no type"},
                                {"type": "c", "text": "1"}, {"type": "c", "text": "2"}]]}})",
                           model);
  EXPECT_EQ(errors,
            (std::vector<std::string>{
                "/user/mood: unknown key",
                "/user/holding/0: expected \"command\", \"control\", \"option\" or \"shift\"",
                "/user/buttons: expected a list of \"left\", \"right\"",
                "/user/pointer/x: expected a number",
                "/events/eventCreationFails: expected true or false",
                "/pasteboard/changeCount: expected a whole number, 0 or more",
                "/pasteboard/items/0/0: needs exactly one of \"text\" and \"base64\"",
                "/pasteboard/items/0/1/base64: expected padded Base64",
                "/pasteboard/items/0/2: needs a \"type\" name",
                "/pasteboard/items/0/4/type: the item already has this type",
                "/apps/0/keys/copy: expected \"selection\", \"ignores\", \"image-only\" or "
                "\"line-when-nothing-selected\"",
            }));
}

}  // namespace
}  // namespace mh::sim
