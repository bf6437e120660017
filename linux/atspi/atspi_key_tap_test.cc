// The forwarded-key rule, and the tap on a real accessibility bus with a GTK
// entry receiving keys.
#include "linux/atspi/atspi_key_tap.h"

#include <X11/keysym.h>
#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/gtk_app_test_support.h"
#include "linux/key_mapping.h"
#include "text/unicode.h"

namespace mh::atspi {
namespace {

using platform::Event;
using platform::EventType;
using platform::kEventFlagsChanged;
using platform::kEventKeyDown;
using platform::kEventKeyUp;
using platform::kFlagCommand;
using platform::kFlagOption;
using platform::kFlagShift;
using testing::ChildApp;
using testing::waitUntil;

constexpr unsigned kShift = 1, kControl = 4, kMod1 = 8, kNumLock = 16;

struct KeyCase {
  const char* what;
  ForwardedKey key;
  EventType type;
  uint64_t flags;
  std::u16string unicode;
};

TEST(ForwardedKey, BecomesThePlatformEvent) {
  const uint32_t P = ForwardedKey::kPressed, R = ForwardedKey::kReleased;
  const KeyCase cases[] = {
      {"a letter", {P, XK_a, 38, 0, "a"}, kEventKeyDown, 0, u"a"},
      {"its release", {R, XK_a, 38, 0, "a"}, kEventKeyUp, 0, u"a"},
      {"a shifted letter", {P, XK_A, 38, kShift, "A"}, kEventKeyDown, kFlagShift, u"A"},
      {"num lock counts for nothing", {P, XK_b, 56, kNumLock, "b"}, kEventKeyDown, 0, u"b"},
      {"space is named, types a space", {P, XK_space, 65, 0, "space"}, kEventKeyDown, 0, u" "},
      {"Control's control character",
       {P, XK_c, 54, kControl, "\x03"},
       kEventKeyDown,
       kFlagCommand,
       u"c"},
      {"Return types nothing", {P, XK_Return, 36, 0, "Return"}, kEventKeyDown, 0, u""},
      {"BackSpace types nothing", {P, XK_BackSpace, 22, 0, "\b"}, kEventKeyDown, 0, u""},
      {"Alt", {P, XK_e, 26, kMod1, "e"}, kEventKeyDown, kFlagOption, u"e"},
      {"Latin-1", {P, XK_eacute, 0x30, 0, "\u00e9"}, kEventKeyDown, 0, u"\u00e9"},
      {"a Unicode keysym", {P, 0x1000000 + 0x20AC, 200, 0, "\u20ac"}, kEventKeyDown, 0, u"\u20ac"},
      {"beyond the BMP",
       {P, 0x1000000 + 0x1F600, 200, 0, "\U0001F600"},
       kEventKeyDown,
       0,
       u"\U0001F600"},
      {"Cyrillic through its string",
       {P, XK_Cyrillic_a, 38, 0, "\u0430"},
       kEventKeyDown,
       0,
       u"\u0430"},
      {"a legacy keysym with a key name",
       {P, XK_Cyrillic_a, 38, 0, "Cyrillic_a"},
       kEventKeyDown,
       0,
       u""},
      {"a keypad digit", {P, XK_KP_7, 79, kNumLock, "7"}, kEventKeyDown, 0, u"7"},
      {"an arrow", {P, XK_Left, 113, kShift, "Left"}, kEventKeyDown, kFlagShift, u""},
      {"Shift pressed sets Shift",
       {P, XK_Shift_L, 50, 0, "Shift_L"},
       kEventFlagsChanged,
       kFlagShift,
       u""},
      {"Shift released clears it",
       {R, XK_Shift_L, 50, kShift, "Shift_L"},
       kEventFlagsChanged,
       0,
       u""},
      {"Control pressed with Shift held",
       {P, XK_Control_R, 105, kShift, "Control_R"},
       kEventFlagsChanged,
       kFlagShift | kFlagCommand,
       u""},
      {"Caps Lock changes no flag",
       {P, XK_Caps_Lock, 66, 0, "Caps_Lock"},
       kEventFlagsChanged,
       0,
       u""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto event = eventForForwardedKey(c.key);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->type, c.type);
    EXPECT_EQ(event->keyCode, linux_backend::virtualKeyForKeysym(c.key.keysym));
    EXPECT_EQ(event->flags, c.flags);
    EXPECT_EQ(event->unicode, c.unicode);
    EXPECT_EQ(event->sourceUserData, 0);
  }
}

TEST(ForwardedKey, OtherEventTypesAreNoKeys) {
  EXPECT_FALSE(eventForForwardedKey({2, 1, 1, 0, "1p"}));  // a button
  EXPECT_FALSE(eventForForwardedKey({7, XK_a, 38, 0, "a"}));
}

// A NotifyEvent call as the registry makes it, the struct's fields in the
// given D-Bus types.
DBusMessage* notifyEvent(const char* types, int64_t type, int64_t keysym, int64_t keycode,
                         int64_t modifiers, const char* text) {
  DBusMessage* m = dbus_message_new_method_call(
      ":1.1", "/listener", "org.a11y.atspi.DeviceEventListener", "NotifyEvent");
  DBusMessageIter it, s;
  dbus_message_iter_init_append(m, &it);
  dbus_message_iter_open_container(&it, DBUS_TYPE_STRUCT, nullptr, &s);
  const int64_t numbers[] = {type, keysym, keycode, modifiers, 12345};
  for (int i = 0; i < 5; ++i) {
    DBusBasicValue v{};
    const int t = types[i];
    if (t == DBUS_TYPE_INT16) v.i16 = static_cast<int16_t>(numbers[i]);
    if (t == DBUS_TYPE_UINT16) v.u16 = static_cast<uint16_t>(numbers[i]);
    if (t == DBUS_TYPE_INT32) v.i32 = static_cast<int32_t>(numbers[i]);
    if (t == DBUS_TYPE_UINT32) v.u32 = static_cast<uint32_t>(numbers[i]);
    dbus_message_iter_append_basic(&s, t, &v);
  }
  dbus_message_iter_append_basic(&s, DBUS_TYPE_STRING, &text);
  const dbus_bool_t isText = TRUE;
  dbus_message_iter_append_basic(&s, DBUS_TYPE_BOOLEAN, &isText);
  dbus_message_iter_close_container(&it, &s);
  return m;
}

TEST(ForwardedKey, ReadsEitherWidthOfTheRegistrysStruct) {
  // The documented (uinnisb), and (uiuuisb) as the listener's own interface
  // describes it.
  for (const char* types : {"uinni", "uiuui"}) {
    SCOPED_TRACE(types);
    DBusMessage* m = notifyEvent(types, 1, XK_eacute, 200, kShift | kControl, "\u00e9");
    const auto key = readForwardedKey(m);
    dbus_message_unref(m);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->type, 1u);
    EXPECT_EQ(key->keysym, static_cast<uint32_t>(XK_eacute));
    EXPECT_EQ(key->keycode, 200u);
    EXPECT_EQ(key->modifiers, kShift | kControl);
    EXPECT_EQ(key->text, "\u00e9");
  }
}

TEST(ForwardedKey, OtherMessagesAreNotKeys) {
  DBusMessage* other = dbus_message_new_method_call(":1.1", "/listener",
                                                    "org.a11y.atspi.DeviceEventListener", "Other");
  EXPECT_FALSE(readForwardedKey(other));
  dbus_message_unref(other);
  DBusMessage* empty = dbus_message_new_method_call(
      ":1.1", "/listener", "org.a11y.atspi.DeviceEventListener", "NotifyEvent");
  EXPECT_FALSE(readForwardedKey(empty));
  dbus_message_unref(empty);
}

// What a running tap delivered, for the test's thread to wait on.
class Heard {
 public:
  void add(EventType type, const Event& event) {
    std::lock_guard lock(mutex_);
    events_.push_back({type, event});
  }
  // The text of the key downs, in order.
  std::u16string typed() {
    std::lock_guard lock(mutex_);
    std::u16string text;
    for (const auto& [type, event] : events_)
      if (type == kEventKeyDown) text += event.unicode;
    return text;
  }
  std::vector<std::pair<EventType, Event>> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<EventType, Event>> events_;
};

std::string desktopMissing() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wayland || !*wayland)) return "no display";
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) return "no D-Bus session";
  return {};
}

