#include "tests/support/sim_fixture.h"

#include "apps/app_info.h"
#include "ax/elements.h"
#include "ax/pinned_selection.h"
#include "channel/diagnostics.h"
#include "channel/output.h"
#include "input/synthetic_keys.h"
#include "office/script_cache.h"
#include "tracker/typed_word_tracker.h"

namespace mh::testing {

void resetLogicState() {
  apps::resetAppInfoCache();
  ax::resetAxPidSets();
  ax::clearPinnedSelection();
  office::resetScriptCache();
  input::resetSyntheticEventSource();
  tracker::TypedWordTracker::shared().resetForTesting();
}

SimTest::SimTest() : desktop_(std::make_unique<sim::Desktop>()) {
  resetLogicState();
  channel::setOutputSinkForTesting([this](std::string_view line) {
    std::lock_guard lock(mutex_);
    responses_.emplace_back(line.substr(0, line.size() - 1));
  });
  channel::setDiagnosticSinkForTesting([this](std::string_view line) {
    std::lock_guard lock(mutex_);
    diagnostics_.emplace_back(line);
  });
}

SimTest::~SimTest() {
  channel::resetOutputSink();
  channel::setDiagnosticSinkForTesting(nullptr);
  resetLogicState();
}

std::vector<std::string> SimTest::responses() {
  std::lock_guard lock(mutex_);
  return responses_;
}

std::string SimTest::lastResponse() {
  std::lock_guard lock(mutex_);
  return responses_.empty() ? std::string() : responses_.back();
}

std::vector<std::string> SimTest::diagnostics() {
  std::lock_guard lock(mutex_);
  return diagnostics_;
}

}  // namespace mh::testing
