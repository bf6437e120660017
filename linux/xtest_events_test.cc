// Keys through XTest: the mapping rules, and on the real X server a GTK
// entry that receives typed text and chords, and the pointer and modifier
// state the server reports.
#include "linux/xtest_events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "events/event_tag.h"
#include "input/synthetic_keys.h"
#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/key_mapping.h"
#include "linux/linux_platform.h"
#include "linux/x11_test_desktop.h"
#include "state/state.h"
// X after gtest and the platform headers: its macros clash with theirs.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace mh::linux_backend {
namespace {

using platform::kFlagCommand;
using platform::kFlagControl;
using platform::kFlagOption;
using platform::kFlagShift;

TEST(XTestKeyMapping, VirtualKeysBecomeTheirKeysyms) {
  const struct {
    uint16_t keyCode;
    std::optional<KeySymbol> keysym;
  } cases[] = {
      {36, XK_Return},    {51, XK_BackSpace},  {117, XK_Delete},
      {123, XK_Left},     {126, XK_Up},        {48, XK_Tab},
      {53, XK_Escape},    {0, XK_a},           {8, XK_c},
      {9, XK_v},          {29, XK_0},          {22, XK_6},
      {10, std::nullopt},  // the ISO key beside Shift: no fixed counterpart
      {52, std::nullopt}, {200, std::nullopt}, {0xFFFF, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keysymForVirtualKey(c.keyCode), c.keysym) << "key code " << c.keyCode;
}

TEST(XTestKeyMapping, CommandIsControlAndEachModifierIsHeldOnce) {
  const struct {
    uint64_t flags;
    std::vector<KeySymbol> keysyms;
  } cases[] = {
      {0, {}},
      {kFlagCommand, {XK_Control_L}},
      {kFlagControl, {XK_Control_L}},
      {kFlagCommand | kFlagControl, {XK_Control_L}},
      {kFlagShift, {XK_Shift_L}},
      {kFlagOption, {XK_Alt_L}},
      {kFlagCommand | kFlagOption | kFlagShift, {XK_Control_L, XK_Alt_L, XK_Shift_L}},
      {0x1, {}},  // bits that name no modifier
  };
  for (const auto& c : cases)
    EXPECT_EQ(modifierKeysyms(c.flags), c.keysyms) << "flags " << std::hex << c.flags;
}

TEST(XTestKeyMapping, CharactersBecomeLatin1OrUnicodeKeysyms) {
  const struct {
    char32_t codePoint;
    std::optional<KeySymbol> keysym;
  } cases[] = {
      {U'x', 'x'},
      {U' ', XK_space},
      {U'\u00e9', 0xE9},
      {U'\u00ff', 0xFF},
      {U'\u0100', 0x1000100},
      {U'\u20ac', 0x10020AC},
      {U'\U0001F600', 0x101F600},
      {U'\U0010FFFF', 0x110FFFF},
      {U'\t', XK_Tab},
      {U'\n', std::nullopt},
      {U'\0', std::nullopt},
      {U'\x7f', std::nullopt},
      {U'\x85', std::nullopt},
      {char32_t{0xD800}, std::nullopt},
      {char32_t{0xDFFF}, std::nullopt},
      {char32_t{0x110000}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keysymForCodePoint(c.codePoint), c.keysym)
        << "code point " << std::hex << static_cast<uint32_t>(c.codePoint);
}

TEST(XTestEventsWithoutDisplay, EventsCarryTheirSourceAndPostingDoesNothing) {
  XTestEvents events(XConnection::open(""));
  const auto source = events.createCombinedSessionSource();
  ASSERT_TRUE(source);
  source->userData = events::syntheticEventMarker;
  const auto down = events.createKeyboardEvent(source.get(), 36, true);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->type, platform::kEventKeyDown);
  EXPECT_EQ(down->keyCode, 36);
  EXPECT_TRUE(events::isSyntheticEvent(*down));
  const auto up = events.createKeyboardEvent(nullptr, 36, false);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->type, platform::kEventKeyUp);
  EXPECT_FALSE(events::isSyntheticEvent(*up));

  events.postToHidTap(*down);
  EXPECT_FALSE(events.currentMouseLocation());
  EXPECT_EQ(events.flagsState(), 0u);
  EXPECT_FALSE(events.buttonState(0));
  EXPECT_EQ(events.createListenOnlyTap(~uint64_t{0}, [](auto, const auto&) {}), nullptr);
}

class XTestEventsTest : public testing::X11DesktopTest {};

bool capsLocked(const std::shared_ptr<XConnection>& x) {
  return x->with([](Display* d) {
    Window root, child;
    int rootX, rootY, winX, winY;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    return (mask & LockMask) != 0;
  });
}

TEST_F(XTestEventsTest, PointerLocationFollowsTheServersPointer) {
  XTestEvents events(x_);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{123, 45}, {0, 0}, {301, 202}}) {
    x_->with([&](Display* d) {
      XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
      XSync(d, False);
      return 0;
    });
    EXPECT_EQ(events.currentMouseLocation(),
              (platform::Point{static_cast<double>(x), static_cast<double>(y)}));
  }
  EXPECT_FALSE(events.buttonState(0));
  EXPECT_FALSE(events.buttonState(-1));
  EXPECT_FALSE(events.buttonState(7));
}

