// mac-helper-client: drives mac-helper (or mac-helper-sim on a scenario) as a
// host does, with commands in readable form, at a prompt or from a script.
// See docs/protocol.md and docs/control-channel.md.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "client/answer_format.h"
#include "client/command_syntax.h"
#include "client/control_client.h"
#include "client/host_client.h"

namespace {

using mh::client::ParsedCommand;

constexpr const char* kUsage =
    "usage: mac-helper-client [options]\n"
    "  --helper PATH       the helper to start (default: mac-helper beside this tool)\n"
    "  --sim SCENARIO      start mac-helper-sim on a scenario file instead\n"
    "  --sim-arg ARG       one more option for mac-helper-sim (repeatable)\n"
    "  --control SOCKET    the simulator's control socket (default with --sim: a fresh one)\n"
    "  --batch FILE        read commands from FILE (\"-\": stdin) without a prompt\n"
    "  --timeout SECONDS   how long to wait for each answer (default 10)\n"
    "  --wire              also show every line sent and received\n"
    "Commands are read at a prompt when stdin is a terminal, else as a batch.\n";

struct Options {
  std::string helper;
  std::string scenario;
  std::vector<std::string> simArgs;
  std::string control;
  std::string batch;
  double timeoutSeconds = 10;
  bool wire = false;
};

std::string toolDirectory() {
  std::vector<char> path(4096);
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return ".";
  const std::string self(path.data(), static_cast<size_t>(n));
  return self.substr(0, self.rfind('/'));
}

bool parseOptions(int argc, char** argv, Options* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const bool takesValue = name == "--helper" || name == "--sim" || name == "--sim-arg" ||
                            name == "--control" || name == "--batch" || name == "--timeout";
    if (name == "--wire") {
      options->wire = true;
      continue;
    }
    if (!takesValue) {
      *error = "unknown option " + name;
      return false;
    }
    if (i + 1 >= argc) {
      *error = name + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    if (name == "--helper") options->helper = value;
    if (name == "--sim") options->scenario = value;
    if (name == "--sim-arg") options->simArgs.push_back(value);
    if (name == "--control") options->control = value;
    if (name == "--batch") options->batch = value;
    if (name == "--timeout") {
      char* end = nullptr;
      options->timeoutSeconds = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || !(options->timeoutSeconds > 0) ||
          options->timeoutSeconds > 3600) {
        *error = "--timeout needs a number of seconds between 0 and 3600";
        return false;
      }
    }
  }
  if (!options->helper.empty() && !options->scenario.empty()) {
    *error = "--helper and --sim exclude each other";
    return false;
  }
  if (!options->simArgs.empty() && options->scenario.empty()) {
    *error = "--sim-arg needs --sim";
    return false;
  }
  return true;
}

struct SocketFile {
  std::string path;
  ~SocketFile() {
    if (!path.empty()) unlink(path.c_str());
  }
};

class Session {
 public:
  Session(const Options& options, mh::client::HostClient& host, mh::client::ControlClient* control)
      : options_(options),
        host_(host),
        control_(control),
        timeout_(static_cast<int64_t>(options.timeoutSeconds * 1000)) {}

  // False once the helper is gone (EXIT, or its output ended).
  bool run(const std::string& line) {
    ParsedCommand command;
    std::string error;
    if (!mh::client::parseCommand(line, &command, &error)) return refuse(error);
    switch (command.kind) {
      case ParsedCommand::Kind::kNothing:
        return true;
      case ParsedCommand::Kind::kHelp:
        std::cout << mh::client::commandHelp() << std::flush;
        return true;
      case ParsedCommand::Kind::kControl:
        return sendControl(command.text);
      case ParsedCommand::Kind::kRaw:
        wire(">", command.text);
        host_.sendRaw(command.text);
        return report(host_.next(timeout_), "raw line");
      case ParsedCommand::Kind::kRequest:
        break;
    }
    if (command.request.verb == "EXIT") {
      wire(">", mh::client::requestLine(command.request, ""));
      host_.send(command.request);
      return false;
    }
    const std::string id = host_.send(command.request);
    wire(">", mh::client::requestLine(command.request, id));
    return report(host_.wait(id, timeout_), "#" + id + " " + command.request.verb);
  }

  bool failed() const { return failed_; }

 private:
  bool refuse(const std::string& error) {
    std::cerr << "refused: " << error << "\n";
    failed_ = true;
    return true;
  }

