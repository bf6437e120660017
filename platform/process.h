// Process-level calls the logic needs: naming threads and ending the process
// without running static destructors.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mh::platform {

void setCurrentThreadName(const std::string& name);
// Writes all bytes to standard output, unbuffered (no stream lock that an
// exit could wait on); false when the output is gone.
bool writeStandardOutput(std::string_view bytes);
// Ends the process at once with the status.
[[noreturn]] void exitProcessNow(int status);

// Work that must not outlive the process (a device added to a display
// server, say): exitProcessNow runs each hook still registered, newest first.
// Returns a token for removeProcessExitHook.
int addProcessExitHook(std::function<void()> hook);
void removeProcessExitHook(int token);

}  // namespace mh::platform
