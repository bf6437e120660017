#include "ax/stall_guard.h"

#include <algorithm>

namespace mh::ax {

namespace {

// "Cannot complete" comes back at once for a refusal, and only after the
// messaging timeout (0.35 s at the least) for an application that hangs.
constexpr double kStallSeconds = 0.2;
constexpr int kTimeoutsToStall = 2;

}  // namespace

bool StalledApps::contains(platform::Pid pid) const {
  return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

void StalledApps::noteAnswer(platform::Pid pid, bool timedOut) {
  auto entry = std::find_if(timeoutsInARow.begin(), timeoutsInARow.end(),
                            [pid](const auto& e) { return e.first == pid; });
  if (!timedOut) {
    if (entry != timeoutsInARow.end()) entry->second = 0;
    return;
  }
  if (entry == timeoutsInARow.end()) entry = timeoutsInARow.insert(entry, {pid, 0});
  if (++entry->second >= kTimeoutsToStall && !contains(pid)) pids.push_back(pid);
}

template <class Call>
platform::AxError StallGuard::guarded(const platform::AxElement& element, Call call) {
  platform::Pid pid = 0;
  if (!stalled_.pids.empty() && ax_.getPid(element, &pid) == platform::kAxSuccess &&
      stalled_.contains(pid))
    return platform::kAxErrorCannotComplete;
  const double start = clock_.uptime();
  const platform::AxError error = call();
  const bool timedOut =
      error == platform::kAxErrorCannotComplete && clock_.uptime() - start >= kStallSeconds;
  // Only a pid that has timed out before needs its answers counted.
  if ((timedOut || !stalled_.timeoutsInARow.empty()) &&
      ax_.getPid(element, &pid) == platform::kAxSuccess && pid > 0)
    stalled_.noteAnswer(pid, timedOut);
  return error;
}

platform::AxError StallGuard::copyAttribute(const platform::AxElement& element,
                                            std::string_view name, platform::AxValue* value) {
  return guarded(element, [&] { return ax_.copyAttribute(element, name, value); });
}

platform::AxError StallGuard::copyParameterizedAttribute(const platform::AxElement& element,
                                                         std::string_view name,
                                                         const platform::AxValue& parameter,
                                                         platform::AxValue* value) {
  return guarded(element,
                 [&] { return ax_.copyParameterizedAttribute(element, name, parameter, value); });
}

platform::AxError StallGuard::setAttribute(const platform::AxElement& element,
                                           std::string_view name, const platform::AxValue& value) {
  return guarded(element, [&] { return ax_.setAttribute(element, name, value); });
}

}  // namespace mh::ax