TEST_F(XTestEventsTest, HeldModifiersShowInTheFlags) {
  XTestEvents events(x_);
  const struct {
    KeySymbol keysym;
    uint64_t flag;
  } cases[] = {{XK_Shift_L, kFlagShift}, {XK_Control_L, kFlagCommand}, {XK_Alt_L, kFlagOption}};
  for (const auto& c : cases) {
    const KeyCode code = x_->with([&](Display* d) { return XKeysymToKeycode(d, c.keysym); });
    if (!code) continue;  // not in this keymap
    auto press = [&](bool down) {
      x_->with([&](Display* d) {
        XTestFakeKeyEvent(d, code, down, CurrentTime);
        XSync(d, False);
        return 0;
      });
    };
    press(true);
    EXPECT_TRUE(testing::waitUntil([&] { return events.flagsState() == c.flag; }))
        << "keysym " << std::hex << c.keysym << " gave flags " << events.flagsState();
    press(false);
    EXPECT_TRUE(testing::waitUntil([&] { return events.flagsState() == 0; }));
  }
}

using atspi::testing::read;

// Through the logic's own key sending, as the helper types: a zenity entry
// starts with its text selected, so the typed text replaces it.
TEST_F(XTestEventsTest, AGtkEntryReceivesTypedTextAndChords) {
  atspi::AtspiAccessibility ax;
  if (!ax.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
  const auto pid = spawn({"zenity", "--entry", "--entry-text=abc"});
  if (!pid) GTEST_SKIP() << "zenity is not installed";
  const auto window = waitForWindowOf(*pid);
  ASSERT_TRUE(window) << "zenity showed no window";
  activateAndWait(*window);
  const platform::AxElement app = ax.createApplication(*pid);
  platform::AxElement field;
  ASSERT_TRUE(testing::waitUntil(
      [&] {
        platform::AxValue value;
        if (ax.copyAttribute(app, "AXFocusedUIElement", &value) != platform::kAxSuccess)
          return false;
        auto* focused = std::get_if<platform::AxElement>(&value);
        if (!focused || read<std::string>(ax, *focused, "AXRole") != "AXTextField") return false;
        field = *focused;
        return read<std::string>(ax, field, "AXValue") == "abc";
      },
      std::chrono::seconds(15)))
      << "the zenity entry never showed its focused field";

  auto keymap = [&] {
    return x_->with([](Display* d) {
      int low = 0, high = 0, width = 0;
      XDisplayKeycodes(d, &low, &high);
      KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &width);
      std::vector<KeySym> all(map, map + (high - low + 1) * width);
      XFree(map);
      return all;
    });
  };
  const std::vector<KeySym> keymapBefore = keymap();
  {
    LinuxPlatform backend;
    platform::Platform& p = backend.platform();
    State s;
    auto valueIs = [&](const std::string& expected) {
      std::optional<std::string> last;
      const bool reached = testing::waitUntil([&] {
        last = read<std::string>(ax, field, "AXValue");
        return last == expected;
      });
      EXPECT_TRUE(reached) << "expected \"" << expected << "\", last read \"" << last.value_or("?")
                           << "\"";
      return reached;
    };
    input::typeUnicode(p, s, "\u00e9\U0001F600X");
    ASSERT_TRUE(valueIs("\u00e9\U0001F600X"));
    input::sendKey(p, s, 51, 0);  // Delete: back one character
    ASSERT_TRUE(valueIs("\u00e9\U0001F600"));
    input::sendKey(p, s, input::kVK_LeftArrow, kFlagShift);  // selects the emoji
    input::typeUnicode(p, s, "X\u20acx\u00e9");  // characters typed before, and new ones
    ASSERT_TRUE(valueIs("\u00e9X\u20acx\u00e9"));

    // The server would mix a modifier the user holds into the helper's keys
    // (with Control, "x" would cut and Backspace delete a word; with Shift,
    // letters typed with the keymap's own keys would be capitals): they wait
    // for its release.
    auto userKey = [&](KeySymbol keysym, bool down) {
      x_->with([&](Display* d) {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), down, CurrentTime);
        XSync(d, False);
        return 0;
      });
    };
    userKey(XK_Control_L, true);
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      userKey(XK_Control_L, false);
    });
    input::typeUnicode(p, s, "xy");
    input::sendKey(p, s, 51, 0);
    user.join();
    EXPECT_TRUE(valueIs("\u00e9X\u20acx\u00e9x"));

    userKey(XK_Shift_L, true);
    user = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      userKey(XK_Shift_L, false);
    });
    input::typeUnicode(p, s, "aB");
    user.join();
    EXPECT_TRUE(valueIs("\u00e9X\u20acx\u00e9xaB"));

    // Caps Lock on: letters would come out in the other case.
    userKey(XK_Caps_Lock, true);
    userKey(XK_Caps_Lock, false);
    input::typeUnicode(p, s, "cD");
    EXPECT_TRUE(capsLocked(x_)) << "the user's Caps Lock was left off";
    userKey(XK_Caps_Lock, true);
    userKey(XK_Caps_Lock, false);
    EXPECT_TRUE(valueIs("\u00e9X\u20acx\u00e9xaBcD"));
  }
  // The spare key codes are given back when the helper's input ends.
  EXPECT_EQ(keymap(), keymapBefore);
}

}  // namespace
}  // namespace mh::linux_backend
