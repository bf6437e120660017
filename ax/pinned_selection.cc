// Placeholder until the accessibility layer lands.
#include "ax/pinned_selection.h"
namespace mh::ax {
PinnedSelection& pinned() {
  static PinnedSelection pin;
  return pin;
}
void pinSelection(const platform::AxElement&, platform::Range, const std::string&, platform::Pid) {}
void clearPinnedSelection() { pinned() = {}; }
}  // namespace mh::ax
