// The compiled scripts kept for the life of the helper. Main thread only.
#pragma once

#include <memory>

#include "platform/scripting.h"

namespace mh::office {

struct ScriptCache {
  std::unique_ptr<platform::Script> wordSelectionScript;
  std::unique_ptr<platform::Script> wordPrefixScript;
  std::unique_ptr<platform::Script> wordCaretGeometryScript;
  std::unique_ptr<platform::Script> pptWordScript;
};

}  // namespace mh::office
