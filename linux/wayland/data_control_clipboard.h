// The pasteboard over a wlroots seat's selection, through the data control
// protocol, which lets a client with no surface and no keyboard focus read
// and set it. The selection holds one item: its types are the offer's MIME
// types, text/plain;charset=utf-8 shown as the plain-text type. The change
// count moves with every selection the compositor reports, ours included.
// A dispatch thread on the object's own connection takes the compositor's
// events and serves what we wrote to every client that asks, until another
// selection replaces ours. Clearing sets a selection with no types rather
// than none, as on X11: the change always shows, and a clipboard manager
// that refills an emptied clipboard finds nothing to put back. Every wait
// for the compositor or another client ends after half a second without
// progress.
// Wayland names no client behind a selection: no writer pid, and no offer of
// the front application's own selection.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "linux/wayland/data_control_pipes.h"
#include "platform/pasteboard.h"

struct wl_callback;
struct wl_seat;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace mh::wayland {

class WaylandDisplay;

class DataControlClipboard final : public platform::Pasteboard {
 public:
  static constexpr std::chrono::milliseconds kNoProgress{500};
  // A read larger than this is given up as absent.
  static constexpr size_t kMaxBytes = size_t{256} << 20;

  // nullptr when the compositor offers no data control manager or no seat.
  // `noProgress` bounds every wait for the compositor or another client.
  static std::unique_ptr<DataControlClipboard> create(
      std::chrono::milliseconds noProgress = kNoProgress);
  // Whatever we still offer goes with us: the selection becomes empty.
  ~DataControlClipboard() override;
  DataControlClipboard(const DataControlClipboard&) = delete;
  DataControlClipboard& operator=(const DataControlClipboard&) = delete;

  // False once the connection to the compositor is broken; the clipboard
  // then answers as the empty one, keeping its count.
  bool connected();

  int64_t changeCount() override;
  std::optional<std::vector<std::vector<std::string>>> itemTypes() override;
  std::optional<std::string> dataForType(size_t item, const std::string& type) override;
  std::optional<std::string> plainText() override;
  int64_t clearContents() override;
  // One item on Wayland too: the types of every item are offered together,
  // the first item's data winning for a type several items hold.
  bool writeItems(const std::vector<platform::PasteboardItem>& items) override;
  std::optional<platform::Pid> writerPid() override { return std::nullopt; }

 private:
  // Another client's offer: its MIME types arrive as events.
  struct Offer {
    zwlr_data_control_offer_v1* proxy = nullptr;
    std::vector<std::string> mimes;
  };
  // (MIME type, bytes), as offered.
  using Content = std::vector<std::pair<std::string, std::string>>;
  struct Source {
    DataControlClipboard* owner = nullptr;
    zwlr_data_control_source_v1* proxy = nullptr;
    std::shared_ptr<const Content> content;
  };

  DataControlClipboard(std::unique_ptr<WaylandDisplay> display,
                       std::chrono::milliseconds noProgress);
  bool start();
  void run();
  void wake();

  // The rest with mutex_ held; those given the lock release it while they
  // wait.
  // Waits until the compositor has handled every request sent so far and
  // its answers have been dispatched.
  bool sync(std::unique_lock<std::mutex>& lock);
  bool flush();
  bool offer(std::shared_ptr<const Content> content, std::unique_lock<std::mutex>& lock);
  std::optional<std::string> read(const std::string& mime, std::unique_lock<std::mutex>& lock);
  bool currentOffers(const std::string& mime) const;
  void markLost();
  void destroyOffer(std::unique_ptr<Offer>& offer);

  // Protocol events, dispatched on the dispatch thread with mutex_ held.
  static void onDataOffer(void* data, zwlr_data_control_device_v1* device,
                          zwlr_data_control_offer_v1* offer);
  static void onSelection(void* data, zwlr_data_control_device_v1* device,
                          zwlr_data_control_offer_v1* offer);
  static void onFinished(void* data, zwlr_data_control_device_v1* device);
  static void onPrimarySelection(void* data, zwlr_data_control_device_v1* device,
                                 zwlr_data_control_offer_v1* offer);
  static void onOfferType(void* data, zwlr_data_control_offer_v1* offer, const char* mime);
  static void onSend(void* data, zwlr_data_control_source_v1* source, const char* mime, int fd);
  static void onCancelled(void* data, zwlr_data_control_source_v1* source);
  static void onSyncDone(void* data, wl_callback* callback, uint32_t serial);

  const std::chrono::milliseconds noProgress_;
  std::unique_ptr<WaylandDisplay> display_;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  UniqueFd wakeFd_;  // an eventfd in the dispatch thread's poll

  std::mutex mutex_;
  std::condition_variable dispatched_;  // after every dispatch, and when lost
  // Guarded by mutex_: every proxy, and the state below.
  zwlr_data_control_device_v1* device_ = nullptr;
  std::vector<std::unique_ptr<Offer>> introduced_;  // not yet a selection
  std::unique_ptr<Offer> current_;                  // null: empty selection
  std::vector<std::unique_ptr<Source>> sources_;    // ours, until cancelled
  std::vector<wl_callback*> syncs_;                 // answered in order
  uint64_t syncsSent_ = 0, syncsDone_ = 0;
  int64_t changeCount_ = 0;
  bool lost_ = false, stopping_ = false;
  PipeWriters writers_;

  std::thread thread_;
};

}  // namespace mh::wayland
