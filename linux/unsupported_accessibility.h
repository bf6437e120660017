// Accessibility while no accessibility service is wired in: the process is
// not trusted, and every element answers as an untrusted process's would.
#pragma once

#include "platform/accessibility.h"

namespace mh::linux_backend {

class UnsupportedAccessibility final : public platform::Accessibility {
 public:
  bool isProcessTrusted() override { return false; }
  platform::AxElement createApplication(platform::Pid pid) override;
  platform::AxElement createSystemWide() override;
  platform::AxError setMessagingTimeout(const platform::AxElement& element, float seconds) override;
  platform::AxError getPid(const platform::AxElement& element, platform::Pid* pid) override;
  platform::AxError copyAttribute(const platform::AxElement& element, std::string_view name,
                                  platform::AxValue* value) override;
  platform::AxError copyParameterizedAttribute(const platform::AxElement& element,
                                               std::string_view name,
                                               const platform::AxValue& parameter,
                                               platform::AxValue* value) override;
  platform::AxError setAttribute(const platform::AxElement& element, std::string_view name,
                                 const platform::AxValue& value) override;
};

}  // namespace mh::linux_backend
