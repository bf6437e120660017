#include "input/synthetic_keys.h"

#include <gtest/gtest.h>

#include "events/event_tag.h"
#include "sim/model/ax_builder.h"
#include "sim/model/sim_user.h"
#include "tests/support/sim_fixture.h"
#include "text/unicode.h"

namespace mh::input {
namespace {

using platform::kEventKeyDown;
using platform::kFlagCommand;
using platform::kFlagShift;

constexpr platform::Pid kEditor = 501;

class SyntheticKeysTest : public testing::SimTest {
 protected:
  sim::AxNode editor(std::string_view text) {
    sim::AxNode field = sim::AxBuilder(desktop()).app(kEditor).window().textArea(text).focus();
    model().apps.activePid = kEditor;
    return field;
  }
  std::u16string editorText(const sim::AxNode& field) {
    std::lock_guard lock(desktop().mutex);
    return field.element().text;
  }
  std::vector<platform::Event> posted() {
    std::lock_guard lock(desktop().mutex);
    std::vector<platform::Event> events;
    for (const auto& p : model().input.posted) events.push_back(p.event);
    return events;
  }
};

// Each key press as the tracker would read it: "[chunk]" for a text press,
// "<ret>" for Return.
std::vector<std::string> pressesOf(const std::vector<platform::Event>& events) {
  std::vector<std::string> presses;
  for (size_t i = 0; i < events.size(); i += 2) {
    const auto& down = events[i];
    const auto& up = events.at(i + 1);
    EXPECT_EQ(down.type, kEventKeyDown);
    EXPECT_EQ(up.type, platform::kEventKeyUp);
    EXPECT_EQ(up.keyCode, down.keyCode);
    EXPECT_TRUE(up.unicode.empty());
    EXPECT_TRUE(events::isSyntheticEvent(down) && events::isSyntheticEvent(up));
    if (down.keyCode == kVK_Return) {
      EXPECT_EQ(down.flags, 0u);
      EXPECT_EQ(up.flags, 0u);
      presses.push_back("<ret>");
    } else {
      EXPECT_EQ(down.keyCode, 0);
      presses.push_back("[" + text::toUtf8(down.unicode) + "]");
    }
  }
  return presses;
}

TEST_F(SyntheticKeysTest, TypeUnicodeChunksTextAndPausesAfterEveryPress) {
  const std::string a20(20, 'a');
  struct Case {
    std::string text;
    std::vector<std::string> presses;
  } cases[] = {
      {"", {}},
      {a20, {"[" + a20 + "]"}},
      {a20 + "b", {"[" + a20 + "]", "[b]"}},
      {"a\r\nb", {"[a]", "<ret>", "[b]"}},
      {"\n\n", {"<ret>", "<ret>"}},
      {"\r\r", {"<ret>", "<ret>"}},
      {"\n\r", {"<ret>", "<ret>"}},
      {"x\r", {"[x]", "<ret>"}},
      {"é😀", {"[é😀]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    model().input.posted.clear();
    const double start = p().clock.uptime();
    typeUnicode(p(), s(), c.text);
    EXPECT_EQ(pressesOf(posted()), c.presses);
    EXPECT_NEAR(p().clock.uptime() - start, 0.002 * c.presses.size(), 1e-9);
  }
}

TEST_F(SyntheticKeysTest, ThousandUnitsTakeFiftyPressesAndAHundredMilliseconds) {
  const double start = p().clock.uptime();
  typeUnicode(p(), s(), std::string(1000, 'z'));
  EXPECT_EQ(posted().size(), 100u);
  EXPECT_NEAR(p().clock.uptime() - start, 0.1, 1e-9);
}

TEST_F(SyntheticKeysTest, ChunksNeverSplitASurrogatePair) {
  const std::string a19(19, 'a');
  typeUnicode(p(), s(), a19 + "😀" + std::string(18, 'b') + "😀");
  EXPECT_EQ(pressesOf(posted()),
            (std::vector<std::string>{"[" + a19 + "]", "[😀" + std::string(18, 'b') + "]", "[😀]"}));
}

TEST_F(SyntheticKeysTest, TypedTextLandsInTheFocusedEditorOverItsSelection) {
  auto field = editor("hello world");
  field.select(6, 5);
  typeUnicode(p(), s(), "there,\r\nfriend of mine and more");
  EXPECT_EQ(editorText(field), u"hello there,\nfriend of mine and more");
}

TEST_F(SyntheticKeysTest, HeldModifiersNeverReachTheHelpersKeys) {
  for (uint64_t held : {kFlagCommand, platform::kFlagControl, platform::kFlagOption}) {
    SCOPED_TRACE(held);
    auto field = editor("abc");
    sim::SimUser(desktop()).holdModifiers(held);
    model().input.posted.clear();
    sendKey(p(), s(), kVK_LeftArrow, kFlagShift);
    typeUnicode(p(), s(), "x");
    const auto events = posted();
    sim::SimUser(desktop()).releaseModifiers(held);
    ASSERT_EQ(events.size(), 4u);
    for (size_t i = 0; i < events.size(); ++i)
      EXPECT_EQ(events[i].flags, i < 2 ? kFlagShift : uint64_t{0});
    EXPECT_EQ(editorText(field), u"abx");
  }
}

TEST_F(SyntheticKeysTest, OnlyEventsFromTheTaggedSourceAreSynthetic) {
  sendCommandKey(p(), s(), kVK_C);
  sim::SimUser(desktop()).pressChord(kVK_C, kFlagCommand);
  const auto events = posted();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_TRUE(events::isSyntheticEvent(events[0]));
  EXPECT_EQ(events[0].flags, kFlagCommand);
  EXPECT_FALSE(events::isSyntheticEvent(events[2]));

  platform::Event lookalike;
  lookalike.sourceUserData = events::syntheticEventMarker;
  EXPECT_TRUE(events::isSyntheticEvent(lookalike));
}

TEST_F(SyntheticKeysTest, WithoutASourceEventsGoOutUntagged) {
  model().input.sourceCreationFails = true;
  sendKey(p(), s(), kVK_V, kFlagCommand);
  EXPECT_EQ(s().eventTag().source(p()), nullptr);
  const auto events = posted();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events::isSyntheticEvent(events[0]));
}

TEST_F(SyntheticKeysTest, EventsThatCannotBeMadeAreSkipped) {
  model().input.eventCreationFails = true;
  typeUnicode(p(), s(), "abc\ndef");
  sendCommandKey(p(), s(), kVK_V);
  EXPECT_TRUE(posted().empty());
}

}  // namespace
}  // namespace mh::input
