#include "office/script_run.h"

#include "channel/diagnostics.h"

namespace mh::office {

platform::Script* cachedScript(platform::Platform& p, std::unique_ptr<platform::Script>& slot,
                               std::string_view source) {
  if (!slot) slot = p.scripting.create(std::string(source));
  return slot.get();
}

platform::ScriptOutcome runScript(platform::Script& script, std::string_view failurePrefix) {
  platform::ScriptOutcome outcome = script.execute();
  if (!outcome.hasResult && outcome.errorDescription && !failurePrefix.empty())
    channel::diagnose(std::string(failurePrefix) + *outcome.errorDescription);
  return outcome;
}

std::optional<std::string> answerText(const platform::ScriptOutcome& outcome) {
  if (!outcome.hasResult) return std::nullopt;
  return outcome.stringValue;
}

std::vector<std::string_view> splitAnswer(std::string_view answer) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t cut = answer.find('\x1f', start);
    if (cut == std::string_view::npos) {
      pieces.push_back(answer.substr(start));
      return pieces;
    }
    pieces.push_back(answer.substr(start, cut - start));
    start = cut + 1;
  }
}

}  // namespace mh::office
