#include "ax/pinned_selection.h"

namespace mh::ax {

PinnedSelection& pinned() {
  static PinnedSelection pin;
  return pin;
}

void pinSelection(const platform::AxElement& element, platform::Range range,
                  const std::string& text, platform::Pid pid) {
  PinnedSelection& pin = pinned();
  pin.pinnedElement = element;  // takes a reference, releases the one held before
  pin.pinnedRange = range;
  pin.pinnedText = text;
  pin.pinnedPid = pid;
}

void clearPinnedSelection() { pinned() = {}; }

}  // namespace mh::ax
