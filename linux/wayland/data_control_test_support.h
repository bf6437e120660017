// Witnesses of the seat's selection that share no code with the clipboard
// under test: wl-clipboard's wl-copy and wl-paste, and a raw data control
// client that misbehaves on purpose.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "linux/atspi/gtk_app_test_support.h"
#include "linux/wayland/data_control_pipes.h"

struct wl_seat;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_offer_v1;

namespace mh::wayland {
class WaylandDisplay;
}

namespace mh::wayland::clipboard_testing {

// Polls until `condition` holds, at most `limit`: other clients act in their
// own time.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  return atspi::testing::waitUntil(condition, limit);
}

bool haveWlClipboard();

// wl-paste's bytes of one type, exactly; absent when it finds no such type.
std::optional<std::string> pasted(const std::string& mime);
// The types wl-paste lists; empty when the selection is empty or typeless.
std::vector<std::string> pastedTypes();

// wl-copy in the foreground: it holds the selection until another replaces
// it or it is stopped.
class CopyingTool {
 public:
  CopyingTool(const std::vector<std::string>& args, const std::string& input);
  ~CopyingTool() { stop(); }
  CopyingTool(const CopyingTool&) = delete;
  CopyingTool& operator=(const CopyingTool&) = delete;
  bool started() const { return pid_ > 0; }
  bool running();
  void stop();

 private:
  pid_t pid_ = -1;
};

// A data control client of its own, dispatching only when asked to.
class RawDataControl {
 public:
  RawDataControl();
  ~RawDataControl();
  RawDataControl(const RawDataControl&) = delete;
  RawDataControl& operator=(const RawDataControl&) = delete;
  bool ok() const { return device_ != nullptr; }

  // Sets a selection of `mime` that takes every request and never answers.
  void offerSilently(const std::string& mime);
  // Asks the current selection for `mime` into a new pipe: its read end.
  UniqueFd receive(const std::string& mime);

  // Protocol events.
  void onSelection(zwlr_data_control_offer_v1* offer);
  void hold(int fd) { held_.emplace_back(fd); }

 private:
  std::unique_ptr<WaylandDisplay> display_;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_offer_v1* current_ = nullptr;
  std::vector<void*> sources_;
  std::vector<UniqueFd> held_;
};

}  // namespace mh::wayland::clipboard_testing
