// Names the control channel gives desktop values: modifier keys, event types,
// rectangles, pasteboard items.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/pasteboard.h"
#include "platform/types.h"
#include "sim/control/control_message.h"
#include "sim/model/model_apps.h"
#include "sim/model/model_input.h"

namespace mh::sim {

template <typename T>
using NameTable = std::vector<std::pair<std::string, T>>;

const NameTable<Activation>& activationNames();
const NameTable<CopyBehaviour>& copyNames();
// Mouse buttons as the user model numbers them: 0 left, 1 right, 2 other.
const NameTable<int>& buttonNames();

template <typename T>
std::string nameOf(const NameTable<T>& table, T value) {
  for (const auto& [name, v] : table)
    if (v == value) return name;
  return "?";
}

// The value named by the key, when given; fails the args on another word.
template <typename T>
std::optional<T> optionalNamed(ControlArgs& args, const char* key, const NameTable<T>& table) {
  std::vector<std::string> words;
  for (const auto& entry : table) words.push_back(entry.first);
  const auto word = args.optionalChoice(key, words);
  if (!word) return std::nullopt;
  for (const auto& [name, v] : table)
    if (name == *word) return v;
  return std::nullopt;
}

// "shift", "control", "option", "command".
std::vector<std::string> modifierNames(uint64_t flags);
// The flags of a list of modifier names; fails the args when it is not one.
uint64_t modifierFlags(ControlArgs& args, const char* key);

std::string eventTypeName(platform::EventType type);

nlohmann::json rectJson(const platform::Rect& rect);  // [x, y, width, height]

// An item as [{"type": ..., "text": ...}] for UTF-8 data, else "base64".
nlohmann::json pasteboardItemJson(const platform::PasteboardItem& item);
// The inverse; fails the args (naming the place) on a malformed item.
std::optional<std::vector<platform::PasteboardItem>> pasteboardItems(ControlArgs& args,
                                                                     const char* key);

}  // namespace mh::sim
