#include "input/synthetic_keys.h"

#include <unicode/utf16.h>

#include <memory>
#include <mutex>
#include <optional>

#include "text/unicode.h"

namespace mh::input {

namespace {

constexpr size_t kChunkUnits = 20;
constexpr int64_t kChunkPauseMicros = 2000;

struct SourceState {
  std::mutex mutex;
  bool made = false;
  std::shared_ptr<platform::EventSource> source;
};

SourceState& sourceState() {
  static auto* state = new SourceState;
  return *state;
}

void post(platform::Platform& p, uint16_t keyCode, bool keyDown, std::optional<uint64_t> flags,
          const std::u16string* unicode = nullptr) {
  auto event = p.events.createKeyboardEvent(syntheticEventSource(p), keyCode, keyDown);
  if (!event) return;
  if (flags) event->flags = *flags;
  if (unicode) event->unicode = *unicode;
  p.events.postToHidTap(*event);
}

void flushChunk(platform::Platform& p, std::u16string& chunk) {
  post(p, kVK_ANSI_A, true, std::nullopt, &chunk);
  post(p, kVK_ANSI_A, false, std::nullopt);
  chunk.clear();
  p.clock.sleepMicros(kChunkPauseMicros);
}

}  // namespace

const platform::EventSource* syntheticEventSource(platform::Platform& p) {
  SourceState& state = sourceState();
  std::lock_guard guard(state.mutex);
  if (!state.made) {
    state.made = true;
    state.source = p.events.createCombinedSessionSource();
    if (state.source) state.source->userData = syntheticEventMarker;
  }
  return state.source.get();
}

void resetSyntheticEventSource() {
  SourceState& state = sourceState();
  std::lock_guard guard(state.mutex);
  state.made = false;
  state.source.reset();
}

bool isSyntheticEvent(const platform::Event& event) {
  return event.sourceUserData == syntheticEventMarker;
}

void sendKey(platform::Platform& p, uint16_t keyCode, uint64_t flags) {
  // Setting the flags outright keeps physically held modifiers out.
  post(p, keyCode, true, flags);
  post(p, keyCode, false, flags);
}

void sendCommandKey(platform::Platform& p, uint16_t keyCode) {
  sendKey(p, keyCode, platform::kFlagCommand);
}

void typeUnicode(platform::Platform& p, std::string_view text) {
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
      flushChunk(p, chunk);
      if (pairContinues) chunk.push_back(unit);
      continue;
    }
    if (unit == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') ++i;
    if (!chunk.empty()) flushChunk(p, chunk);
    sendKey(p, kVK_Return, 0);
    p.clock.sleepMicros(kChunkPauseMicros);
  }
  if (!chunk.empty()) flushChunk(p, chunk);
}

}  // namespace mh::input
