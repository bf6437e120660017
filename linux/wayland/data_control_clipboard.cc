#include "linux/wayland/data_control_clipboard.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>

#include "linux/wayland/data_control_types.h"
#include "linux/wayland/wayland_display.h"
#include "text/unicode.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace mh::wayland {

std::unique_ptr<DataControlClipboard> DataControlClipboard::create(
    std::chrono::milliseconds noProgress) {
  auto display = WaylandDisplay::connect();
  if (!display || !display->offers(&zwlr_data_control_manager_v1_interface) ||
      !display->offers(&wl_seat_interface))
    return nullptr;
  std::unique_ptr<DataControlClipboard> clipboard(
      new DataControlClipboard(std::move(display), noProgress));
  if (!clipboard->start()) return nullptr;
  return clipboard;
}

DataControlClipboard::DataControlClipboard(std::unique_ptr<WaylandDisplay> display,
                                           std::chrono::milliseconds noProgress)
    : noProgress_(noProgress), display_(std::move(display)) {}

bool DataControlClipboard::start() {
  static const zwlr_data_control_device_v1_listener deviceListener = {
      .data_offer = &DataControlClipboard::onDataOffer,
      .selection = &DataControlClipboard::onSelection,
      .finished = &DataControlClipboard::onFinished,
      .primary_selection = &DataControlClipboard::onPrimarySelection};
  // The seat is only named; version 1 of the manager leaves the primary
  // selection, which nothing here reads, out of the traffic.
  seat_ = static_cast<wl_seat*>(display_->bind(&wl_seat_interface, 1));
  manager_ = static_cast<zwlr_data_control_manager_v1*>(
      display_->bind(&zwlr_data_control_manager_v1_interface, 1));
  if (!seat_ || !manager_) return false;
  device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
  zwlr_data_control_device_v1_add_listener(device_, &deviceListener, this);
  // The device reports the selection it finds; that is no change.
  if (!display_->roundtrip() || lost_) return false;
  changeCount_ = 0;
  wakeFd_.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (wakeFd_.get() < 0) return false;
  thread_ = std::thread([this] { run(); });
  return true;
}

DataControlClipboard::~DataControlClipboard() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake();
    thread_.join();
  }
  std::lock_guard lock(mutex_);
  for (auto& offer : introduced_) destroyOffer(offer);
  destroyOffer(current_);
  for (auto& source : sources_) zwlr_data_control_source_v1_destroy(source->proxy);
  for (wl_callback* callback : syncs_) wl_callback_destroy(callback);
  if (device_) zwlr_data_control_device_v1_destroy(device_);
  if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
  if (!lost_) wl_display_flush(display_->display());
}

void DataControlClipboard::wake() {
  const uint64_t one = 1;
  // A counter already set is a wake-up still to be taken.
  [[maybe_unused]] const ssize_t written = write(wakeFd_.get(), &one, sizeof one);
}

void DataControlClipboard::run() {
  // A reader that closes its pipe early must not end the helper.
  blockSigpipeInThisThread();
  wl_display* d = display_->display();
  std::vector<pollfd> fds;
  for (;;) {
    int timeoutMs = -1;
    {
      std::lock_guard lock(mutex_);
      // Events already queued must be dispatched before the socket is read
      // again; our mutex keeps the other thread's requests and listeners
      // from racing them.
      while (!lost_ && wl_display_prepare_read(d) != 0) {
        if (wl_display_dispatch_pending(d) < 0) markLost();
        dispatched_.notify_all();
      }
      if (lost_) return;
      if (stopping_) {
        wl_display_cancel_read(d);
        return;
      }
      const auto now = PipeWriters::Clock::now();
      writers_.service(now);
      fds.assign({{wl_display_get_fd(d), POLLIN, 0}, {wakeFd_.get(), POLLIN, 0}});
      writers_.appendPollFds(fds);
      timeoutMs = writers_.pollTimeoutMs(now);
    }
    // Requests made while dispatching, and any a full socket held back,
    // which then go once it has room.
    if (wl_display_flush(d) < 0) {
      if (errno != EAGAIN) {
        wl_display_cancel_read(d);
        std::lock_guard lock(mutex_);
        markLost();
        return;
      }
      fds[0].events |= POLLOUT;
    }
    if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) {
      wl_display_cancel_read(d);
      std::lock_guard lock(mutex_);
      markLost();
      return;
    }
    if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
      if (wl_display_read_events(d) < 0) {
        std::lock_guard lock(mutex_);
        markLost();
        return;
      }
    } else {
      wl_display_cancel_read(d);
    }
    if (fds[1].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] const ssize_t taken = ::read(wakeFd_.get(), &count, sizeof count);
    }
  }
}

