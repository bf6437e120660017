#include "ax/pinned_selection.h"

namespace mh::ax {

void PinnedSelection::set(const platform::AxElement& element, platform::Range range,
                          const std::string& text, platform::Pid pid) {
  pinnedElement = element;  // takes a reference, releases the one held before
  pinnedRange = range;
  pinnedText = text;
  pinnedPid = pid;
}

}  // namespace mh::ax
