#include "input/activation.h"

#include <optional>

#include "apps/front_app.h"
#include "ax/elements.h"

namespace mh::input {

namespace {

constexpr int kAttempts = 3;
constexpr int kActivationChecks = 40;
constexpr double kActivationCheckSeconds = 0.01;
constexpr double kSettleSeconds = 0.05;
constexpr int64_t kPollMicros = 10'000;
constexpr int64_t kButtonSettleMicros = 30'000;

// Outcome and errors are ignored: activation is judged only by the app's
// active state afterwards.
void runScript(platform::Platform& p, const std::string& source) {
  if (auto script = p.scripting.create(source)) script->execute();
}

std::string escapeForAppleScriptString(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '"')
      out += "\\\"";
    else
      out += c;
  }
  return out;
}

int checksFor(int maxMs) { return maxMs < 10 ? 1 : maxMs / 10; }

void waitUntilActive(platform::Platform& p, platform::Pid pid) {
  for (int i = 0; i < kActivationChecks; ++i) {
    if (apps::isAppActive(p, pid)) return;
    p.mainRunLoop.runFor(kActivationCheckSeconds);
  }
}

// One escalation from cheap to expensive; stops asking once the app is front.
void attemptActivation(platform::Platform& p, platform::Pid pid,
                       const std::optional<std::string>& bundleId) {
  p.workspace.unhide(pid);
  platform::AxElement app = ax::makeAppElement(p, pid);
  if (app) p.ax.setAttribute(app, "AXFrontmost", true);
  p.workspace.activate(pid, platform::kActivateAllWindows);
  if (!apps::isAppActive(p, pid)) {
    if (bundleId && !bundleId->empty()) runScript(p, activationScriptForBundleId(*bundleId));
    if (!apps::isAppActive(p, pid)) runScript(p, activationScriptForPid(pid));
  }
  waitUntilActive(p, pid);
}

}  // namespace

std::string activationScriptForBundleId(const std::string& bundleId) {
  return "tell application id \"" + escapeForAppleScriptString(bundleId) + "\" to activate";
}

std::string activationScriptForPid(platform::Pid pid) {
  return "tell application \"System Events\" to set frontmost of (first process whose unix id "
         "is " +
         std::to_string(pid) + ") to true";
}

bool activateTarget(platform::Platform& p, platform::Pid pid) {
  if (pid <= 0) return false;
  const auto app = p.workspace.runningApplication(pid);
  if (!app || app->terminated) return false;
  if (apps::isAppActive(p, pid)) return true;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (apps::isAppActive(p, pid)) continue;
    attemptActivation(p, pid, app->bundleId);
  }
  if (!apps::isAppActive(p, pid)) return false;
  p.mainRunLoop.runFor(kSettleSeconds);
  return apps::isAppActive(p, pid);
}

void waitForMouseButtonRelease(platform::Platform& p, int maxMs) {
  const int checks = checksFor(maxMs);
  for (int i = 0; i < checks; ++i) {
    if (!p.events.buttonState(0)) {
      if (i > 0) p.clock.sleepMicros(kButtonSettleMicros);
      return;
    }
    p.clock.sleepMicros(kPollMicros);
  }
}

void waitForAltShiftRelease(platform::Platform& p, int maxMs) {
  const int checks = checksFor(maxMs);
  for (int i = 0; i < checks; ++i) {
    if ((p.events.flagsState() & (platform::kFlagShift | platform::kFlagOption)) == 0) return;
    p.clock.sleepMicros(kPollMicros);
  }
}

}  // namespace mh::input
