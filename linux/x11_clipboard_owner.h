// Owns a selection (CLIPBOARD, or PRIMARY for a terminal's paste) for the
// helper and answers other clients' requests for it, on a service thread
// with its own connection: other applications paste at any time, not only
// while the helper is in a call.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linux/x11_clipboard_display.h"

namespace mh::linux_backend {

// One target the owner serves: the property type and format it is written
// with, and its bytes packed as x11_clipboard_data.h describes.
struct ClipboardTarget {
  Atom target = 0;
  Atom type = 0;
  int format = 8;
  std::string bytes;
};
using ClipboardContent = std::vector<ClipboardTarget>;

class ClipboardOwner {
 public:
  // Null when no display can be opened.
  static std::unique_ptr<ClipboardOwner> open(const char* displayName,
                                              const char* selection = "CLIPBOARD");
  // Stops and joins the service thread; what it owned is gone with it.
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  // Takes CLIPBOARD as of server time `time`, serving exactly `content`
  // (and TARGETS, TIMESTAMP, MULTIPLE). False when the server did not make
  // us the owner, or is gone.
  bool own(std::shared_ptr<const ClipboardContent> content, Time time);
  // Gives the selection up, leaving it with no owner, if it is still ours.
  void release(Time time);
  // The data targets served while the selection is ours; empty otherwise.
  std::vector<Atom> ownedTargets();
  // Moves with every request answered and every chunk sent.
  uint64_t progress();

  // Data handed over in full (not TARGETS or TIMESTAMP alone): a requestor
  // has pasted. Waits for the count to pass `seen`, as long as a transfer
  // keeps moving at least every `noProgress`.
  uint64_t deliveries();
  bool waitForDelivery(uint64_t seen, std::chrono::milliseconds noProgress);

 private:
  // An INCR transfer under way: the next chunk goes when the requestor
  // deletes the property.
  struct Transfer {
    Window requestor;
    Atom property;
    Atom type;
    int format;
    std::shared_ptr<const ClipboardContent> content;  // keeps `bytes` alive
    const std::string* bytes;
    size_t offset = 0;
    std::chrono::steady_clock::time_point deadline;
  };

  ClipboardOwner(const char* displayName, const char* selection);
  void run();
  void drainWakes();  // the wake-up pipe, non-blocking
  void wake();
  // The rest run with mutex_ held.
  // Handles every event that has come; ends on an XPending that found none.
  void pump();
  void handleRequest(const XSelectionRequestEvent& request);
  bool serve(Window requestor, Atom target, Atom property, bool allowMultiple);
  void noteProgress(bool delivered);
  bool serveMultiple(Window requestor, Atom property);
  void writeChunk(Transfer& transfer);
  void onPropertyDeleted(Window requestor, Atom property);
  void dropTransfersOf(Window requestor);
  void dropExpiredTransfers();
  void forgetRequestorIfIdle(Window requestor);
  int pollTimeoutMs() const;

  ClipboardDisplay display_;
  std::string selectionName_;
  Window window_ = 0;
  Atom selection_ = 0, targets_ = 0, timestamp_ = 0, multiple_ = 0, incr_ = 0, atomPair_ = 0;
  size_t chunk_ = 4096;
  int wakeRead_ = -1, wakeWrite_ = -1;

  // Guards the display and everything below.
  std::mutex mutex_;
  std::shared_ptr<const ClipboardContent> content_;  // null while not the owner
  Time ownedAt_ = CurrentTime;
  std::vector<Transfer> transfers_;
  bool stopping_ = false;
  uint64_t deliveries_ = 0, progress_ = 0;
  std::condition_variable progressed_;

  std::thread thread_;
};

}  // namespace mh::linux_backend
