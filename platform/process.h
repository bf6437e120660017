// Process-level calls the logic needs: naming threads and ending the process
// without running static destructors.
#pragma once

#include <string>

namespace mh::platform {

void setCurrentThreadName(const std::string& name);
// Ends the process at once with the status; stdout must already be flushed.
[[noreturn]] void exitProcessNow(int status);

}  // namespace mh::platform
