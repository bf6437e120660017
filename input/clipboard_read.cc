// Placeholder until the clipboard reader lands.
#include "input/clipboard_read.h"
namespace mh::input {
std::optional<std::string> readSelectionViaClipboard(platform::Platform&) { return std::nullopt; }
bool userHoldsShortcutModifier(platform::Platform&) { return false; }
PasteboardSnapshot snapshotPasteboard(platform::Platform&) { return {}; }
void restorePasteboard(platform::Platform&, const PasteboardSnapshot&) {}
}  // namespace mh::input