  bool sendControl(const std::string& json) {
    if (!control_) return refuse("no control channel (start the simulator with --sim)");
    wire("control>", json);
    const auto reply = control_->callRaw(json, timeout_);
    if (!reply.body.is_null()) {
      std::cout << "control "
                << reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n"
                << std::flush;
    }
    if (!reply.ok) {
      std::cerr << "control refused: " << reply.error << "\n";
      failed_ = true;
    }
    return true;
  }

  bool report(const std::optional<mh::client::Answer>& answer, const std::string& what) {
    printUnclaimed();
    if (answer) {
      print(*answer);
      return true;
    }
    if (host_.outputEnded()) {
      std::cerr << what << ": the helper's output ended\n";
      failed_ = true;
      return false;
    }
    std::cerr << what << ": no answer within " << options_.timeoutSeconds << " s\n";
    failed_ = true;
    return true;
  }

  void printUnclaimed() {
    for (const auto& line : host_.takeStray()) std::cout << "? " << line << "\n";
    for (const auto& answer : host_.takeUnclaimed()) print(answer);
  }

  void print(const mh::client::Answer& answer) {
    wire("<", answer.line);
    std::cout << mh::client::formatAnswer(answer) << "\n" << std::flush;
  }

  void wire(const char* direction, const std::string& line) {
    if (options_.wire) std::cout << direction << " " << line << "\n";
  }

  const Options& options_;
  mh::client::HostClient& host_;
  mh::client::ControlClient* control_;
  std::chrono::milliseconds timeout_;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage;
    return 0;
  }
  if (!parseOptions(argc, argv, &options, &error)) {
    std::cerr << "mac-helper-client: " << error << "\n" << kUsage;
    return 2;
  }

  const std::string dir = toolDirectory();
  SocketFile ownSocket;  // made up here, so removed here
  mh::client::HostClient::Launch launch;
  if (options.scenario.empty()) {
    launch = mh::client::HostClient::helper(dir);
    if (!options.helper.empty()) launch.program = options.helper;
  } else {
    if (options.control.empty()) {
      options.control = "/tmp/mac-helper-client-" + std::to_string(getpid()) + ".sock";
      ownSocket.path = options.control;
    }
    std::vector<std::string> simOptions = options.simArgs;
    simOptions.insert(simOptions.end(), {"--control", options.control});
    launch = mh::client::HostClient::simulator(dir, options.scenario, simOptions);
  }
  launch.captureStderr = false;  // the helper's diagnostics go straight to ours

  mh::client::HostClient host(launch);
  if (!host.running()) {
    std::cerr << "mac-helper-client: " << host.startError() << "\n";
    return 1;
  }
  const auto startup = host.readStartup(std::chrono::seconds(30));
  if (!startup) {
    std::cerr << "mac-helper-client: no READY line from " << launch.program << "\n";
    const auto status = host.closeAndWait(std::chrono::seconds(5));
    return status ? *status : 1;
  }
  for (const auto& line : host.takeStray()) std::cout << "? " << line << "\n";
  for (const auto& line : startup->lines) std::cout << line << "\n";
  std::cout << std::flush;

  std::unique_ptr<mh::client::ControlClient> control;
  if (!options.control.empty()) {
    control = std::make_unique<mh::client::ControlClient>();
    if (!control->connect(options.control, std::chrono::seconds(5))) {
      std::cerr << "mac-helper-client: cannot connect to control socket " << options.control
                << "\n";
      control.reset();
    }
  }

  std::ifstream file;
  std::istream* in = &std::cin;
  if (!options.batch.empty() && options.batch != "-") {
    file.open(options.batch);
    if (!file) {
      std::cerr << "mac-helper-client: cannot read " << options.batch << "\n";
      host.closeAndWait(std::chrono::seconds(5));
      return 1;
    }
    in = &file;
  }
  const bool prompt = options.batch.empty() && isatty(0);
  if (prompt) std::cout << "Type help for the commands; exit or end of input ends.\n";

  Session session(options, host, control.get());
  std::string line;
  bool helperAlive = true;
  while (helperAlive) {
    if (prompt) std::cout << "mh> " << std::flush;
    if (!std::getline(*in, line)) break;
    helperAlive = session.run(line);
  }
  control.reset();
  const auto status = helperAlive ? host.closeAndWait(std::chrono::seconds(10))
                                  : host.waitExit(std::chrono::seconds(10));
  if (!status) {
    std::cerr << "mac-helper-client: the helper did not exit; stopped it\n";
    return 1;
  }
  std::cout << "helper exited with status " << *status << "\n";
  return session.failed() || *status != 0 ? 1 : 0;
}
