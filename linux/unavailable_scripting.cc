#include "linux/unavailable_scripting.h"

namespace mh::linux_backend {

namespace {

class FailingScript final : public platform::Script {
 public:
  platform::ScriptOutcome execute() override {
    platform::ScriptOutcome outcome;
    outcome.errorDescription = kScriptingUnavailable;
    return outcome;
  }
};

}  // namespace

std::unique_ptr<platform::Script> UnavailableScripting::create(const std::string&) {
  return std::make_unique<FailingScript>();
}

}  // namespace mh::linux_backend
