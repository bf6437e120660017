// The listen-only tap on the real X server: what the user types and clicks
// arrives as the platform's events, the helper's own keys arrive tagged, and
// the private input device goes when the events service ends. Through the
// real binary: the typed-word tracker follows the user's typing into a
// OneNote-like window and ignores the helper's own paste.
#include "linux/xi2_listener.h"

#include <mutex>
#include <thread>

#include "events/event_tag.h"
#include "input/synthetic_keys.h"
#include "linux/key_mapping.h"
#include "linux/x11_test_desktop.h"
#include "linux/xi2_pointer.h"
#include "linux/xtest_events.h"
#include "tests/support/helper_process.h"
// X after gtest and the platform headers: its macros clash with theirs.
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace mh::linux_backend {
namespace {

using platform::Event;
using platform::EventType;

TEST(XTestKeyMapping, KeysymsBecomeTheVirtualKeysOfTheirKeys) {
  const struct {
    KeySymbol keysym;
    uint16_t keyCode;
  } cases[] = {
      {XK_a, 0},
      {XK_A, 0},
      {XK_c, 8},
      {XK_C, 8},
      {XK_space, 49},
      {XK_BackSpace, 51},
      {XK_Return, 36},
      {XK_Tab, 48},
      {XK_ISO_Left_Tab, 48},
      {XK_Left, 123},
      {XK_Delete, 117},
      {XK_eacute, kNoVirtualKey},
      {XK_Shift_L, kNoVirtualKey},
      {0x101F600, kNoVirtualKey},
  };
  for (const auto& c : cases)
    EXPECT_EQ(virtualKeyForKeysym(c.keysym), c.keyCode) << "keysym " << std::hex << c.keysym;
}

TEST(XTestKeyMapping, ControlIsTheShortcutModifier) {
  using platform::kFlagCommand, platform::kFlagOption, platform::kFlagShift;
  EXPECT_EQ(flagsForModifierMask(0), 0u);
  EXPECT_EQ(flagsForModifierMask(ShiftMask | LockMask), kFlagShift);
  EXPECT_EQ(flagsForModifierMask(ControlMask), kFlagCommand);
  EXPECT_EQ(flagsForModifierMask(ControlMask | Mod1Mask | ShiftMask | Mod4Mask),
            kFlagCommand | kFlagOption | kFlagShift);
}

class Collected {
 public:
  void add(EventType type, const Event& event) {
    std::lock_guard guard(lock_);
    events_.emplace_back(type, event);
  }
  std::vector<std::pair<EventType, Event>> of(EventType type) {
    std::lock_guard guard(lock_);
    std::vector<std::pair<EventType, Event>> found;
    for (const auto& e : events_)
      if (e.first == type) found.push_back(e);
    return found;
  }
  size_t count(EventType type) { return of(type).size(); }

 private:
  std::mutex lock_;
  std::vector<std::pair<EventType, Event>> events_;
};

class Xi2ListenerTest : public testing::X11DesktopTest {
 protected:
  // Keys as another input client (the user's keyboard) sends them.
  void userKeys(const std::vector<std::pair<KeySym, bool>>& keys) {
    x_->with([&](Display* d) {
      for (const auto& [keysym, down] : keys)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), down, CurrentTime);
      XSync(d, False);
      return 0;
    });
  }
  void userTaps(const std::vector<KeySym>& keys) {
    std::vector<std::pair<KeySym, bool>> strokes;
    for (KeySym k : keys) strokes.insert(strokes.end(), {{k, true}, {k, false}});
    userKeys(strokes);
  }
  int deviceCount() {
    return x_->with([](Display* d) {
      int count = 0;
      XIDeviceInfo* devices = XIQueryDevice(d, XIAllDevices, &count);
      if (devices) XIFreeDeviceInfo(devices);
      return count;
    });
  }
};

