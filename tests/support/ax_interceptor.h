// An accessibility service that forwards to another one, letting a test
// answer chosen calls itself: applications whose answers depend on the
// parameter in ways no scene describes (absurd line numbers, one failing
// range among many).
#pragma once

#include <functional>
#include <optional>

#include "platform/platform.h"

namespace mh::testing {

class AxInterceptor final : public platform::Accessibility {
 public:
  // Answers a parameterized read, or absent to let the inner service answer.
  using Hook = std::function<std::optional<platform::AxError>(
      const platform::AxElement& element, std::string_view name, const platform::AxValue& parameter,
      platform::AxValue* value)>;

  explicit AxInterceptor(platform::Platform& inner)
      : inner_(inner.ax),
        platform_{*this,
                  inner.windows,
                  inner.workspace,
                  inner.scripting,
                  inner.events,
                  inner.pasteboard,
                  inner.permissions,
                  inner.clock,
                  inner.mainRunLoop} {}

  platform::Platform& platform() { return platform_; }
  void onParameterized(Hook hook) { hook_ = std::move(hook); }

  bool isProcessTrusted() override { return inner_.isProcessTrusted(); }
  platform::AxElement createApplication(platform::Pid pid) override {
    return inner_.createApplication(pid);
  }
  platform::AxElement createSystemWide() override { return inner_.createSystemWide(); }
  platform::AxError setMessagingTimeout(const platform::AxElement& e, float s) override {
    return inner_.setMessagingTimeout(e, s);
  }
  platform::AxError getPid(const platform::AxElement& e, platform::Pid* pid) override {
    return inner_.getPid(e, pid);
  }
  platform::AxError copyAttribute(const platform::AxElement& e, std::string_view name,
                                  platform::AxValue* value) override {
    return inner_.copyAttribute(e, name, value);
  }
  platform::AxError copyParameterizedAttribute(const platform::AxElement& e, std::string_view name,
                                               const platform::AxValue& parameter,
                                               platform::AxValue* value) override {
    if (hook_) {
      if (auto error = hook_(e, name, parameter, value)) return *error;
    }
    return inner_.copyParameterizedAttribute(e, name, parameter, value);
  }
  platform::AxError setAttribute(const platform::AxElement& e, std::string_view name,
                                 const platform::AxValue& value) override {
    return inner_.setAttribute(e, name, value);
  }

 private:
  platform::Accessibility& inner_;
  platform::Platform platform_;
  Hook hook_;
};

}  // namespace mh::testing
