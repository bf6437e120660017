#include "input/synthetic_keys.h"

#include <unicode/utf16.h>

#include "events/event_tag.h"
#include "text/unicode.h"

namespace mh::input {

namespace {

constexpr size_t kChunkUnits = 20;
constexpr int64_t kChunkPauseMicros = 2000;

// Setting the flags outright keeps physically held modifiers out: text typed
// while the user still holds the host's hotkey must not become shortcuts.
void post(platform::Platform& p, State& s, uint16_t keyCode, bool keyDown, uint64_t flags,
          const std::u16string* unicode = nullptr) {
  auto event = p.events.createKeyboardEvent(s.eventTag().source(p), keyCode, keyDown);
  if (!event) return;
  event->flags = flags;
  if (unicode) event->unicode = *unicode;
  p.events.postToHidTap(*event);
}

void flushChunk(platform::Platform& p, State& s, std::u16string& chunk) {
  post(p, s, kVK_ANSI_A, true, 0, &chunk);
  post(p, s, kVK_ANSI_A, false, 0);
  chunk.clear();
  p.clock.sleepMicros(kChunkPauseMicros);
}

}  // namespace

void sendKey(platform::Platform& p, State& s, uint16_t keyCode, uint64_t flags) {
  post(p, s, keyCode, true, flags);
  post(p, s, keyCode, false, flags);
}

void sendCommandKey(platform::Platform& p, State& s, uint16_t keyCode) {
  sendKey(p, s, keyCode, platform::kFlagCommand);
}

void typeUnicode(platform::Platform& p, State& s, std::string_view text) {
  const std::u16string units = text::toUtf16(text);
  std::u16string chunk;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit != u'\r' && unit != u'\n') {
      chunk.push_back(unit);
      if (chunk.size() < kChunkUnits) continue;
      // A pair split across two key events reaches the application as two
      // lone surrogates; its lead waits for the next chunk instead.
      const bool pairContinues =
          U16_IS_LEAD(unit) && i + 1 < units.size() && U16_IS_TRAIL(units[i + 1]);
      if (pairContinues) chunk.pop_back();
      flushChunk(p, s, chunk);
      if (pairContinues) chunk.push_back(unit);
      continue;
    }
    if (unit == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') ++i;
    if (!chunk.empty()) flushChunk(p, s, chunk);
    sendKey(p, s, kVK_Return, 0);
    p.clock.sleepMicros(kChunkPauseMicros);
  }
  if (!chunk.empty()) flushChunk(p, s, chunk);
}

}  // namespace mh::input
