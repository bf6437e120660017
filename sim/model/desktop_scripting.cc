// Apple Events scripting of the simulated desktop: a script is its source
// text; running it hands the text to each scriptable application in turn.
#include "sim/apps/desktop_script_parts.h"
#include "sim/model/desktop.h"

namespace mh::sim {

namespace {

class SimScript final : public platform::Script {
 public:
  SimScript(Desktop& desktop, std::string source) : desktop_(desktop), source_(std::move(source)) {}

  platform::ScriptOutcome execute() override {
    std::lock_guard lock(desktop_.mutex);
    desktop_.runDueActions();
    desktop_.model.office.scriptsRun.push_back(source_);
    if (auto outcome = runActivationScript(desktop_, source_)) return *outcome;
    if (auto outcome = runOfficeScript(desktop_, source_)) return *outcome;
    platform::ScriptOutcome failed;
    failed.errorDescription =
        "{NSAppleScriptErrorMessage = \"A script error occurred.\"; "
        "NSAppleScriptErrorNumber = -2741;}";
    return failed;
  }

 private:
  Desktop& desktop_;
  const std::string source_;
};

}  // namespace

std::unique_ptr<platform::Script> Desktop::create(const std::string& source) {
  std::lock_guard lock(mutex);
  runDueActions();
  if (model.office.scriptCreationFails) return nullptr;
  return std::make_unique<SimScript>(*this, source);
}

}  // namespace mh::sim
