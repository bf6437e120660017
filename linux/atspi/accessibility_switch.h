// The desktop's accessibility switch (the `IsEnabled` property of
// org.a11y.Status on the session bus). Many toolkits join the accessibility
// bus only while it is on: Qt, Firefox and LibreOffice started plainly
// expose no text without it. The helper turns it on, as it switches on a
// browser's tree elsewhere, and puts it back off when it leaves, if it was
// the one that turned it on.
#pragma once

namespace mh::atspi {

class AccessibilitySwitch {
 public:
  // Turns the switch on when the session bus has one and it is off.
  AccessibilitySwitch();
  // Turns it off again if this object turned it on.
  ~AccessibilitySwitch();
  AccessibilitySwitch(const AccessibilitySwitch&) = delete;
  AccessibilitySwitch& operator=(const AccessibilitySwitch&) = delete;

  bool turnedOn() const { return turnedOn_; }

 private:
  void restore();
  bool turnedOn_ = false;
  int exitHook_ = -1;
};

}  // namespace mh::atspi
