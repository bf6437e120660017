// Accessibility for the span of one command. An application that lets two
// calls in a row run out their messaging timeout is asked nothing more until
// the command ends: a hung application costs a command two timeouts, not one
// per call, and the commands queued behind it are not held for seconds. One
// timeout is forgiven: an application building its tree may miss one call
// and answer the next. The next command asks again.
#pragma once

#include <utility>
#include <vector>

#include "platform/platform.h"

namespace mh::ax {

// What the current command learned of applications that time out.
struct StalledApps {
  std::vector<platform::Pid> pids;  // asked nothing more
  std::vector<std::pair<platform::Pid, int>> timeoutsInARow;
  bool contains(platform::Pid pid) const;
  void noteAnswer(platform::Pid pid, bool timedOut);
  void clear() { *this = {}; }
};

class StallGuard final : public platform::Accessibility {
 public:
  StallGuard(platform::Accessibility& ax, platform::Clock& clock, StalledApps& stalled)
      : ax_(ax), clock_(clock), stalled_(stalled) {}

  bool isProcessTrusted() override { return ax_.isProcessTrusted(); }
  platform::AxElement createApplication(platform::Pid pid) override {
    return ax_.createApplication(pid);
  }
  platform::AxElement createSystemWide() override { return ax_.createSystemWide(); }
  platform::AxError setMessagingTimeout(const platform::AxElement& element,
                                        float seconds) override {
    return ax_.setMessagingTimeout(element, seconds);
  }
  platform::AxError getPid(const platform::AxElement& element, platform::Pid* pid) override {
    return ax_.getPid(element, pid);
  }

  platform::AxError copyAttribute(const platform::AxElement& element, std::string_view name,
                                  platform::AxValue* value) override;
  platform::AxError copyParameterizedAttribute(const platform::AxElement& element,
                                               std::string_view name,
                                               const platform::AxValue& parameter,
                                               platform::AxValue* value) override;
  platform::AxError setAttribute(const platform::AxElement& element, std::string_view name,
                                 const platform::AxValue& value) override;

 private:
  template <class Call>
  platform::AxError guarded(const platform::AxElement& element, Call call);

  platform::Accessibility& ax_;
  platform::Clock& clock_;
  StalledApps& stalled_;
};

}  // namespace mh::ax
