// What the logic relies on from the platform services, written once and run
// against every backend: the simulated desktop, and real desktops where
// real applications answer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "events/event_tag.h"
#include "platform/platform.h"

namespace mh::contract {

// One desktop under test, with real or simulated applications on it.
class ContractDesktop {
 public:
  virtual ~ContractDesktop() = default;

  // Why the desktop cannot run here (no display, a program missing); empty
  // when it can.
  virtual std::string unavailable() { return {}; }
  virtual platform::Platform& platform() = 0;

  // Starts an application whose focused element is an editable single-line
  // text field holding the text, and brings it to the front. Absent when it
  // never showed that field.
  virtual std::optional<platform::Pid> openTextApp(std::string_view utf8) = 0;
  // Starts another application with a window of its own. It may come to the
  // front as it starts, as new windows do.
  virtual std::optional<platform::Pid> openOtherApp() = 0;

  // Polls until done() holds, letting the desktop move on between polls
  // (virtual time advances, or real time passes), a bounded number of times.
  virtual bool settle(const std::function<bool()>& done) = 0;

  // Services a backend does not have: their cases skip.
  virtual bool hasClipboard() = 0;
  virtual bool hasListener() = 0;
  // Where windows are on screen (a compositor may tell no one).
  virtual bool hasWindowFrames() = 0;

  // The desktop's state for failure messages, where the backend can print it.
  virtual std::string describe() { return {}; }
};

struct ContractBackend {
  const char* name;
  std::unique_ptr<ContractDesktop> (*make)();
};

inline std::ostream& operator<<(std::ostream& out, const ContractBackend& backend) {
  return out << backend.name;
}

inline std::string contractBackendName(const ::testing::TestParamInfo<ContractBackend>& info) {
  return info.param.name;
}

class PlatformContract : public ::testing::TestWithParam<ContractBackend> {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::Platform& p() { return desktop_->platform(); }
  ContractDesktop& desktop() { return *desktop_; }

  // The text application, with its focused field; fails the test when either
  // never appears.
  void openText(std::string_view utf8);

  std::unique_ptr<ContractDesktop> desktop_;
  events::EventTag tag_;  // the helper's own mark on the keys it posts
  platform::Pid pid_ = 0;
  platform::AxElement field_;
};

}  // namespace mh::contract
