#include "sim/control/control_values.h"

#include <utility>

#include "sim/control/control_message.h"
#include "text/base64.h"
#include "text/unicode.h"

namespace mh::sim {

using nlohmann::json;

namespace {

const std::vector<std::pair<std::string, uint64_t>>& modifiers() {
  static const auto* table = new std::vector<std::pair<std::string, uint64_t>>{
      {"shift", platform::kFlagShift},
      {"control", platform::kFlagControl},
      {"option", platform::kFlagOption},
      {"command", platform::kFlagCommand},
  };
  return *table;
}

}  // namespace

const NameTable<Activation>& activationNames() {
  static const auto* table = new NameTable<Activation>{
      {"onRequest", Activation::kOnRequest},
      {"bundleScriptOnly", Activation::kBundleScriptOnly},
      {"systemEventsOnly", Activation::kSystemEventsOnly},
      {"never", Activation::kNever},
  };
  return *table;
}

const NameTable<CopyBehaviour>& copyNames() {
  static const auto* table = new NameTable<CopyBehaviour>{
      {"selection", CopyBehaviour::kSelection},
      {"ignores", CopyBehaviour::kIgnores},
      {"image-only", CopyBehaviour::kImageOnly},
      {"line-when-nothing-selected", CopyBehaviour::kLineWhenNothingSelected},
  };
  return *table;
}

const NameTable<int>& buttonNames() {
  static const auto* table = new NameTable<int>{{"left", 0}, {"right", 1}, {"other", 2}};
  return *table;
}

std::vector<std::string> modifierNames(uint64_t flags) {
  std::vector<std::string> names;
  for (const auto& [name, flag] : modifiers())
    if (flags & flag) names.push_back(name);
  return names;
}

uint64_t modifierFlags(ControlArgs& args, const char* key) {
  const json* list = args.find(key);
  if (!list) return 0;
  uint64_t flags = 0;
  bool ok = list->is_array();
  for (size_t i = 0; ok && i < list->size(); ++i) {
    ok = false;
    for (const auto& [name, flag] : modifiers()) {
      if ((*list)[i] != name) continue;
      flags |= flag;
      ok = true;
    }
  }
  if (!ok)
    args.fail(std::string("\"") + key +
              "\": expected a list of \"shift\", \"control\", \"option\", \"command\"");
  return flags;
}

std::string eventTypeName(platform::EventType type) {
  switch (type) {
    case platform::kEventLeftMouseDown:
      return "leftMouseDown";
    case platform::kEventLeftMouseUp:
      return "leftMouseUp";
    case platform::kEventRightMouseDown:
      return "rightMouseDown";
    case platform::kEventRightMouseUp:
      return "rightMouseUp";
    case platform::kEventKeyDown:
      return "keyDown";
    case platform::kEventKeyUp:
      return "keyUp";
    case platform::kEventFlagsChanged:
      return "flagsChanged";
    case platform::kEventOtherMouseDown:
      return "otherMouseDown";
    default:
      return std::to_string(static_cast<uint32_t>(type));
  }
}

json rectJson(const platform::Rect& rect) {
  return json::array({rect.x, rect.y, rect.width, rect.height});
}

json pasteboardItemJson(const platform::PasteboardItem& item) {
  json out = json::array();
  for (const auto& [type, data] : item) {
    if (text::isValidUtf8(data)) {
      out.push_back({{"type", type}, {"text", data}});
    } else {
      out.push_back({{"type", type}, {"base64", text::b64encode(data)}});
    }
  }
  return out;
}

std::optional<std::vector<platform::PasteboardItem>> pasteboardItems(ControlArgs& args,
                                                                     const char* key) {
  const json* list = args.find(key);
  if (!list) return std::nullopt;
  const std::string place = std::string("\"") + key + "\"";
  if (!list->is_array()) {
    args.fail(place + ": expected a list of items, each a list of {\"type\", \"text\"|\"base64\"}");
    return std::nullopt;
  }
  std::vector<platform::PasteboardItem> items;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& item = (*list)[i];
    const std::string at = place + "[" + std::to_string(i) + "]";
    if (!item.is_array()) {
      args.fail(at + ": expected a list of {\"type\", \"text\"|\"base64\"}");
      return std::nullopt;
    }
    auto& pairs = items.emplace_back();
    for (size_t k = 0; k < item.size(); ++k) {
      const json& entry = item[k];
      const std::string here = at + "[" + std::to_string(k) + "]";
      const bool shaped = entry.is_object() && entry.size() == 2 && entry.contains("type") &&
                          entry["type"].is_string() &&
                          ((entry.contains("text") && entry["text"].is_string()) ||
                           (entry.contains("base64") && entry["base64"].is_string()));
      if (!shaped) {
        args.fail(here +
                  ": expected {\"type\": ..., \"text\": ...} or {\"type\": ..., \"base64\": ...}");
        return std::nullopt;
      }
      std::string data;
      if (entry.contains("text")) {
        data = entry["text"].get<std::string>();
      } else if (!text::b64decodeBytes(entry["base64"].get<std::string>(), &data)) {
        args.fail(here + ": \"base64\" is not padded standard Base64");
        return std::nullopt;
      }
      const std::string type = entry["type"].get<std::string>();
      for (const auto& [earlier, ignored] : pairs)
        if (earlier == type) {
          args.fail(here + ": the item already has this type");
          return std::nullopt;
        }
      pairs.emplace_back(type, std::move(data));
    }
  }
  return items;
}

}  // namespace mh::sim
