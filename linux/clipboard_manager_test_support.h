// A clipboard manager as desktops run one (the freedesktop ClipboardManager
// convention): it owns CLIPBOARD_MANAGER, and when a client that owns the
// clipboard asks it to SAVE_TARGETS, it reads the listed targets from that
// client, takes the clipboard itself and answers.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "linux/x11_clipboard.h"

namespace mh::linux_backend::testing {

class ClipboardManager {
 public:
  ClipboardManager();  // connected() says whether it took CLIPBOARD_MANAGER
  ~ClipboardManager();
  ClipboardManager(const ClipboardManager&) = delete;
  ClipboardManager& operator=(const ClipboardManager&) = delete;

  bool connected() const { return running_; }
  int saves() const { return saves_; }

 private:
  void run();

  void* display_ = nullptr;  // Xlib's Display
  unsigned long window_ = 0;
  std::unique_ptr<X11Clipboard> keeper_;  // holds what was saved
  std::atomic<bool> stop_{false};
  std::atomic<int> saves_{0};
  bool running_ = false;
  std::thread thread_;
};

}  // namespace mh::linux_backend::testing
