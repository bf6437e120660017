// Request lines through intake, the queue and dispatch, on a small desktop in
// virtual time. Every answer must be one framed line carrying its verb's tag,
// and every command of a known verb must be answered exactly once (a poll
// waiting when EXIT arrives is the one that may go unanswered).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/command_queue.h"
#include "channel/diagnostics.h"
#include "channel/output.h"
#include "fuzz/answer_ledger.h"
#include "fuzz/fuzz_desktop.h"
#include "helper/helper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    mh::channel::setDiagnosticSinkForTesting([](std::string_view) {});
    return true;
  }();
  (void)once;
  if (size < 2) return 0;
  // First byte: the front application and how many lines arrive between
  // drains, so that polls are dropped as they are when the host outruns us.
  const mh::platform::Pid front = mh::fuzz::kScenePids[data[0] % 4];
  const size_t linesPerDrain = 1 + (data[0] >> 2) % 8;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  mh::sim::Desktop desktop;
  mh::fuzz::buildScene(desktop, front);
  bool exited = false;
  mh::helper::Helper helper(desktop.platform(), [&](int status) {
    if (status != 0) std::abort();
    exited = true;
  });
  mh::fuzz::AnswerLedger ledger;
  helper.state().output().setSinkForTesting([&](std::string_view line) { ledger.answered(line); });

  bool sawExit = false;
  size_t sinceDrain = 0;
  for (std::string_view line : mh::fuzz::splitLines(input)) {
    ledger.sent(line);
    if (!helper.queue().intakeLine(line)) {
      sawExit = true;
      break;
    }
    if (++sinceDrain == linesPerDrain) {
      desktop.mainRunLoop().runPending();
      sinceDrain = 0;
    }
  }
  desktop.mainRunLoop().runPending();
  ledger.require(exited == sawExit);
  ledger.checkAll(sawExit);
  return 0;
}
