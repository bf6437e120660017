// Real applications for the AT-SPI tests: started as children, stopped by
// pid, and waited for with bounded polls.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace mh::atspi::testing {

// Why the desktop tests cannot run here, or empty when they can.
std::string desktopMissing();
bool programInstalled(const std::string& name);
// Why the big real applications (Chromium, LibreOffice, Firefox, Qt and
// terminals) are left out: MH_REAL_APPS=0 leaves them to the suites that
// do not slow everything down (the thread sanitizer's); empty otherwise.
std::string realAppsLeftOut();

class ChildApp {
 public:
  // With a private home: settings, caches and crash-recovery data of one run
  // never reach the next (in-memory settings, fresh XDG directories).
  explicit ChildApp(const std::vector<std::string>& argv, bool privateHome = false);
  ChildApp(const ChildApp&) = delete;
  ChildApp& operator=(const ChildApp&) = delete;
  ~ChildApp();  // ends the child (continuing it first if stopped) and reaps it
  pid_t pid() const { return pid_; }
  void stop();
  void resume();

 private:
  pid_t pid_ = -1;
  std::string home_;
};

// Polls every 50 ms until done() or the limit passes; the last answer.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(15));

}  // namespace mh::atspi::testing
