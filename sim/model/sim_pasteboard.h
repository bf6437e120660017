// Helpers around the simulated general pasteboard.
#pragma once

#include <string>
#include <vector>

#include "platform/pasteboard.h"

namespace mh::sim {

class Desktop;
struct Model;

// Another program takes the pasteboard and writes these items (one change).
void writePasteboardAsOtherProgram(Desktop& desktop, std::vector<platform::PasteboardItem> items);

// Items with their types and sizes; data is not printed.
std::string describePasteboard(const Model& model);

}  // namespace mh::sim
