#include "sim/model/sim_user.h"

#include <cctype>

#include "sim/model/desktop.h"
#include "text/unicode.h"

namespace mh::sim {

namespace {

constexpr uint16_t kUnmappedKey = 50;

platform::EventType buttonEvent(int button, bool down) {
  switch (button) {
    case 0:
      return down ? platform::kEventLeftMouseDown : platform::kEventLeftMouseUp;
    case 1:
      return down ? platform::kEventRightMouseDown : platform::kEventRightMouseUp;
    default:
      return down ? platform::kEventOtherMouseDown : platform::EventType(26);
  }
}

}  // namespace

uint16_t SimUser::keyCodeFor(char32_t c) {
  // US layout, kVK_ANSI_* values.
  static constexpr uint16_t kLetters[26] = {0,  11, 8,  2,  14, 3, 5,  4,  34, 38, 40, 37, 46,
                                            45, 31, 35, 12, 15, 1, 17, 32, 9,  13, 7,  16, 6};
  static constexpr uint16_t kDigits[10] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
  if (c < 0x80 && std::isalpha(static_cast<int>(c)))
    return kLetters[std::tolower(static_cast<int>(c)) - 'a'];
  if (c >= '0' && c <= '9') return kDigits[c - '0'];
  switch (c) {
    case ' ':
      return 49;
    case '\n':
    case '\r':
      return 36;
    case '\t':
      return 48;
    case '.':
      return 47;
    case ',':
      return 43;
    case '-':
      return 27;
    case '\'':
      return 39;
    default:
      return kUnmappedKey;
  }
}

void SimUser::postKey(uint16_t keyCode, bool down, uint64_t flags, const std::u16string& text) {
  std::lock_guard lock(desktop_.mutex);
  platform::Event event;
  event.type = down ? platform::kEventKeyDown : platform::kEventKeyUp;
  event.keyCode = keyCode;
  event.flags = flags;
  event.unicode = text;
  event.location = desktop_.model.input.mouseLocation;
  desktop_.postToHidTap(event);
}

void SimUser::pressKey(uint16_t keyCode, std::u16string text, uint64_t extraFlags) {
  uint64_t flags;
  {
    std::lock_guard lock(desktop_.mutex);
    flags = desktop_.model.input.heldModifiers | extraFlags;
  }
  postKey(keyCode, true, flags, text);
  postKey(keyCode, false, flags, text);
}

void SimUser::pressChord(uint16_t keyCode, uint64_t flags, std::u16string text) {
  pressKey(keyCode, std::move(text), flags);
}

void SimUser::type(std::string_view utf8) {
  const std::u16string units = text::toUtf16(utf8);
  for (size_t i = 0; i < units.size(); ++i) {
    std::u16string one(1, units[i]);
    char32_t c = units[i];
    if ((units[i] & 0xFC00) == 0xD800 && i + 1 < units.size()) {
      one.push_back(units[++i]);
      c = 0x10000 + ((one[0] - 0xD800) << 10) + (one[1] - 0xDC00);
    }
    if (c == u'\n') one = u"\r";  // the Return key produces a carriage return
    pressKey(keyCodeFor(c), one);
  }
}

void SimUser::holdModifiers(uint64_t flags) {
  std::lock_guard lock(desktop_.mutex);
  auto& input = desktop_.model.input;
  input.heldModifiers |= flags;
  platform::Event event;
  event.type = platform::kEventFlagsChanged;
  event.flags = input.heldModifiers;
  event.location = input.mouseLocation;
  desktop_.postToHidTap(event);
}

void SimUser::releaseModifiers(uint64_t flags) {
  std::lock_guard lock(desktop_.mutex);
  auto& input = desktop_.model.input;
  input.heldModifiers &= ~flags;
  platform::Event event;
  event.type = platform::kEventFlagsChanged;
  event.flags = input.heldModifiers;
  event.location = input.mouseLocation;
  desktop_.postToHidTap(event);
}

void SimUser::moveMouse(platform::Point to) {
  std::lock_guard lock(desktop_.mutex);
  desktop_.model.input.mouseLocation = to;
}

void SimUser::pressButton(int button) {
  std::lock_guard lock(desktop_.mutex);
  auto& input = desktop_.model.input;
  input.heldButtons.insert(button);
  platform::Event event;
  event.type = buttonEvent(button, true);
  event.flags = input.heldModifiers;
  event.location = input.mouseLocation;
  desktop_.postToHidTap(event);
}

void SimUser::releaseButton(int button) {
  std::lock_guard lock(desktop_.mutex);
  auto& input = desktop_.model.input;
  input.heldButtons.erase(button);
  platform::Event event;
  event.type = buttonEvent(button, false);
  event.flags = input.heldModifiers;
  event.location = input.mouseLocation;
  desktop_.postToHidTap(event);
}

void SimUser::click(platform::Point at, int button) {
  moveMouse(at);
  pressButton(button);
  releaseButton(button);
}

}  // namespace mh::sim
