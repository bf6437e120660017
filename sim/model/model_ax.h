// The simulated accessibility trees: elements with roles, attributes, text
// with a simple layout, and per-application behaviours. See
// docs/sim-accessibility.md for what each element answers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/accessibility.h"

namespace mh::sim {

using ElementId = int64_t;
inline constexpr ElementId kNoElement = -1;

// One attribute slot: a value (of any kind, possibly the wrong one for the
// name) or an error code the application answers with.
struct SimAttribute {
  platform::AxValue value;
  platform::AxError error = platform::kAxSuccess;
  bool settable = false;
};

// Text laid out in lines: wrapped at `wrapColumns` UTF-16 units (0: never)
// and broken after each line feed; every unit but a line feed is a
// glyphWidth x lineHeight box, starting at origin (screen points; may be
// negative on a left or upper display).
struct SimTextLayout {
  platform::Point origin{100, 100};
  double glyphWidth = 8;
  double lineHeight = 16;
  int64_t wrapColumns = 0;
};

struct SimElement {
  ElementId id = kNoElement;
  platform::Pid pid = 0;
  std::string role;
  std::string name;  // its scenario name, by which the control channel finds it; may be empty
  ElementId parent = kNoElement;
  std::vector<ElementId> children;
  // Explicit attributes; they win over what the element derives from its
  // text, role and tree (so a test can make any read fail or mistype).
  std::map<std::string, SimAttribute> attributes;
  // Explicit parameterized attributes: the error, else the value, whatever
  // the parameter.
  std::map<std::string, SimAttribute> parameterized;

  // Text elements (fields, text areas, web areas) hold real text.
  bool hasText = false;
  std::u16string text;
  platform::Range selection;  // UTF-16 units
  SimTextLayout layout;
  // Answers the text-marker attributes over its own text (web areas).
  bool textMarkers = false;
  bool acceptsSelectedTextWrites = true;   // false: reports success, changes nothing
  bool rejectsSelectedTextWrites = false;  // true: the set call fails
  bool rejectsSelectedRangeWrites = false;
  bool keepsSelectionAfterInsert = false;  // true: the inserted text stays selected
  std::optional<platform::Rect> frame;     // text elements derive one when absent

  // Every read, parameterized read and write that reached the element, by
  // attribute name.
  std::map<std::string, int64_t> accessCounts;
};

// A switch some applications need before they show their tree.
enum class AxSwitch { kNone, kManualAccessibility, kEnhancedUserInterface };

struct SimAppAx {
  ElementId applicationElement = kNoElement;
  ElementId focused = kNoElement;
  ElementId focusedWindow = kNoElement;
  std::vector<ElementId> windows;
  // The focused element fails until "AXWindows" or "AXChildren" has been
  // read, and for treeBuildSeconds after that first read.
  bool lazyTree = false;
  double treeBuildSeconds = 0;
  bool treeRead = false;
  double treeReadAt = 0;                    // uptime of the first read
  bool acceptsManualAccessibility = false;  // Chromium-like
  bool manualAccessibility = false;
  bool enhancedUserInterface = false;
  // No windows and no focus until this switch is set, and for
  // switchDelaySeconds after it.
  AxSwitch hiddenUntil = AxSwitch::kNone;
  double switchDelaySeconds = 0;
  std::optional<double> switchedAt;
  bool slow = false;  // every call costs the messaging timeout and fails
};

// What the system-wide element reports as the focused application.
struct FocusedApplication {
  enum class Kind { kFrontmost, kPid, kError, kNonElement };
  Kind kind = Kind::kFrontmost;                         // the active application's element
  platform::Pid pid = 0;                                // for kPid
  platform::AxError error = platform::kAxErrorNoValue;  // for kError
};

struct AxModel {
  bool trusted = true;
  float defaultTimeoutSeconds = 6.0f;  // until the system-wide element sets one
  std::map<ElementId, SimElement> elements;
  std::map<platform::Pid, SimAppAx> apps;
  FocusedApplication focusedApplication;
  ElementId nextId = 1;
  // Calls that reached an application or element (not the system-wide one).
  int64_t calls = 0;
};

}  // namespace mh::sim
