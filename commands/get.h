// GET, PEEK and GETPIN: the selected text of the front application.
#pragma once

#include <string>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::commands {

void handleGet(platform::Platform& p, State& s, const std::string& id, bool allowClipboard,
               bool shouldPin = false);
void respondSelection(platform::Platform& p, State& s, const std::string& id,
                      const std::string& text, const platform::AxElement& element,
                      const std::string& token, platform::Pid pid, bool shouldPin,
                      bool includeBounds);

}  // namespace mh::commands