void DataControlClipboard::markLost() {
  lost_ = true;
  dispatched_.notify_all();
}

bool DataControlClipboard::connected() {
  std::lock_guard lock(mutex_);
  return !lost_;
}

bool DataControlClipboard::flush() {
  if (lost_) return false;
  if (wl_display_flush(display_->display()) >= 0) return true;
  // A full socket: the dispatch thread sends the rest once it drains.
  if (errno == EAGAIN) {
    wake();
    return true;
  }
  markLost();
  return false;
}

bool DataControlClipboard::sync(std::unique_lock<std::mutex>& lock) {
  static const wl_callback_listener listener = {.done = &DataControlClipboard::onSyncDone};
  if (lost_) return false;
  wl_callback* callback = wl_display_sync(display_->display());
  if (!callback) return false;
  wl_callback_add_listener(callback, &listener, this);
  syncs_.push_back(callback);
  const uint64_t ticket = ++syncsSent_;
  if (!flush()) return false;
  dispatched_.wait_for(lock, noProgress_, [&] { return lost_ || syncsDone_ >= ticket; });
  return !lost_ && syncsDone_ >= ticket;
}

void DataControlClipboard::onSyncDone(void* data, wl_callback* callback, uint32_t /*serial*/) {
  auto* self = static_cast<DataControlClipboard*>(data);
  std::erase(self->syncs_, callback);
  wl_callback_destroy(callback);
  ++self->syncsDone_;
}

int64_t DataControlClipboard::changeCount() {
  std::unique_lock lock(mutex_);
  sync(lock);
  return changeCount_;
}

std::optional<std::vector<std::vector<std::string>>> DataControlClipboard::itemTypes() {
  std::unique_lock lock(mutex_);
  std::vector<std::vector<std::string>> items;
  if (!sync(lock) || !current_) return items;
  std::vector<std::string> types;
  for (const std::string& mime : current_->mimes) {
    if (!isUsableMime(mime)) continue;
    std::string type = typeForMime(mime);
    if (std::find(types.begin(), types.end(), type) == types.end())
      types.push_back(std::move(type));
  }
  if (!types.empty()) items.push_back(std::move(types));
  return items;
}

bool DataControlClipboard::currentOffers(const std::string& mime) const {
  return current_ &&
         std::find(current_->mimes.begin(), current_->mimes.end(), mime) != current_->mimes.end();
}

std::optional<std::string> DataControlClipboard::dataForType(size_t item, const std::string& type) {
  if (item != 0) return std::nullopt;
  const std::string mime = mimeForType(type);
  if (!isUsableMime(mime)) return std::nullopt;
  std::unique_lock lock(mutex_);
  if (!sync(lock) || !currentOffers(mime)) return std::nullopt;
  return read(mime, lock);
}

std::optional<std::string> DataControlClipboard::plainText() {
  std::unique_lock lock(mutex_);
  if (!sync(lock) || !current_) return std::nullopt;
  const std::vector<TextForm> forms = plainTextForms(current_->mimes);
  // An empty answer is text too; an owner that does not answer is not asked
  // again in other forms.
  if (forms.empty()) return std::nullopt;
  auto text = read(forms.front().mime, lock);
  if (text && forms.front().latin1) return text::latin1ToUtf8(*text);
  return text;
}

std::optional<std::string> DataControlClipboard::read(const std::string& mime,
                                                      std::unique_lock<std::mutex>& lock) {
  UniqueFd readEnd, writeEnd;
  if (!current_ || !makePipe(readEnd, writeEnd)) return std::nullopt;
  // The request carries a copy of the write end: ours must close for the
  // end of the data to show.
  zwlr_data_control_offer_v1_receive(current_->proxy, mime.c_str(), writeEnd.get());
  writeEnd.reset();
  if (!flush()) return std::nullopt;
  // The owner may be this very object, served by the dispatch thread.
  lock.unlock();
  auto bytes = readPipe(readEnd.get(), noProgress_, kMaxBytes);
  lock.lock();
  return bytes;
}

int64_t DataControlClipboard::clearContents() {
  std::unique_lock lock(mutex_);
  offer(std::make_shared<const Content>(), lock);
  return changeCount_;
}

bool DataControlClipboard::writeItems(const std::vector<platform::PasteboardItem>& items) {
  auto content = std::make_shared<Content>();
  for (const auto& item : items) {
    for (const auto& [type, bytes] : item) {
      std::string mime = mimeForType(type);
      const bool known = std::any_of(content->begin(), content->end(),
                                     [&](const auto& entry) { return entry.first == mime; });
      if (isUsableMime(mime) && !known) content->emplace_back(std::move(mime), bytes);
    }
  }
  std::unique_lock lock(mutex_);
  return offer(std::move(content), lock);
}

