// A fresh simulated desktop in virtual time for each test, with a fresh
// helper state beside it and the response lines captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sim/model/desktop.h"
#include "state/state.h"

namespace mh::testing {

class SimTest : public ::testing::Test {
 protected:
  SimTest();
  ~SimTest() override;

  platform::Platform& p() { return desktop_->platform(); }
  State& s() { return *state_; }
  sim::Desktop& desktop() { return *desktop_; }
  sim::Model& model() { return desktop_->model; }

  // Replaces the helper state with a new one, as a helper started afresh has
  // (caches, pin, scripts, tag, tracker); its answers are captured too.
  void freshState();

  // Response lines written so far (without LF), and diagnostics on stderr.
  std::vector<std::string> responses();
  std::string lastResponse();
  std::vector<std::string> diagnostics();

 private:
  std::mutex mutex_;
  std::vector<std::string> responses_;
  std::vector<std::string> diagnostics_;
  // The state outlives the desktop: the tracker waits for its tap thread,
  // which ends when the desktop does.
  std::vector<std::unique_ptr<State>> retired_;
  std::unique_ptr<State> state_;
  std::unique_ptr<sim::Desktop> desktop_;
};

}  // namespace mh::testing
