// Apple Events do not exist here: every script fails with an error, so the
// callers' other ways run.
#pragma once

#include "platform/scripting.h"

namespace mh::linux_backend {

inline constexpr const char* kScriptingUnavailable = "Apple Events scripting is not available";

class UnavailableScripting final : public platform::Scripting {
 public:
  std::unique_ptr<platform::Script> create(const std::string& source) override;
};

}  // namespace mh::linux_backend
