// The simulated accessibility trees: elements with roles, attributes, text
// with a simple layout, and per-application behaviours.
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
// and broken after each line feed; every unit is a glyphWidth x lineHeight box
// starting at origin (screen points; may be negative on a left or upper
// display).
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
  ElementId parent = kNoElement;
  std::vector<ElementId> children;
  // Explicit attributes; they win over what the element derives from its
  // text, role and tree (so a test can make any read fail or mistype).
  std::map<std::string, SimAttribute> attributes;
  // Errors for parameterized attributes, by name.
  std::map<std::string, platform::AxError> parameterizedErrors;

  // Text elements (fields, text areas, web areas) hold real text.
  bool hasText = false;
  std::u16string text;
  platform::Range selection;  // UTF-16 units
  SimTextLayout layout;
  bool acceptsSelectedTextWrites = true;  // false: reports success, changes nothing
  bool rejectsSelectedTextWrites = false;  // true: the set call fails
  bool rejectsSelectedRangeWrites = false;
  bool keepsSelectionAfterInsert = false;  // true: the inserted text stays selected
  std::optional<platform::Rect> frame;
};

struct SimAppAx {
  ElementId applicationElement = kNoElement;
  ElementId focused = kNoElement;
  ElementId focusedWindow = kNoElement;
  std::vector<ElementId> windows;
  bool lazyTree = false;   // focused element fails until the tree has been read
  bool treeRead = false;
  bool acceptsManualAccessibility = false;  // Chromium-like
  bool manualAccessibility = false;
  bool enhancedUserInterface = false;
  bool slow = false;  // every call costs the messaging timeout and fails
};

// What the system-wide element reports as the focused application.
struct FocusedApplication {
  enum class Kind { kFrontmost, kPid, kError, kNonElement };
  Kind kind = Kind::kFrontmost;  // the active application's element
  platform::Pid pid = 0;         // for kPid
  platform::AxError error = platform::kAxErrorNoValue;  // for kError
};

struct AxModel {
  bool trusted = true;
  float defaultTimeoutSeconds = 6.0f;  // until the system-wide element sets one
  std::map<ElementId, SimElement> elements;
  std::map<platform::Pid, SimAppAx> apps;
  FocusedApplication focusedApplication;
  ElementId nextId = 1;
};

}  // namespace mh::sim
