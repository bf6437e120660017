#include "office/word_replace.h"

#include <algorithm>

#include "apps/app_info.h"
#include "input/activation.h"
#include "office/script_run.h"
#include "office/script_texts.h"
#include "text/base64.h"
#include "text/unicode.h"

namespace mh::office {

namespace {

constexpr std::string_view kWordBundleId = "com.microsoft.Word";

// Anything else could end the script's string literal and run as script.
bool onlyBase64Alphabet(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
  });
}

bool runFresh(platform::Platform& p, const std::string& source, std::string_view failurePrefix) {
  auto script = p.scripting.create(source);
  if (!script) return false;
  const platform::ScriptOutcome outcome = runScript(*script, failurePrefix);
  return outcome.hasResult && outcome.booleanValue;
}

}  // namespace

bool replaceWordSelection(platform::Platform& p, std::string_view encodedText, platform::Pid pid) {
  if (pid <= 0) return false;
  const auto app = p.workspace.runningApplication(pid);
  if (!app || app->bundleId != kWordBundleId) return false;
  if (!input::activateTarget(p, pid)) return false;
  if (!onlyBase64Alphabet(encodedText)) return false;
  return runFresh(p, wordReplaceSelectionSource(encodedText),
                  "Word selection replacement failed: ");
}

bool replaceWordCurrentWord(platform::Platform& p, State& s, int64_t length,
                            std::string_view encodedText, platform::Pid pid) {
  if (pid <= 0 || !apps::isWord(p, s, pid) || !input::activateTarget(p, pid)) return false;
  if (!onlyBase64Alphabet(encodedText)) return false;
  const std::string encodedLower = text::b64encode(text::toLower(text::b64decode(encodedText)));
  return runFresh(
      p, wordReplaceCurrentWordSource(encodedText, encodedLower, std::max<int64_t>(length, 0)), {});
}

}  // namespace mh::office
