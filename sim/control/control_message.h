// The live control channel's messages: one JSON object per line, naming an
// operation ("op") and its arguments, answered by one JSON object per line,
// {"ok":true,...} or {"ok":false,"error":"..."}, echoing "id" when given.
// A message that is malformed in any way changes nothing. See
// docs/control-channel.md.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace mh::sim {

class Desktop;
struct Model;

// Typed reads of a message's arguments. The first problem is kept; an
// operation reads and checks everything it needs, and changes the desktop
// only when ok() still holds.
class ControlArgs {
 public:
  explicit ControlArgs(const nlohmann::json& message) : message_(message) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void fail(std::string problem);  // keeps the first
  bool has(const char* key) const { return message_.contains(key); }
  const nlohmann::json* find(const char* key) const;

  int64_t integer(const char* key, int64_t min, int64_t max);
  std::optional<int64_t> optionalInteger(const char* key, int64_t min, int64_t max);
  double number(const char* key, double min, double max);
  std::optional<double> optionalNumber(const char* key, double min, double max);
  bool boolean(const char* key);
  std::optional<bool> optionalBoolean(const char* key);
  std::string text(const char* key);
  std::optional<std::string> optionalText(const char* key);
  // One of the given words.
  std::string choice(const char* key, const std::vector<std::string>& words);
  std::optional<std::string> optionalChoice(const char* key, const std::vector<std::string>& words);
  // A process id: an integer from 1.
  platform::Pid pid(const char* key = "pid");
  std::optional<platform::Pid> optionalPid(const char* key = "pid");

 private:
  const nlohmann::json* get(const char* key);
  const nlohmann::json& message_;
  std::string error_;
};

struct ControlOp {
  std::string name;
  std::vector<std::string> keys;  // accepted besides "op" and "id"
  std::string summary;            // one line, for the "ops" listing
  // Called with the desktop's mutex held. Reads and checks its arguments,
  // calls args.fail() and returns on the first problem, and only then
  // changes the desktop and fills the reply.
  std::function<void(Desktop&, ControlArgs&, nlohmann::json& reply)> run;
  // Runs after a successful run, without the mutex: waits that let other
  // threads (the helper, its tap) use the desktop.
  std::function<void(Desktop&, nlohmann::json& reply)> afterUnlock;
};

// For operations that post events: the reply waits until the desktop's taps
// have handled them, so the helper has seen them before the next command.
void waitForTaps(Desktop& desktop, nlohmann::json& reply);

// Each domain's operations, beside its part of the desktop.
std::vector<ControlOp> stateControlOps();       // control_state.cc
std::vector<ControlOp> appsControlOps();        // control_ops_apps.cc
std::vector<ControlOp> textControlOps();        // control_ops_text.cc
std::vector<ControlOp> inputControlOps();       // control_ops_input.cc
std::vector<ControlOp> pasteboardControlOps();  // control_ops_pasteboard.cc
std::vector<ControlOp> officeControlOps();      // control_ops_office.cc
// The Word documents and PowerPoint shapes, for "state".
nlohmann::json officeStateJson(const Model& model);  // control_ops_office.cc

// Every operation, by name.
const std::vector<ControlOp>& controlOps();

// One message line in, one reply line out (without LF).
std::string handleControlMessage(Desktop& desktop, std::string_view line);

// UTF-8 text for a reply: invalid bytes become U+FFFD.
std::string replyText(std::u16string_view units);

}  // namespace mh::sim