// Xwayland's DISPLAY beside it changes nothing: the entry is a Wayland
// client, and libatspi's keys would go to Mutter, which it crashes asking for.
bool onWayland() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland && *wayland;
}

// Keys as a keyboard sends them: the registry's XTest on X11, a virtual
// keyboard (wtype) on Wayland.
bool typeAsTheUser(const std::string& text) {
  if (onWayland()) {
    const std::string command = "wtype '" + text + "'";
    return std::system(command.c_str()) == 0;
  }
  GError* error = nullptr;
  const bool sent = atspi_generate_keyboard_event(0, text.c_str(), ATSPI_KEY_STRING, &error);
  if (error) g_error_free(error);
  return sent;
}

// The first text field below the element, depth first.
std::optional<platform::AxElement> findTextField(AtspiAccessibility& ax,
                                                 const platform::AxElement& e, int depth) {
  if (testing::read<std::string>(ax, e, "AXRole") == std::string("AXTextField")) return e;
  if (depth > 12) return std::nullopt;
  const auto children = testing::read<std::vector<platform::AxElement>>(ax, e, "AXChildren");
  for (const auto& child : children.value_or(std::vector<platform::AxElement>{}))
    if (auto found = findTextField(ax, child, depth + 1)) return found;
  return std::nullopt;
}

