// The general pasteboard of the simulated desktop. As on the real one, the
// change count moves when a program takes the pasteboard (clearContents),
// not when it writes items afterwards.
#include <sstream>

#include "sim/model/desktop.h"
#include "sim/model/sim_pasteboard.h"

namespace mh::sim {

int64_t Desktop::changeCount() {
  std::lock_guard lock(mutex);
  runDueActions();
  return model.pasteboard.changeCount;
}

std::optional<std::vector<std::vector<std::string>>> Desktop::itemTypes() {
  std::lock_guard lock(mutex);
  runDueActions();
  if (model.pasteboard.itemsUnavailable) return std::nullopt;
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
  if (item >= model.pasteboard.items.size() || model.pasteboard.unreadableTypes.contains(type))
    return std::nullopt;
  for (const auto& [name, data] : model.pasteboard.items[item])
    if (name == type) return data;
  return std::nullopt;
}

std::optional<std::string> Desktop::plainText() {
  std::lock_guard lock(mutex);
  runDueActions();
  PasteboardModel& pb = model.pasteboard;
  std::optional<std::string> text;
  if (!pb.unreadableTypes.contains(platform::kPasteboardTypeString)) {
    for (const auto& item : pb.items)
      for (const auto& [name, data] : item)
        if (!text && name == platform::kPasteboardTypeString) text = data;
  }
  if (pb.writtenAfterNextTextRead) {
    ++pb.changeCount;
    pb.items = std::move(*pb.writtenAfterNextTextRead);
    pb.writer.reset();
    pb.writtenAfterNextTextRead.reset();
  }
  return text;
}

int64_t Desktop::clearContents() {
  std::lock_guard lock(mutex);
  runDueActions();
  model.pasteboard.items.clear();
  model.pasteboard.writer = model.apps.helperPid;
  return ++model.pasteboard.changeCount;
}

bool Desktop::writeItems(const std::vector<platform::PasteboardItem>& items) {
  std::lock_guard lock(mutex);
  runDueActions();
  model.pasteboard.items.insert(model.pasteboard.items.end(), items.begin(), items.end());
  return true;
}

std::optional<platform::Pid> Desktop::writerPid() {
  std::lock_guard lock(mutex);
  runDueActions();
  return model.pasteboard.writer;
}

void writePasteboardAsOtherProgram(Desktop& desktop, std::vector<platform::PasteboardItem> items,
                                   std::optional<platform::Pid> writer) {
  std::lock_guard lock(desktop.mutex);
  ++desktop.model.pasteboard.changeCount;
  desktop.model.pasteboard.items = std::move(items);
  desktop.model.pasteboard.writer = writer;
}

std::string describePasteboard(const Model& model) {
  const PasteboardModel& pb = model.pasteboard;
  std::ostringstream out;
  out << "pasteboard: change " << pb.changeCount << ", " << pb.items.size() << " item(s)"
      << (pb.itemsUnavailable ? ", items unavailable" : "")
      << (pb.writer ? ", written by " + std::to_string(*pb.writer) : "") << "\n";
  for (size_t i = 0; i < pb.items.size(); ++i) {
    out << "  item " << i << ":";
    for (const auto& [type, data] : pb.items[i])
      out << " " << type << " (" << data.size() << " bytes"
          << (pb.unreadableTypes.contains(type) ? ", unreadable" : "") << ")";
    out << "\n";
  }
  return out.str();
}

}  // namespace mh::sim
