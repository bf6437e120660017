// A fresh simulated desktop in virtual time for each test, with every
// process-wide state of the logic reset and the response lines captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sim/model/desktop.h"

namespace mh::testing {

// Resets every subsystem's process-wide state (caches, sets, pins, scripts).
void resetLogicState();

class SimTest : public ::testing::Test {
 protected:
  SimTest();
  ~SimTest() override;

  platform::Platform& p() { return desktop_->platform(); }
  sim::Desktop& desktop() { return *desktop_; }
  sim::Model& model() { return desktop_->model; }

  // Response lines written so far (without LF), and diagnostics on stderr.
  std::vector<std::string> responses();
  std::string lastResponse();
  std::vector<std::string> diagnostics();

 private:
  std::unique_ptr<sim::Desktop> desktop_;
  std::mutex mutex_;
  std::vector<std::string> responses_;
  std::vector<std::string> diagnostics_;
};

}  // namespace mh::testing
