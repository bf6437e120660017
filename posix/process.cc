// POSIX implementation of the process-level calls.
#include "platform/process.h"

#include <pthread.h>
#include <unistd.h>

namespace mh::platform {

void setCurrentThreadName(const std::string& name) {
  // Linux limits thread names to 15 bytes plus the terminator.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

void exitProcessNow(int status) { _exit(status); }

}  // namespace mh::platform
