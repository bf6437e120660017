#include "input/clipboard_read.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "input/synthetic_keys.h"
#include "sim/apps/app_keys.h"
#include "sim/model/ax_builder.h"
#include "sim/model/sim_pasteboard.h"
#include "sim/model/sim_user.h"
#include "tests/support/sim_fixture.h"
#include "tracker/typed_word_tracker.h"

namespace mh::input {
namespace {

using platform::PasteboardItem;

constexpr platform::Pid kEditor = 900;

// What the user had copied before: several items, binary data with NUL bytes,
// a private type, an empty value.
const std::vector<PasteboardItem> kUsersPasteboard = {
    {{"public.utf8-plain-text", "mine"}, {"com.example.private", std::string("\0\x01\xFF\0", 4)}},
    {{"public.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)}, {"public.url", ""}},
};

class ClipboardReadTest : public testing::SimTest {
 protected:
  ClipboardReadTest() {
    field_ = sim::AxBuilder(desktop()).app(kEditor).window().textArea("one two\nthree").focus();
    field_->select(4, 3);
    model().apps.activePid = kEditor;
    model().pasteboard.items = kUsersPasteboard;
    model().pasteboard.changeCount = 40;
  }
  sim::AppKeys& keys() { return model().input.appKeys[kEditor]; }
  std::vector<PasteboardItem> pasteboard() {
    std::lock_guard lock(desktop().mutex);
    return model().pasteboard.items;
  }
  size_t keyPresses() {
    size_t n = 0;
    for (const auto& e : model().input.posted) n += e.event.type == platform::kEventKeyDown;
    return n;
  }
  // Runs the tracker on its own thread over this desktop.
  void startTracker() {
    s().tracker().start(p());
    for (int i = 0; i < 5000 && desktop().taps().enabledCount() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(desktop().taps().enabledCount(), 1u);
  }
  std::optional<sim::AxNode> field_;
};

TEST_F(ClipboardReadTest, CopiedTextIsReturnedAndEveryItemAndTypeComesBack) {
  const double start = p().clock.uptime();
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), "two");
  EXPECT_EQ(pasteboard(), kUsersPasteboard);
  EXPECT_EQ(keyPresses(), 1u);
  EXPECT_NEAR(p().clock.uptime() - start, 0.005, 1e-9);  // the first poll saw the copy
}

TEST_F(ClipboardReadTest, ShortcutModifierHeldMeansNoCopyAtAll) {
  for (uint64_t held : {platform::kFlagCommand, platform::kFlagControl}) {
    sim::SimUser(desktop()).holdModifiers(held);
    EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), std::nullopt);
    sim::SimUser(desktop()).releaseModifiers(held);
  }
  EXPECT_EQ(keyPresses(), 0u);
  EXPECT_EQ(model().pasteboard.changeCount, 40);
}

TEST_F(ClipboardReadTest, IgnoredCopyWaitsHalfASecondAndTouchesNothing) {
  keys().copy = sim::CopyBehaviour::kIgnores;
  const double start = p().clock.uptime();
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), std::nullopt);
  EXPECT_NEAR(p().clock.uptime() - start, 0.5, 1e-9);
  EXPECT_EQ(model().pasteboard.changeCount, 40);
  EXPECT_EQ(pasteboard(), kUsersPasteboard);
}

// Without a listing to put back, or a tag that tells the helper's Command-C
// from the user's, the copy would cost the user what they had copied.
TEST_F(ClipboardReadTest, NoCopyWithoutASnapshotOrATaggedSource) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    freshState();
    model().pasteboard.itemsUnavailable = which == 0;
    model().input.sourceCreationFails = which == 1;
    EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), std::nullopt);
    EXPECT_EQ(keyPresses(), 0u);
    EXPECT_EQ(model().pasteboard.changeCount, 40);
    EXPECT_EQ(pasteboard(), kUsersPasteboard);
  }
}

TEST_F(ClipboardReadTest, ImageOnlyCopyGivesNothingAndIsUndone) {
  keys().copy = sim::CopyBehaviour::kImageOnly;
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), std::nullopt);
  EXPECT_EQ(pasteboard(), kUsersPasteboard);
}

TEST_F(ClipboardReadTest, EditorThatCopiesTheLineWhenNothingIsSelected) {
  keys().copy = sim::CopyBehaviour::kLineWhenNothingSelected;
  field_->caret(9);
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), "three");
  field_->caret(2);
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), "one two\n");
  EXPECT_EQ(pasteboard(), kUsersPasteboard);
}

TEST_F(ClipboardReadTest, EmptyPasteboardIsEmptyAgainAfterwards) {
  model().pasteboard.items.clear();
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), "two");
  EXPECT_TRUE(pasteboard().empty());
}

TEST_F(ClipboardReadTest, UnreadableTypesAreLeftOutOfTheRestore) {
  model().pasteboard.unreadableTypes = {"com.example.private"};
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), "two");
  EXPECT_EQ(pasteboard(), (std::vector<PasteboardItem>{{{"public.utf8-plain-text", "mine"}},
                                                       kUsersPasteboard[1]}));
}

TEST_F(ClipboardReadTest, AnotherWriterAfterTheReadKeepsItsContent) {
  const std::vector<PasteboardItem> theirs = {{{"public.utf8-plain-text", "theirs"}}};
  model().pasteboard.writtenAfterNextTextRead = theirs;
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), "two");
  EXPECT_EQ(pasteboard(), theirs);
}

TEST_F(ClipboardReadTest, UsersPhysicalCopyDuringTheWaitKeepsTheNewContent) {
  startTracker();
  keys().copy = sim::CopyBehaviour::kIgnores;  // only the user's own copy lands
  desktop().scheduleAfter(0.1, [](sim::Desktop& d) {
    d.model.input.appKeys[kEditor].copy = sim::CopyBehaviour::kSelection;
    sim::SimUser(d).pressChord(kVK_C, platform::kFlagCommand, u"c");
  });
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), "two");
  EXPECT_EQ(pasteboard(), std::vector<PasteboardItem>{sim::copiedTextItem(u"two")});
}

TEST_F(ClipboardReadTest, OwnSyntheticCopyDoesNotCountAsTheUsers) {
  startTracker();
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), "two");
  EXPECT_EQ(s().tracker().lastPhysicalCopyAt(), 0);
  EXPECT_EQ(pasteboard(), kUsersPasteboard);
}

TEST_F(ClipboardReadTest, ShortcutHeldWhenTheCopyLandsLeavesThePasteboard) {
  desktop().scheduleAfter(
      0.001, [](sim::Desktop& d) { sim::SimUser(d).holdModifiers(platform::kFlagCommand); });
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), "two");
  EXPECT_EQ(pasteboard(), std::vector<PasteboardItem>{sim::copiedTextItem(u"two")});
}

TEST_F(ClipboardReadTest, CopyWaitsForShiftAndOptionAndCarriesCommandOnly) {
  sim::SimUser(desktop()).holdModifiers(platform::kFlagShift);
  desktop().scheduleAfter(
      0.03, [](sim::Desktop& d) { sim::SimUser(d).releaseModifiers(platform::kFlagShift); });
  EXPECT_EQ(readSelectionViaClipboard(p(), s(), kEditor), "two");
  const auto& copy = model().input.posted.back().event;
  EXPECT_EQ(copy.keyCode, kVK_C);
  EXPECT_EQ(copy.flags, platform::kFlagCommand);
}

}  // namespace
}  // namespace mh::input
