// Reading a selection through a synthetic copy, with the user's pasteboard
// saved and put back around it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::input {

using PasteboardSnapshot = std::vector<platform::PasteboardItem>;

std::optional<std::string> readSelectionViaClipboard(platform::Platform& p, State& s);
bool userHoldsShortcutModifier(platform::Platform& p);
// Absent when the items cannot be listed: restoring an empty snapshot would
// wipe what the user had copied.
std::optional<PasteboardSnapshot> snapshotPasteboard(platform::Platform& p);
void restorePasteboard(platform::Platform& p, const PasteboardSnapshot& snapshot);

}  // namespace mh::input
