#include "input/clipboard_read.h"

#include "events/event_tag.h"
#include "events/physical_copies.h"
#include "input/activation.h"
#include "input/synthetic_keys.h"
#include "text/unicode.h"

namespace mh::input {

namespace {

constexpr int kCopyPolls = 100;
constexpr int64_t kCopyPollMicros = 5000;

// Content the user would not want read or replaced: a password manager's
// secret, or a write by another program than the one asked to copy.
bool isSomeoneElsesContent(platform::Platform& p, platform::Pid target) {
  if (const auto writer = p.pasteboard.writerPid(); writer && *writer != target) return true;
  // Types that cannot be listed show no marker either: the content is taken
  // as the copy, and the user's pasteboard goes back over it.
  const auto items = p.pasteboard.itemTypes();
  if (!items) return false;
  for (const auto& types : *items)
    for (const auto& type : types)
      for (const char* marker : platform::kPasteboardMarkerTypes)
        if (type == marker) return true;
  return false;
}

}  // namespace

bool userHoldsShortcutModifier(platform::Platform& p) {
  return (p.events.flagsState() & (platform::kFlagCommand | platform::kFlagControl)) != 0;
}

std::optional<PasteboardSnapshot> snapshotPasteboard(platform::Platform& p) {
  const auto items = p.pasteboard.itemTypes();
  if (!items) return std::nullopt;
  PasteboardSnapshot snapshot;
  for (size_t i = 0; i < items->size(); ++i) {
    auto& entry = snapshot.emplace_back();
    for (const auto& type : (*items)[i])
      if (auto data = p.pasteboard.dataForType(i, type)) entry.emplace_back(type, std::move(*data));
  }
  return snapshot;
}

void restorePasteboard(platform::Platform& p, const PasteboardSnapshot& snapshot) {
  p.pasteboard.clearContents();
  if (!snapshot.empty()) p.pasteboard.writeItems(snapshot);
}

std::optional<std::string> readSelectionViaClipboard(platform::Platform& p, State& s,
                                                     platform::Pid target) {
  // A selection the application offers by itself needs no key at all, and
  // leaves the pasteboard alone.
  if (auto offered = p.pasteboard.selectionOfferedBy(target); offered && !offered->empty())
    return text::sanitizeUtf8(*offered);
  if (userHoldsShortcutModifier(p)) return std::nullopt;
  // An untagged Command-C would count as the user's own copy, and the
  // pasteboard would never be put back.
  if (!s.eventTag().source(p)) return std::nullopt;
  const auto snapshot = snapshotPasteboard(p);
  if (!snapshot) return std::nullopt;
  const int64_t before = p.pasteboard.changeCount();
  const double startedAt = p.clock.uptime();

  waitForAltShiftRelease(p);
  sendCommandKey(p, s, kVK_C);

  int64_t after = before;
  bool theirs = false;
  std::optional<std::string> text;
  for (int i = 0; i < kCopyPolls; ++i) {
    p.clock.sleepMicros(kCopyPollMicros);
    if (p.pasteboard.changeCount() != before) {
      after = p.pasteboard.changeCount();
      theirs = isSomeoneElsesContent(p, target);
      if (theirs) break;
      text = p.pasteboard.plainText();
      if (text) text = text::sanitizeUtf8(*text);  // a string read never holds bad UTF-8
      break;
    }
  }

  // The user's own copy, or anyone else's write, wins over our restore.
  const double physicalCopyAt = s.physicalCopies().lastPhysicalCopyAt();
  const bool leaveIt = theirs || after == before || p.pasteboard.changeCount() != after ||
                       physicalCopyAt >= startedAt || userHoldsShortcutModifier(p);
  if (!leaveIt) restorePasteboard(p, *snapshot);

  if (text && !text->empty()) return text;
  return std::nullopt;
}

}  // namespace mh::input