bool DataControlClipboard::offer(std::shared_ptr<const Content> content,
                                 std::unique_lock<std::mutex>& lock) {
  static const zwlr_data_control_source_v1_listener listener = {
      .send = &DataControlClipboard::onSend, .cancelled = &DataControlClipboard::onCancelled};
  if (lost_ || !device_) return false;
  auto source = std::make_unique<Source>();
  source->owner = this;
  source->proxy = zwlr_data_control_manager_v1_create_data_source(manager_);
  source->content = std::move(content);
  zwlr_data_control_source_v1_add_listener(source->proxy, &listener, source.get());
  for (const auto& [mime, bytes] : *source->content)
    zwlr_data_control_source_v1_offer(source->proxy, mime.c_str());
  zwlr_data_control_device_v1_set_selection(device_, source->proxy);
  zwlr_data_control_source_v1* const proxy = source->proxy;
  sources_.push_back(std::move(source));
  // The compositor reports the new selection to every device, ours too,
  // before it answers the sync.
  if (!sync(lock)) return false;
  return std::any_of(sources_.begin(), sources_.end(),
                     [proxy](const auto& live) { return live->proxy == proxy; });
}

void DataControlClipboard::destroyOffer(std::unique_ptr<Offer>& offer) {
  if (!offer) return;
  zwlr_data_control_offer_v1_destroy(offer->proxy);
  offer.reset();
}

void DataControlClipboard::onDataOffer(void* data, zwlr_data_control_device_v1* /*device*/,
                                       zwlr_data_control_offer_v1* offer) {
  static const zwlr_data_control_offer_v1_listener listener = {
      .offer = &DataControlClipboard::onOfferType};
  auto* self = static_cast<DataControlClipboard*>(data);
  auto& introduced = self->introduced_.emplace_back(std::make_unique<Offer>());
  introduced->proxy = offer;
  zwlr_data_control_offer_v1_add_listener(offer, &listener, introduced.get());
}

void DataControlClipboard::onOfferType(void* data, zwlr_data_control_offer_v1* /*offer*/,
                                       const char* mime) {
  static_cast<Offer*>(data)->mimes.emplace_back(mime);
}

void DataControlClipboard::onSelection(void* data, zwlr_data_control_device_v1* /*device*/,
                                       zwlr_data_control_offer_v1* offer) {
  auto* self = static_cast<DataControlClipboard*>(data);
  self->destroyOffer(self->current_);
  auto found = std::find_if(self->introduced_.begin(), self->introduced_.end(),
                            [offer](const auto& o) { return o->proxy == offer; });
  if (offer && found != self->introduced_.end()) {
    self->current_ = std::move(*found);
    self->introduced_.erase(found);
  }
  ++self->changeCount_;
}

void DataControlClipboard::onPrimarySelection(void* data, zwlr_data_control_device_v1* /*device*/,
                                              zwlr_data_control_offer_v1* offer) {
  auto* self = static_cast<DataControlClipboard*>(data);
  auto found = std::find_if(self->introduced_.begin(), self->introduced_.end(),
                            [offer](const auto& o) { return o->proxy == offer; });
  if (offer && found != self->introduced_.end()) {
    self->destroyOffer(*found);
    self->introduced_.erase(found);
  }
}

void DataControlClipboard::onFinished(void* data, zwlr_data_control_device_v1* device) {
  // The seat is gone: nothing can be read or set any more.
  auto* self = static_cast<DataControlClipboard*>(data);
  zwlr_data_control_device_v1_destroy(device);
  self->device_ = nullptr;
  self->destroyOffer(self->current_);
  self->markLost();
}

void DataControlClipboard::onSend(void* data, zwlr_data_control_source_v1* /*source*/,
                                  const char* mime, int fd) {
  auto* source = static_cast<Source*>(data);
  UniqueFd pipe(fd);
  const auto& content = source->content;
  const auto entry = std::find_if(content->begin(), content->end(),
                                  [mime](const auto& e) { return e.first == mime; });
  // A type we never offered gets an empty answer at once.
  if (entry == content->end()) return;
  // The bytes live as long as the content does, and the content as long as
  // the write, even after another selection replaces ours.
  std::shared_ptr<const std::string> bytes(content, &entry->second);
  source->owner->writers_.add(std::move(pipe), std::move(bytes), PipeWriters::Clock::now());
}

void DataControlClipboard::onCancelled(void* data, zwlr_data_control_source_v1* proxy) {
  auto* source = static_cast<Source*>(data);
  zwlr_data_control_source_v1_destroy(proxy);
  std::erase_if(source->owner->sources_,
                [source](const auto& live) { return live.get() == source; });
}

}  // namespace mh::wayland