TEST(AtspiKeyTap, HearsTheKeysAGtkEntryReceives) {
  if (const std::string missing = desktopMissing(); !missing.empty())
    GTEST_SKIP() << missing << ": run under scripts/desktop-session.sh or wayland-session.sh";
  if (!testing::programInstalled("zenity")) GTEST_SKIP() << "zenity is not installed";
  if (onWayland() && !testing::programInstalled("wtype")) GTEST_SKIP() << "wtype is not installed";
  AtspiAccessibility ax;
  if (!ax.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";

  Heard heard;
  auto stop = std::make_shared<KeyTapStop>();
  std::unique_ptr<platform::EventTap> tap = createKeyListenerTap(
      platform::eventMaskBit(kEventKeyDown) | platform::eventMaskBit(kEventKeyUp),
      [&](EventType type, const Event& event) { heard.add(type, event); }, stop);
  ASSERT_TRUE(tap) << "the registry took no keystroke listener";
  std::thread thread([&] { tap->run(); });
  struct Join {
    std::shared_ptr<KeyTapStop> stop;
    std::thread& thread;
    ~Join() {
      stop->stop();
      thread.join();
    }
  } join{stop, thread};

  ChildApp app({"zenity", "--entry", "--entry-text="});
  ASSERT_GT(app.pid(), 0);
  const platform::AxElement appElement = ax.createApplication(app.pid());
  std::optional<platform::AxElement> field;
  // Under sway no top-level of the entry shows itself active, so the field
  // is found by its role; typing then proves it has the keyboard.
  waitUntil([&] { return (field = findTextField(ax, appElement, 0)).has_value(); });
  ASSERT_TRUE(field) << "the zenity entry never showed a text field";

  const auto shown = [&] { return testing::read<std::string>(ax, *field, "AXValue").value_or(""); };
  // The window may not hold the keyboard yet, and wtype's first keys can
  // arrive before the entry has their keymap and be dropped: what counts is
  // what the entry shows, and the tap heard exactly that.
  const auto typeUntilShown = [&](const std::string& keys) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (!typeAsTheUser(keys)) return false;
      if (waitUntil([&] { return shown().ends_with(keys.substr(keys.size() / 2)); },
                    std::chrono::seconds(3)))
        return true;
    }
    return false;
  };
  ASSERT_TRUE(typeUntilShown("hi there")) << "the entry shows \"" << shown() << "\"";
  const std::string text = shown();
  EXPECT_TRUE(waitUntil([&] { return text::toUtf8(heard.typed()) == text; }))
      << "heard \"" << text::toUtf8(heard.typed()) << "\", the entry shows \"" << text << "\"";
  const auto events = heard.events();
  size_t downs = 0, ups = 0;
  for (const auto& [type, event] : events) {
    SCOPED_TRACE(text::toUtf8(event.unicode));
    // The focus arriving at the entry with no key to send it comes as a
    // Left of no text, as a click would end the word.
    if (type == kEventKeyDown && event.unicode.empty()) continue;
    (type == kEventKeyDown ? downs : ups)++;
    EXPECT_EQ(event.flags, 0u);
    EXPECT_EQ(event.sourceUserData, 0);
    EXPECT_NE(event.keyCode, linux_backend::kNoVirtualKey);
  }
  EXPECT_EQ(downs, text.size());
  // A press dropped by the entry can still have its release forwarded.
  EXPECT_GE(ups, downs);

  // Disabled, the tap still answers the registry, so the keys still reach
  // the entry, but it delivers nothing.
  tap->enable(false);
  EXPECT_TRUE(typeUntilShown("xyz"));
  EXPECT_EQ(heard.events().size(), events.size());
}

}  // namespace
}  // namespace mh::atspi
