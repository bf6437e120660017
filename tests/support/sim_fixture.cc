#include "tests/support/sim_fixture.h"

#include "channel/diagnostics.h"
#include "channel/output.h"

namespace mh::testing {

SimTest::SimTest() : desktop_(std::make_unique<sim::Desktop>()) {
  freshState();
  channel::setDiagnosticSinkForTesting([this](std::string_view line) {
    std::lock_guard lock(mutex_);
    diagnostics_.emplace_back(line);
  });
}

SimTest::~SimTest() {
  channel::setDiagnosticSinkForTesting(nullptr);
  desktop_.reset();
}

void SimTest::freshState() {
  // The old state goes with the fixture: a tracker it started waits for its
  // tap thread, which ends only with the desktop.
  if (state_) retired_.push_back(std::move(state_));
  state_ = std::make_unique<State>();
  state_->output().setSinkForTesting([this](std::string_view line) {
    std::lock_guard lock(mutex_);
    responses_.emplace_back(line.substr(0, line.size() - 1));
  });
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
