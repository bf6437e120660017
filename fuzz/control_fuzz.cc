// Control-channel messages: each line gets one reply that is a JSON object
// saying ok or not, and a refused message changes nothing on the desktop.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_desktop.h"
#include "sim/control/control_message.h"

namespace {

void check(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mh::sim::Desktop desktop;
  mh::fuzz::buildScene(desktop, mh::fuzz::kEditorPid);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::string_view line : mh::fuzz::splitLines(input)) {
    const std::string before = desktop.describe();
    const std::string reply = mh::sim::handleControlMessage(desktop, line);
    const auto json = nlohmann::json::parse(reply, nullptr, false);
    check(json.is_object() && json.contains("ok") && json["ok"].is_boolean(), "reply: " + reply);
    if (!json["ok"].get<bool>())
      check(desktop.describe() == before, "refused but changed: " + std::string(line));
  }
  return 0;
}
