#include "fuzz/request_run.h"

#include <cstdlib>

#include "channel/command_queue.h"
#include "channel/diagnostics.h"
#include "channel/output.h"

namespace mh::fuzz {

namespace {

sim::Desktop& sceneOn(sim::Desktop& desktop, platform::Pid front) {
  static const bool quiet = [] {
    channel::setDiagnosticSinkForTesting([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  buildScene(desktop, front);
  return desktop;
}

}  // namespace

RequestRun::RequestRun(platform::Pid front)
    : helper_(sceneOn(desktop_, front).platform(), [this](int status) {
        if (status != 0) std::abort();
        exited_ = true;
      }) {
  helper_.state().output().setSinkForTesting(
      [this](std::string_view line) { ledger_.answered(line); });
}

bool RequestRun::send(std::string_view line) {
  ledger_.sent(line);
  if (helper_.queue().intakeLine(line)) return true;
  sawExit_ = true;
  return false;
}

void RequestRun::drain() { desktop_.mainRunLoop().runPending(); }

void RequestRun::finish() {
  drain();
  ledger_.require(exited_ == sawExit_);
  ledger_.checkAll(sawExit_);
}

}  // namespace mh::fuzz
