#include "input/paste.h"

#include "apps/front_app.h"
#include "channel/line_protocol.h"
#include "channel/output.h"
#include "input/activation.h"
#include "input/synthetic_keys.h"

namespace mh::input {

namespace {

constexpr int64_t kBeforePasteMicros = 60'000;
constexpr int64_t kAfterPasteMicros = 500'000;

}  // namespace

void handlePastePid(platform::Platform& p, State& s, const std::string& id,
                    const std::string& pidText) {
  const auto pid = channel::parsePidToken(pidText);
  if (!pid || *pid <= 0 || !activateTarget(p, *pid)) {
    s.output().respond("OK", id, {"activation-failed"});
    return;
  }
  waitForAltShiftRelease(p);
  p.clock.sleepMicros(kBeforePasteMicros);
  // The user may have switched applications during the waits: the keys go to
  // whatever is in front, so they go only when that is still the target.
  if (!apps::isAppActive(p, *pid)) {
    s.output().respond("OK", id, {"activation-failed"});
    return;
  }
  sendCommandKey(p, s, kVK_V);
  // The target reads the pasteboard after the keys arrive; answering later
  // keeps the host from changing the pasteboard under it.
  p.clock.sleepMicros(kAfterPasteMicros);
  s.output().respond("OK", id, {"dispatched"});
}

}  // namespace mh::input