TEST_F(Xi2ListenerTest, UserInputIsReportedAndTheHelpersOwnKeysAreTagged) {
  const pid_t owner = spawnOwner();
  const Window window = createWindow({.pid = owner, .wmClass = "Typing"});
  activateAndWait(window);

  Collected seen;
  const int devicesBefore = deviceCount();
  auto events = std::make_unique<XTestEvents>(XConnection::open());
  // No input device of its own: a second master keyboard would make
  // Chromium drop the user's keys.
  EXPECT_EQ(deviceCount(), devicesBefore);
  constexpr uint64_t kAll = platform::eventMaskBit(platform::kEventKeyDown) |
                            platform::eventMaskBit(platform::kEventFlagsChanged) |
                            platform::eventMaskBit(platform::kEventLeftMouseDown) |
                            platform::eventMaskBit(platform::kEventRightMouseDown);
  std::unique_ptr<platform::EventTap> tap =
      events->createListenOnlyTap(kAll, [&](EventType type, const Event& e) { seen.add(type, e); });
  ASSERT_TRUE(tap);
  std::thread tapThread([&] {
    tap->enable(true);
    tap->run();
  });

  // Shift-a, b, space, Backspace, Control-c.
  userKeys({{XK_Shift_L, true}, {XK_a, true}, {XK_a, false}, {XK_Shift_L, false}});
  userTaps({XK_b, XK_space, XK_BackSpace});
  userKeys({{XK_Control_L, true}, {XK_c, true}, {XK_c, false}, {XK_Control_L, false}});
  ASSERT_TRUE(testing::waitUntil([&] { return seen.count(platform::kEventKeyDown) >= 5; }));
  const struct {
    uint16_t keyCode;
    uint64_t flags;
    std::u16string unicode;
  } typed[] = {
      {0, platform::kFlagShift, u"A"},   {11, 0, u"b"}, {49, 0, u" "}, {51, 0, u"\b"},
      {8, platform::kFlagCommand, u"c"},
  };
  const auto keys = seen.of(platform::kEventKeyDown);
  ASSERT_EQ(keys.size(), std::size(typed));
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE("key " + std::to_string(i));
    EXPECT_EQ(keys[i].second.keyCode, typed[i].keyCode);
    EXPECT_EQ(keys[i].second.flags, typed[i].flags);
    EXPECT_TRUE(keys[i].second.unicode == typed[i].unicode);
    EXPECT_EQ(keys[i].second.sourceUserData, 0);
  }
  EXPECT_EQ(seen.count(platform::kEventFlagsChanged), 2u) << "Shift and Control are not keys";

  // The helper's own text and keys, told apart from the user's by count.
  const auto source = events->createCombinedSessionSource();
  ASSERT_TRUE(source);
  source->userData = events::syntheticEventMarker;
  auto text = events->createKeyboardEvent(source.get(), 0, true);
  ASSERT_TRUE(text);
  text->unicode = u"\u00e9x";
  events->postToHidTap(*text);
  auto paste = events->createKeyboardEvent(source.get(), 9, true);
  paste->flags = platform::kFlagCommand;
  events->postToHidTap(*paste);
  userTaps({XK_q});
  ASSERT_TRUE(testing::waitUntil([&] { return seen.count(platform::kEventKeyDown) >= 9; }));
  const auto all = seen.of(platform::kEventKeyDown);
  ASSERT_EQ(all.size(), 9u);
  for (size_t i = 5; i < 8; ++i)
    EXPECT_EQ(all[i].second.sourceUserData, events::syntheticEventMarker) << "helper key " << i;
  EXPECT_EQ(all[7].second.keyCode, 9) << "Command-V goes out as Control-V";
  EXPECT_EQ(all[8].second.keyCode, 12);
  EXPECT_EQ(all[8].second.sourceUserData, 0);

  // Clicks, where the pointer is; the wheel presses nothing. Inside the
  // test's window wherever the window manager put it: on the root window a
  // right click opens the window manager's menu, which holds the keyboard
  // from every later test.
  const auto [clickX, clickY] = x_->with([window](Display* d) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 50, 60, &x, &y, &child);
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
    for (unsigned button : {1u, 4u, 3u}) {
      XTestFakeButtonEvent(d, button, True, CurrentTime);
      XTestFakeButtonEvent(d, button, False, CurrentTime);
    }
    XSync(d, False);
    return std::pair{x, y};
  });
  ASSERT_TRUE(testing::waitUntil([&] { return seen.count(platform::kEventRightMouseDown) == 1; }));
  const auto left = seen.of(platform::kEventLeftMouseDown);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].second.location.x, clickX);
  EXPECT_EQ(left[0].second.location.y, clickY);

  // Ending the events service ends the listener.
  events.reset();
  tapThread.join();
}

// The word field and the length field of a WORD answer.
std::pair<std::string, std::string> wordOf(const std::string& answer) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t semi; (semi = answer.find(';', start)) != std::string::npos; start = semi + 1)
    fields.push_back(answer.substr(start, semi - start));
  fields.push_back(answer.substr(start));
  if (fields.size() < 5) return {};
  return {fields[1], fields[4]};
}

TEST_F(Xi2ListenerTest, TheHelpersTrackerFollowsTheUsersTypingAndIgnoresItsOwnKeys) {
  using mh::testing::binaryPath;
  using mh::testing::HelperProcess;
  const pid_t owner = spawnOwner();
  // The helper takes the typed word from its tracker for OneNote.
  activateAndWait(createWindow(
      {.pid = owner, .wmClass = "OneNote", .gtkApplicationId = "com.microsoft.onenote.mac"}));

  HelperProcess helper(binaryPath("mac-helper"));
  EXPECT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_TRUE(helper.readLine());  // READY
  int id = 0;
  auto word = [&](const char* verb) {
    helper.sendLine(std::string(verb) + " " + std::to_string(++id));
    return wordOf(helper.readLine().value_or(""));
  };
  auto waitForWord = [&](const char* verb, const std::pair<std::string, std::string>& expected) {
    std::pair<std::string, std::string> last;
    const bool reached = testing::waitUntil([&] { return (last = word(verb)) == expected; });
    EXPECT_TRUE(reached) << verb << " answered \"" << last.first << "\" length " << last.second;
  };
  // Answered only once the tracker's listener is in place.
  word("WORD");

  userTaps({XK_h, XK_e, XK_l, XK_l, XK_o, XK_space, XK_w, XK_o, XK_r});
  waitForWord("WORD", {"d29y", "3"});  // "wor"

  // The helper's own Command-V would end the word, were it the user's.
  helper.sendLine("PASTEPID " + std::to_string(owner) + " " + std::to_string(++id));
  EXPECT_EQ(helper.readLine(), "OK:" + std::to_string(id) + ";dispatched");
  userTaps({XK_l, XK_d, XK_space});
  waitForWord("PREVWORD", {"d29ybGQ=", "5"});  // "world"
  userKeys({{XK_Control_L, true}, {XK_a, true}, {XK_a, false}, {XK_Control_L, false}});
  waitForWord("PREVWORD", {"", "0"});

  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
}

}  // namespace
}  // namespace mh::linux_backend
