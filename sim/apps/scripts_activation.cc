// Activation scripts understood by the simulated desktop, recognised by exact
// text: "tell application id" with an AppleScript string literal, and System
// Events' "set frontmost" for a unix id. An application that ignores the path
// stays where it is and the script still succeeds, as the real ones do.
#include <charconv>
#include <string_view>

#include "sim/apps/app_activation.h"
#include "sim/apps/desktop_script_parts.h"
#include "sim/model/desktop.h"

namespace mh::sim {

namespace {

constexpr std::string_view kBundlePrefix = "tell application id \"";
constexpr std::string_view kBundleSuffix = "\" to activate";
constexpr std::string_view kPidPrefix =
    "tell application \"System Events\" to set frontmost of (first process whose unix id is ";
constexpr std::string_view kPidSuffix = ") to true";

platform::ScriptOutcome scriptError(const std::string& message, int number) {
  platform::ScriptOutcome failed;
  failed.errorDescription = "{NSAppleScriptErrorMessage = \"" + message +
                            "\"; NSAppleScriptErrorNumber = " + std::to_string(number) + ";}";
  return failed;
}

std::optional<std::string_view> between(std::string_view source, std::string_view prefix,
                                        std::string_view suffix) {
  if (source.size() < prefix.size() + suffix.size() || !source.starts_with(prefix) ||
      !source.ends_with(suffix))
    return std::nullopt;
  return source.substr(prefix.size(), source.size() - prefix.size() - suffix.size());
}

// The body of an AppleScript string literal; absent when it is not one (a
// bare quote or a dangling backslash).
std::optional<std::string> unescapeLiteral(std::string_view body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '"') return std::nullopt;
    if (body[i] != '\\') {
      out += body[i];
      continue;
    }
    if (++i == body.size()) return std::nullopt;
    switch (body[i]) {
      case '\\':
      case '"':
        out += body[i];
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

std::optional<platform::Pid> runningPidWithBundleId(const AppsModel& apps, const std::string& id) {
  for (const auto& [pid, app] : apps.apps)
    if (!app.terminated && app.bundleId == id) return pid;
  return std::nullopt;
}

std::optional<platform::ScriptOutcome> runBundleScript(Desktop& desktop, std::string_view body) {
  const auto bundleId = unescapeLiteral(body);
  if (!bundleId) return std::nullopt;
  // The simulator launches nothing: an application that is not running
  // cannot be found.
  const auto pid = runningPidWithBundleId(desktop.model.apps, *bundleId);
  if (!pid)
    return scriptError("Can't get application id \\\"" + std::string(body) + "\\\".", -1728);
  requestActivation(desktop, *pid, ActivationPath::kBundleScript);
  return platform::ScriptOutcome{};
}

std::optional<platform::ScriptOutcome> runSystemEventsScript(Desktop& desktop,
                                                             std::string_view digits) {
  int64_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  const auto& apps = desktop.model.apps.apps;
  auto it = apps.find(static_cast<platform::Pid>(pid));
  if (pid != static_cast<platform::Pid>(pid) || it == apps.end() || it->second.terminated)
    return scriptError("System Events got an error: Can't get process 1 whose unix id = " +
                           std::string(digits) + ".",
                       -1719);
  requestActivation(desktop, it->first, ActivationPath::kSystemEventsScript);
  return platform::ScriptOutcome{};
}

}  // namespace

std::optional<platform::ScriptOutcome> runActivationScript(Desktop& desktop,
                                                           const std::string& source) {
  if (auto body = between(source, kBundlePrefix, kBundleSuffix))
    return runBundleScript(desktop, *body);
  if (auto digits = between(source, kPidPrefix, kPidSuffix))
    return runSystemEventsScript(desktop, *digits);
  return std::nullopt;
}

}  // namespace mh::sim
