#include "sim/control/control_message.h"

#include <cmath>
#include <limits>

#include "sim/json/checked_json.h"
#include "sim/model/desktop.h"
#include "text/unicode.h"

namespace mh::sim {

using nlohmann::json;

namespace {

std::string quoted(const char* key) { return std::string("\"") + key + "\""; }

std::string listOf(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& word : words) out += (out.empty() ? "" : ", ") + ("\"" + word + "\"");
  return out;
}

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

std::string dump(const json& reply) {
  return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

void ControlArgs::fail(std::string problem) {
  if (error_.empty()) error_ = std::move(problem);
}

const json* ControlArgs::find(const char* key) const {
  const auto it = message_.find(key);
  return it == message_.end() ? nullptr : &*it;
}

const json* ControlArgs::get(const char* key) {
  const json* value = find(key);
  if (!value) fail(quoted(key) + " is missing");
  return value;
}

std::optional<int64_t> ControlArgs::optionalInteger(const char* key, int64_t min, int64_t max) {
  const json* value = find(key);
  if (!value) return std::nullopt;
  // Unsigned values beyond int64 and reals such as 1.5 are refused, not cut.
  if (value->is_number_integer() &&
      (!value->is_number_unsigned() ||
       value->get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max()))) {
    const int64_t number = value->get<int64_t>();
    if (number >= min && number <= max) return number;
  }
  fail(quoted(key) + ": expected an integer from " + std::to_string(min) + " to " +
       std::to_string(max));
  return std::nullopt;
}

int64_t ControlArgs::integer(const char* key, int64_t min, int64_t max) {
  if (!get(key)) return min;
  return optionalInteger(key, min, max).value_or(min);
}

std::optional<double> ControlArgs::optionalNumber(const char* key, double min, double max) {
  const json* value = find(key);
  if (!value) return std::nullopt;
  if (value->is_number()) {
    const double number = value->get<double>();
    if (std::isfinite(number) && number >= min && number <= max) return number;
  }
  fail(quoted(key) + ": expected a number from " + json(min).dump() + " to " + json(max).dump());
  return std::nullopt;
}

double ControlArgs::number(const char* key, double min, double max) {
  if (!get(key)) return min;
  return optionalNumber(key, min, max).value_or(min);
}

std::optional<bool> ControlArgs::optionalBoolean(const char* key) {
  const json* value = find(key);
  if (!value) return std::nullopt;
  if (value->is_boolean()) return value->get<bool>();
  fail(quoted(key) + ": expected true or false");
  return std::nullopt;
}

bool ControlArgs::boolean(const char* key) {
  if (!get(key)) return false;
  return optionalBoolean(key).value_or(false);
}

std::optional<std::string> ControlArgs::optionalText(const char* key) {
  const json* value = find(key);
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  fail(quoted(key) + ": expected a string");
  return std::nullopt;
}

std::string ControlArgs::text(const char* key) {
  if (!get(key)) return {};
  return optionalText(key).value_or("");
}

std::optional<std::string> ControlArgs::optionalChoice(const char* key,
                                                       const std::vector<std::string>& words) {
  const json* value = find(key);
  if (!value) return std::nullopt;
  if (value->is_string())
    for (const auto& word : words)
      if (*value == word) return word;
  fail(quoted(key) + ": expected one of " + listOf(words));
  return std::nullopt;
}

std::string ControlArgs::choice(const char* key, const std::vector<std::string>& words) {
  if (!get(key)) return {};
  return optionalChoice(key, words).value_or("");
}

std::optional<platform::Pid> ControlArgs::optionalPid(const char* key) {
  const auto value = optionalInteger(key, 1, std::numeric_limits<platform::Pid>::max());
  if (!value) return std::nullopt;
  return static_cast<platform::Pid>(*value);
}

platform::Pid ControlArgs::pid(const char* key) {
  if (!get(key)) return 0;
  return optionalPid(key).value_or(0);
}

const std::vector<ControlOp>& controlOps() {
  static const auto* ops = [] {
    auto* all = new std::vector<ControlOp>;
    for (auto part : {stateControlOps, appsControlOps, textControlOps, inputControlOps,
                      pasteboardControlOps, officeControlOps}) {
      auto some = part();
      all->insert(all->end(), some.begin(), some.end());
    }
    return all;
  }();
  return *ops;
}

std::string handleControlMessage(Desktop& desktop, std::string_view line) {
  CheckedJson checked = parseCheckedJson(line, /*allowComments=*/false);
  if (!checked.syntaxError.empty()) return dump(failure("not JSON: " + checked.syntaxError));
  if (!checked.value) {
    std::string problems;
    for (const auto& problem : checked.problems)
      problems += (problems.empty() ? "" : "; ") + problem;
    return dump(failure(problems));
  }
  json& message = *checked.value;
  if (!message.is_object()) return dump(failure("expected a JSON object"));
  const auto withId = [&message](json reply) {
    if (message.contains("id")) reply["id"] = message["id"];
    return dump(reply);
  };
  const auto opName = message.find("op");
  if (opName == message.end() || !opName->is_string())
    return withId(failure("\"op\" is missing or not a string"));
  const ControlOp* op = nullptr;
  for (const auto& candidate : controlOps())
    if (candidate.name == *opName) op = &candidate;
  if (!op)
    return withId(
        failure("unknown op \"" + opName->get<std::string>() + "\" (\"ops\" lists them)"));
  for (const auto& [key, value] : message.items()) {
    if (key == "op" || key == "id") continue;
    bool known = false;
    for (const auto& accepted : op->keys) known = known || accepted == key;
    if (!known)
      return withId(failure("\"" + op->name + "\" takes no \"" + key + "\"" +
                            (op->keys.empty() ? "" : " (it takes " + listOf(op->keys) + ")")));
  }
  ControlArgs args(message);
  json reply = json::object();
  {
    std::lock_guard lock(desktop.mutex);
    op->run(desktop, args, reply);
  }
  if (!args.ok()) return withId(failure(args.error()));
  if (op->afterUnlock) op->afterUnlock(desktop, reply);
  reply["ok"] = true;
  return withId(reply);
}

void waitForTaps(Desktop& desktop, json& reply) {
  if (!desktop.waitForTapsIdle()) reply["warning"] = "the event taps did not keep up";
}

std::string replyText(std::u16string_view units) { return text::toUtf8(units); }

}  // namespace mh::sim
