// Request lines through intake, the queue and dispatch, on a small desktop in
// virtual time. Every answer must be one framed line carrying its verb's tag,
// and every command of a known verb must be answered exactly once (a poll
// waiting when EXIT arrives is the one that may go unanswered).
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_desktop.h"
#include "fuzz/request_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: the front application and how many lines arrive between
  // drains, so that polls are dropped as they are when the host outruns us.
  mh::fuzz::RequestRun run(mh::fuzz::kScenePids[data[0] % 4]);
  const size_t linesPerDrain = 1 + (data[0] >> 2) % 8;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t sinceDrain = 0;
  for (std::string_view line : mh::fuzz::splitLines(input)) {
    if (!run.send(line)) break;
    if (++sinceDrain == linesPerDrain) {
      run.drain();
      sinceDrain = 0;
    }
  }
  run.finish();
  return 0;
}
