// Any scenario text: the loader refuses it with problems or gives a model,
// never both and never neither; and the helper answers its commands on any
// desktop the loader accepts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/diagnostics.h"
#include "channel/output.h"
#include "helper/dispatch.h"
#include "sim/scenario/scenario.h"
#include "state/state.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

int answers = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    mh::channel::setDiagnosticSinkForTesting([](std::string_view) {});
    return true;
  }();
  (void)once;
  auto result = mh::sim::parseScenario(std::string_view(reinterpret_cast<const char*>(data), size));
  check(result.model.has_value() == result.problems.empty());
  if (!result.model) return 0;

  mh::sim::Desktop desktop;
  mh::State s;
  s.output().setSinkForTesting([](std::string_view) { ++answers; });
  desktop.model = std::move(*result.model);
  auto& p = desktop.platform();
  const char* const lines[][3] = {
      {"PEEK", "PEEK", "1"}, {"GETPIN", "GETPIN", "2"}, {"RECT", "RECT", "0"},
      {"WORD", "WORD", "4"}, {"FG", "FG", "5"},         {"FGEXTERNAL", "FGEXTERNAL", "0"},
      {"GET", "GET", "7"},
  };
  answers = 0;
  for (const auto& line : lines) {
    mh::channel::QueuedCommand command{line[0], {line[1], line[2]}, false, {}};
    mh::helper::dispatchCommand(p, s, command);
  }
  check(answers == static_cast<int>(std::size(lines)));
  return 0;
}
