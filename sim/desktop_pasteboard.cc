// The general pasteboard of the simulated desktop.
#include "sim/desktop.h"

namespace mh::sim {

int64_t Desktop::changeCount() {
  std::lock_guard lock(mutex);
  runDueActions();
  return model.pasteboard.changeCount;
}

std::optional<std::vector<std::vector<std::string>>> Desktop::itemTypes() {
  std::lock_guard lock(mutex);
  runDueActions();
  std::vector<std::vector<std::string>> types;
  for (const auto& item : model.pasteboard.items) {
    auto& names = types.emplace_back();
    for (const auto& [type, data] : item) names.push_back(type);
  }
  return types;
}

std::optional<std::string> Desktop::dataForType(size_t item, const std::string& type) {
  std::lock_guard lock(mutex);
  runDueActions();
  if (item >= model.pasteboard.items.size()) return std::nullopt;
  for (const auto& [name, data] : model.pasteboard.items[item])
    if (name == type) return data;
  return std::nullopt;
}

std::optional<std::string> Desktop::plainText() {
  std::lock_guard lock(mutex);
  runDueActions();
  for (const auto& item : model.pasteboard.items)
    for (const auto& [name, data] : item)
      if (name == platform::kPasteboardTypeString) return data;
  return std::nullopt;
}

int64_t Desktop::clearContents() {
  std::lock_guard lock(mutex);
  runDueActions();
  model.pasteboard.items.clear();
  return ++model.pasteboard.changeCount;
}

bool Desktop::writeItems(const std::vector<platform::PasteboardItem>& items) {
  std::lock_guard lock(mutex);
  runDueActions();
  model.pasteboard.items.insert(model.pasteboard.items.end(), items.begin(), items.end());
  ++model.pasteboard.changeCount;
  return true;
}

}  // namespace mh::sim
