#include "linux/atspi/forwarded_key.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <dbus/dbus.h>

#include "linux/key_mapping.h"

namespace mh::atspi {

namespace {

constexpr const char* kListenerInterface = "org.a11y.atspi.DeviceEventListener";

bool isModifierKeysym(uint32_t keysym) {
  return (keysym >= XK_Shift_L && keysym <= XK_Hyper_R) ||
         (keysym >= XK_ISO_Lock && keysym <= XK_ISO_Level5_Lock) || keysym == XK_Mode_switch ||
         keysym == XK_Num_Lock;
}

// The modifier a key sets, as the flags count them.
unsigned modifierBit(uint32_t keysym) {
  switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
      return ShiftMask;
    case XK_Control_L:
    case XK_Control_R:
      return ControlMask;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return Mod1Mask;
    default:
      return 0;
  }
}

char32_t keypadCharacter(uint32_t keysym) {
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return U'0' + (keysym - XK_KP_0);
  switch (keysym) {
    case XK_KP_Space:
      return U' ';
    case XK_KP_Multiply:
      return U'*';
    case XK_KP_Add:
      return U'+';
    case XK_KP_Separator:
      return U',';
    case XK_KP_Subtract:
      return U'-';
    case XK_KP_Decimal:
      return U'.';
    case XK_KP_Divide:
      return U'/';
    case XK_KP_Equal:
      return U'=';
    default:
      return 0;
  }
}

bool isText(char32_t c) {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c <= 0xDFFF) &&
         c <= 0x10FFFF;
}

// The one code point a UTF-8 string holds, else 0.
char32_t soleCodePoint(const std::string& s) {
  if (s.empty()) return 0;
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  size_t length = 0;
  char32_t c = 0;
  if (b(0) < 0x80) {
    length = 1, c = b(0);
  } else if ((b(0) & 0xE0) == 0xC0) {
    length = 2, c = b(0) & 0x1F;
  } else if ((b(0) & 0xF0) == 0xE0) {
    length = 3, c = b(0) & 0x0F;
  } else if ((b(0) & 0xF8) == 0xF0) {
    length = 4, c = b(0) & 0x07;
  }
  if (length == 0 || s.size() != length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(i) & 0x3F);
  }
  return c;
}

// What the key types. The keysym decides where it names a character (the
// toolkits give key names such as "space" or control characters as the
// string for keys that type none, and Control's control character with a
// letter); the string does for the legacy keysym blocks (Cyrillic, Greek and
// others), where it holds the character the keysym stands for.
std::u16string textOf(const ForwardedKey& key) {
  char32_t c = 0;
  if ((key.keysym >= 0x20 && key.keysym <= 0x7E) || (key.keysym >= 0xA0 && key.keysym <= 0xFF))
    c = key.keysym;
  else if (key.keysym >= 0x01000100 && key.keysym <= 0x0110FFFF)
    c = key.keysym - 0x01000000;
  else if (const char32_t keypad = keypadCharacter(key.keysym))
    c = keypad;
  else if (key.keysym > 0xFF && key.keysym < 0xFE00)
    c = soleCodePoint(key.text);
  if (!isText(c)) return {};
  if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
  return {static_cast<char16_t>(0xD7C0 + (c >> 10)), static_cast<char16_t>(0xDC00 | (c & 0x3FF))};
}

// Integers of any width the struct may carry them in.
std::optional<int64_t> readInteger(DBusMessageIter* it) {
  DBusBasicValue v{};
  switch (dbus_message_iter_get_arg_type(it)) {
    case DBUS_TYPE_INT16:
      dbus_message_iter_get_basic(it, &v);
      return v.i16;
    case DBUS_TYPE_UINT16:
      dbus_message_iter_get_basic(it, &v);
      return v.u16;
    case DBUS_TYPE_INT32:
      dbus_message_iter_get_basic(it, &v);
      return v.i32;
    case DBUS_TYPE_UINT32:
      dbus_message_iter_get_basic(it, &v);
      return v.u32;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<ForwardedKey> readForwardedKey(DBusMessage* message) {
  if (!dbus_message_is_method_call(message, kListenerInterface, "NotifyEvent")) return std::nullopt;
  DBusMessageIter args, field;
  if (!dbus_message_iter_init(message, &args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRUCT)
    return std::nullopt;
  dbus_message_iter_recurse(&args, &field);
  // type, id (the keysym), hardware code, modifiers, timestamp
  int64_t numbers[5] = {};
  for (int64_t& n : numbers) {
    const auto value = readInteger(&field);
    if (!value) return std::nullopt;
    n = *value;
    dbus_message_iter_next(&field);
  }
  if (dbus_message_iter_get_arg_type(&field) != DBUS_TYPE_STRING) return std::nullopt;
  const char* text = nullptr;
  dbus_message_iter_get_basic(&field, &text);
  ForwardedKey key;
  key.type = static_cast<uint32_t>(numbers[0]);
  key.keysym = static_cast<uint32_t>(numbers[1]);
  // 16-bit fields arrive sign-extended from the registry's shorts.
  key.keycode = static_cast<uint32_t>(numbers[2]) & 0xFFFF;
  key.modifiers = static_cast<uint32_t>(numbers[3]) & 0xFFFF;
  key.text = text ? text : "";
  return key;
}

std::optional<platform::Event> eventForForwardedKey(const ForwardedKey& key) {
  if (key.type != ForwardedKey::kPressed && key.type != ForwardedKey::kReleased)
    return std::nullopt;
  const bool press = key.type == ForwardedKey::kPressed;
  platform::Event event;
  event.keyCode = linux_backend::virtualKeyForKeysym(key.keysym);
  if (isModifierKeysym(key.keysym)) {
    const unsigned bit = modifierBit(key.keysym);
    event.type = platform::kEventFlagsChanged;
    event.flags =
        linux_backend::flagsForModifierMask(press ? key.modifiers | bit : key.modifiers & ~bit);
    return event;
  }
  event.type = press ? platform::kEventKeyDown : platform::kEventKeyUp;
  event.flags = linux_backend::flagsForModifierMask(key.modifiers);
  event.unicode = textOf(key);
  return event;
}

}  // namespace mh::atspi
