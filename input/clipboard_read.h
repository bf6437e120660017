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

// Copies the selection of application `target` (in front). Content that
// another program wrote meanwhile, or that its writer marked secret or
// passing, is neither returned nor overwritten.
std::optional<std::string> readSelectionViaClipboard(platform::Platform& p, State& s,
                                                     platform::Pid target);
bool userHoldsShortcutModifier(platform::Platform& p);
// Absent when the items cannot be listed: restoring an empty snapshot would
// wipe what the user had copied.
std::optional<PasteboardSnapshot> snapshotPasteboard(platform::Platform& p);
void restorePasteboard(platform::Platform& p, const PasteboardSnapshot& snapshot);

}  // namespace mh::input
