// POSIX implementation of the process-level calls.
#include "platform/process.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace mh::platform {

void setCurrentThreadName(const std::string& name) {
  // Linux limits thread names to 15 bytes plus the terminator.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

bool writeStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

namespace {

struct ExitHooks {
  std::mutex lock;
  std::map<int, std::function<void()>> hooks;
  int next = 0;
};

ExitHooks& exitHooks() {
  static auto* hooks = new ExitHooks;  // never destroyed: used until _exit
  return *hooks;
}

}  // namespace

int addProcessExitHook(std::function<void()> hook) {
  auto& h = exitHooks();
  std::lock_guard guard(h.lock);
  h.hooks.emplace(h.next, std::move(hook));
  return h.next++;
}

void removeProcessExitHook(int token) {
  auto& h = exitHooks();
  std::lock_guard guard(h.lock);
  h.hooks.erase(token);
}

void exitProcessNow(int status) {
  std::map<int, std::function<void()>> hooks;
  {
    auto& h = exitHooks();
    std::lock_guard guard(h.lock);
    hooks.swap(h.hooks);
  }
  for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook) hook->second();
  _exit(status);
}

}  // namespace mh::platform
