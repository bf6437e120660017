// Helpers around the simulated general pasteboard.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/pasteboard.h"

namespace mh::sim {

class Desktop;
struct Model;

// Another program takes the pasteboard and writes these items (one change);
// its pid, when given, is what the pasteboard reports as the writer.
void writePasteboardAsOtherProgram(Desktop& desktop, std::vector<platform::PasteboardItem> items,
                                   std::optional<platform::Pid> writer = std::nullopt);

// Items with their types and sizes; data is not printed.
std::string describePasteboard(const Model& model);

}  // namespace mh::sim
