// The simulated user at the keyboard and mouse. Every action becomes events
// posted to the HID tap that carry no source user data (they are not
// synthetic), with the modifiers the user holds and the pointer location.
// Actions can run at once or from Desktop::scheduleAt in virtual time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/events.h"

namespace mh::sim {

class Desktop;

class SimUser {
 public:
  explicit SimUser(Desktop& desktop) : desktop_(desktop) {}

  // One key press (down and up) with the held modifiers plus `extraFlags`;
  // `text` is what the key produces.
  void pressKey(uint16_t keyCode, std::u16string text = {}, uint64_t extraFlags = 0);
  // Command+key (or another chord) on the keyboard.
  void pressChord(uint16_t keyCode, uint64_t flags, std::u16string text = {});
  // One key press per code point, with the key code of a US layout.
  void type(std::string_view utf8);

  void holdModifiers(uint64_t flags);
  void releaseModifiers(uint64_t flags);

  void moveMouse(platform::Point to);
  // Button 0 is the left button, 1 the right one.
  void pressButton(int button = 0);
  void releaseButton(int button = 0);
  void click(platform::Point at, int button = 0);

  // The key code a US keyboard gives a character (49 for space, 36 for a
  // line break); 50 for any character it has no key for.
  static uint16_t keyCodeFor(char32_t c);

 private:
  void postKey(uint16_t keyCode, bool down, uint64_t flags, const std::u16string& text);
  Desktop& desktop_;
};

}  // namespace mh::sim
