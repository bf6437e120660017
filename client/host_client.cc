#include "client/host_client.h"

#include "channel/line_protocol.h"

namespace mh::client {

namespace {

constexpr std::string_view kPermsPrefix = "PERMS im=";
constexpr std::string_view kAfterRequestPrefix = "PERMS im-after-request=";
constexpr std::string_view kReadyPrefix = "READY ";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::chrono::milliseconds timeLeft(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                               std::chrono::steady_clock::now());
}

}  // namespace

HostClient::Launch HostClient::helper(const std::string& binDir) {
  return {binDir + "/mac-helper", {}, true};
}

HostClient::Launch HostClient::simulator(const std::string& binDir, const std::string& scenario,
                                         const std::vector<std::string>& options) {
  Launch launch{binDir + "/mac-helper-sim", options, true};
  launch.args.push_back(scenario);
  return launch;
}

HostClient::HostClient(const Launch& launch)
    : child_(launch.program, launch.args, launch.captureStderr) {}

std::optional<Startup> HostClient::readStartup(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Startup startup;
  while (true) {
    const auto left = timeLeft(deadline);
    const auto line = child_.readLine(std::max(left, std::chrono::milliseconds(0)));
    if (!line) return std::nullopt;
    if (startsWith(*line, kAfterRequestPrefix)) {
      startup.afterRequest = line->substr(kAfterRequestPrefix.size());
    } else if (startsWith(*line, kPermsPrefix)) {
      startup.inputMonitoring = line->substr(kPermsPrefix.size());
    } else if (startsWith(*line, kReadyPrefix)) {
      startup.lines.push_back(*line);
      startup.accessibilityTrusted = line->substr(kReadyPrefix.size()) == "1";
      return startup;
    } else {
      stray_.push_back(*line);
      continue;
    }
    startup.lines.push_back(*line);
  }
}

std::string HostClient::send(const Request& request) {
  std::string id;
  if (request.carriesId) {
    id = std::to_string(nextId_++);
    pending_[id] = request.verb;
  }
  child_.write(requestLine(request, id) + "\n");
  return id;
}

void HostClient::sendRaw(const std::string& line) {
  const auto tokens = channel::tokenize(line);
  const std::string verb = channel::verbOf(tokens[0]);
  // Executed, the answer carries the id token or "0"; dropped, the last token.
  pending_.try_emplace(tokens.size() > 1 ? tokens.back() : "0", verb);
  pending_.try_emplace(tokens.back(), verb);
  child_.write(line + "\n");
}

bool HostClient::readOne(std::chrono::milliseconds timeout) {
  const auto line = child_.readLine(timeout);
  if (!line) return false;
  auto answer = parseResponseLine(*line);
  if (!answer) {
    stray_.push_back(*line);
    return true;
  }
  const auto verb = pending_.find(answer->id);
  if (verb != pending_.end()) {
    nameFields(*answer, verb->second);
    pending_.erase(verb);
  } else {
    nameFields(*answer, "");
  }
  arrived_.push_back(std::move(*answer));
  return true;
}

std::optional<Answer> HostClient::wait(const std::string& id, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    for (auto it = arrived_.begin(); it != arrived_.end(); ++it) {
      if (it->id != id) continue;
      Answer answer = std::move(*it);
      arrived_.erase(it);
      return answer;
    }
    const auto left = timeLeft(deadline);
    if (left.count() < 0 || !readOne(left)) return std::nullopt;
  }
}

std::optional<Answer> HostClient::call(const Request& request, std::chrono::milliseconds timeout) {
  const std::string id = send(request);
  if (id.empty()) return std::nullopt;
  return wait(id, timeout);
}

std::optional<Answer> HostClient::next(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (arrived_.empty()) {
    const auto left = timeLeft(deadline);
    if (left.count() < 0 || !readOne(left)) return std::nullopt;
  }
  Answer answer = std::move(arrived_.front());
  arrived_.pop_front();
  return answer;
}

std::vector<Answer> HostClient::takeUnclaimed() {
  std::vector<Answer> out(std::make_move_iterator(arrived_.begin()),
                          std::make_move_iterator(arrived_.end()));
  arrived_.clear();
  return out;
}

std::vector<std::string> HostClient::takeStray() {
  std::vector<std::string> out;
  out.swap(stray_);
  return out;
}

std::optional<int> HostClient::closeAndWait(std::chrono::milliseconds timeout) {
  child_.closeInput();
  return child_.waitExit(timeout);
}

std::optional<int> HostClient::exitAndWait(std::chrono::milliseconds timeout) {
  send(exitRequest());
  return child_.waitExit(timeout);
}

}  // namespace mh::client
