#include "office/onenote_word.h"

#include <gtest/gtest.h>

#include "tests/support/sim_fixture.h"
#include "text/base64.h"
#include "tracker/typed_word_tracker.h"

namespace mh::office {
namespace {

constexpr platform::Pid kOneNote = 504;

class OneNoteWordTest : public testing::SimTest {
 protected:
  OneNoteWordTest() { model().input.mouseLocation = {400, 300}; }

  tracker::TypedWordTracker& tracker() { return s().tracker(); }

  // What the user types, as the tracker's tap sees it; a space is the space bar.
  void type(std::u16string_view keys) {
    for (char16_t c : keys) {
      platform::Event event;
      event.type = platform::kEventKeyDown;
      event.keyCode = c == u' ' ? 49 : 0;
      event.unicode = std::u16string(1, c);
      tracker().handle(event.type, event);
    }
  }
  void typeText(std::u16string text) {
    platform::Event event;
    event.type = platform::kEventKeyDown;
    event.unicode = std::move(text);
    tracker().handle(event.type, event);
  }
  void click(platform::Point at) {
    platform::Event event;
    event.type = platform::kEventLeftMouseDown;
    event.location = at;
    tracker().handle(event.type, event);
  }
};

CurrentWordResult result(std::string_view word, std::string x, std::string y, std::string length) {
  return {text::b64encode(word), std::move(x), std::move(y), std::move(length)};
}

TEST_F(OneNoteWordTest, WordBeingTypedAtTheMouseBeforeAnyClick) {
  type(u"hel");
  EXPECT_EQ(oneNoteCurrentWord(p(), s(), kOneNote, true), result("hel", "", "", "3"));
  EXPECT_EQ(oneNoteCurrentWord(p(), s(), kOneNote, false), result("hel", "400", "324", "3"));
}

TEST_F(OneNoteWordTest, WordBeingTypedBelowTheLastClick) {
  click({100.4, 200.5});
  type(u"hel");
  EXPECT_EQ(oneNoteCurrentWord(p(), s(), kOneNote, false), result("hel", "100", "225", "3"));
}

TEST_F(OneNoteWordTest, FinishedWordOnlyWhenATrailingSpaceIsAllowed) {
  type(u"hello ");
  EXPECT_EQ(oneNoteCurrentWord(p(), s(), kOneNote, true), result("hello", "", "", "5"));
  EXPECT_EQ(oneNoteCurrentWord(p(), s(), kOneNote, false), std::nullopt);
  type(u" ");
  EXPECT_EQ(oneNoteCurrentWord(p(), s(), kOneNote, true), std::nullopt);
  EXPECT_EQ(oneNoteCurrentWord(p(), s(), kOneNote, false), std::nullopt);
}

TEST_F(OneNoteWordTest, LengthCountsUtf16Units) {
  typeText(u"\U0001F600");
  EXPECT_EQ(oneNoteCurrentWord(p(), s(), kOneNote, true), result("\U0001F600", "", "", "2"));
}

TEST_F(OneNoteWordTest, WithoutAMouseLocationTheWordHasNoPlace) {
  type(u"hel");
  model().input.eventCreationFails = true;
  EXPECT_EQ(oneNoteCurrentWord(p(), s(), kOneNote, false), result("hel", "", "", "3"));
}

TEST_F(OneNoteWordTest, NothingTyped) {
  EXPECT_EQ(oneNoteCurrentWord(p(), s(), kOneNote, true), std::nullopt);
  EXPECT_EQ(oneNoteCurrentWord(p(), s(), kOneNote, false), std::nullopt);
}

}  // namespace
}  // namespace mh::office
