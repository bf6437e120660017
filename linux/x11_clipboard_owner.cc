#include "linux/x11_clipboard_owner.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "linux/x11_clipboard_data.h"

namespace mh::linux_backend {

namespace {

// A requestor that takes no chunk for this long has gone or given up.
constexpr auto kTransferIdle = std::chrono::seconds(5);

void writeProperty(Display* d, Window w, Atom property, Atom type, int format,
                   std::string_view bytes, int mode = PropModeReplace) {
  const int count = static_cast<int>(bytes.size() / unitBytes(format));
  if (format == 32) {
    const std::vector<long> items = unpackFormat32(bytes);
    XChangeProperty(d, w, property, type, 32, mode,
                    reinterpret_cast<const unsigned char*>(items.data()), count);
  } else if (format == 16) {
    const std::vector<short> items = unpackFormat16(bytes);
    XChangeProperty(d, w, property, type, 16, mode,
                    reinterpret_cast<const unsigned char*>(items.data()), count);
  } else {
    XChangeProperty(d, w, property, type, 8, mode,
                    reinterpret_cast<const unsigned char*>(bytes.data()), count);
  }
}

}  // namespace

std::unique_ptr<ClipboardOwner> ClipboardOwner::open(const char* displayName,
                                                     const char* selection) {
  std::unique_ptr<ClipboardOwner> owner(new ClipboardOwner(displayName, selection));
  Display* d = owner->display_.get();
  if (!d) return nullptr;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  owner->wakeRead_ = pipeEnds[0];
  owner->wakeWrite_ = pipeEnds[1];
  owner->window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const char* names[] = {
      owner->selectionName_.c_str(), "TARGETS", "TIMESTAMP", "MULTIPLE", "INCR", "ATOM_PAIR"};
  Atom atoms[std::size(names)] = {};
  XInternAtoms(d, const_cast<char**>(names), std::size(names), False, atoms);
  owner->selection_ = atoms[0];
  owner->targets_ = atoms[1];
  owner->timestamp_ = atoms[2];
  owner->multiple_ = atoms[3];
  owner->incr_ = atoms[4];
  owner->atomPair_ = atoms[5];
  const long maxUnits =
      XExtendedMaxRequestSize(d) ? XExtendedMaxRequestSize(d) : XMaxRequestSize(d);
  owner->chunk_ = chunkBytes(maxUnits);
  XFlush(d);
  owner->thread_ = std::thread([raw = owner.get()] { raw->run(); });
  return owner;
}

ClipboardOwner::ClipboardOwner(const char* displayName, const char* selection)
    : display_(displayName), selectionName_(selection) {}

ClipboardOwner::~ClipboardOwner() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake();
    thread_.join();
  }
  if (display_.get() && display_.usable() && window_) XDestroyWindow(display_.get(), window_);
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

void ClipboardOwner::wake() {
  const char byte = 1;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
}

bool ClipboardOwner::own(std::shared_ptr<const ClipboardContent> content, Time time) {
  bool owned = false;
  {
    std::lock_guard lock(mutex_);
    if (!display_.usable()) return false;
    Display* d = display_.get();
    XSetSelectionOwner(d, selection_, window_, time);
    // A round trip: the server has acted on it once this answers.
    owned = XGetSelectionOwner(d, selection_) == window_ && !display_.lost();
    if (owned) {
      content_ = std::move(content);
      ownedAt_ = time;
    } else {
      content_.reset();
    }
  }
  // The round trip may have queued events the thread's poll cannot see.
  wake();
  return owned;
}

void ClipboardOwner::release(Time time) {
  {
    std::lock_guard lock(mutex_);
    if (!display_.usable() || display_.lost()) return;
    Display* d = display_.get();
    if (XGetSelectionOwner(d, selection_) == window_) XSetSelectionOwner(d, selection_, None, time);
    XSync(d, False);
    content_.reset();
  }
  wake();
}

std::vector<Atom> ClipboardOwner::ownedTargets() {
  std::lock_guard lock(mutex_);
  std::vector<Atom> targets;
  if (!content_ || !display_.usable() || display_.lost()) return targets;
  if (XGetSelectionOwner(display_.get(), selection_) != window_) return targets;
  for (const ClipboardTarget& t : *content_) targets.push_back(t.target);
  return targets;
}

uint64_t ClipboardOwner::progress() {
  std::lock_guard lock(mutex_);
  return progress_;
}

uint64_t ClipboardOwner::deliveries() {
  std::lock_guard lock(mutex_);
  return deliveries_;
}

bool ClipboardOwner::waitForDelivery(uint64_t seen, std::chrono::milliseconds noProgress) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const uint64_t progress = progress_;
    if (progressed_.wait_for(lock, noProgress,
                             [&] { return deliveries_ > seen || progress_ != progress; })) {
      if (deliveries_ > seen) return true;
      continue;  // a chunk went: the transfer is still alive
    }
    return false;
  }
}

void ClipboardOwner::noteProgress(bool delivered) {
  ++progress_;
  if (delivered) ++deliveries_;
  progressed_.notify_all();
}

void ClipboardOwner::run() {
  for (;;) {
    int timeoutMs;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      if (!display_.usable() || display_.lost()) break;
      dropExpiredTransfers();
      // XFlush, like most Xlib calls, also reads what has arrived into
      // Xlib's queue, where poll cannot see it: nothing may come between
      // pump's last XPending, which found nothing, and the poll.
      pump();
      if (display_.lost()) break;
      timeoutMs = pollTimeoutMs();
    }
    pollfd fds[2] = {{display_.fd(), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs);
    if (ready < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) drainWakes();
  }
  // With the server gone there is nothing to serve, but the thread waits
  // for its stop: one that ended on its own would stay unjoined for as long
  // as the helper runs.
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    pollfd wake{wakeRead_, POLLIN, 0};
    if (poll(&wake, 1, -1) > 0) drainWakes();
  }
}

void ClipboardOwner::drainWakes() {
  char drain[64];
  while (read(wakeRead_, drain, sizeof drain) > 0) {
  }
}

int ClipboardOwner::pollTimeoutMs() const {
  if (transfers_.empty()) return -1;
  auto earliest = transfers_.front().deadline;
  for (const Transfer& t : transfers_) earliest = std::min(earliest, t.deadline);
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(earliest - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<int64_t>(1, left.count()));
}

void ClipboardOwner::pump() {
  Display* d = display_.get();
  while (!display_.lost() && XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    switch (event.type) {
      case SelectionRequest:
        handleRequest(event.xselectionrequest);
        break;
      case SelectionClear:
        // Only when someone else holds it now: a notice about an ownership
        // we have since taken back is stale.
        if (event.xselectionclear.selection == selection_ &&
            XGetSelectionOwner(d, selection_) != window_)
          content_.reset();
        break;
      case PropertyNotify:
        if (event.xproperty.state == PropertyDelete)
          onPropertyDeleted(event.xproperty.window, event.xproperty.atom);
        break;
      case DestroyNotify:
        dropTransfersOf(event.xdestroywindow.window);
        break;
      default:
        break;
    }
  }
}

void ClipboardOwner::handleRequest(const XSelectionRequestEvent& request) {
  Display* d = display_.get();
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = d;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = None;
  // Clients from before the property-name convention name no property.
  const Atom property = request.property == None ? request.target : request.property;
  const bool current =
      content_ && request.selection == selection_ && request.owner == window_ &&
      (request.time == CurrentTime || ownedAt_ == CurrentTime || request.time >= ownedAt_);
  if (current && serve(request.requestor, request.target, property,
                       /*allowMultiple=*/request.property != None))
    reply.property = property;
  XEvent event{};
  event.xselection = reply;
  XSendEvent(d, request.requestor, False, NoEventMask, &event);
  noteProgress(/*delivered=*/false);
}

bool ClipboardOwner::serve(Window requestor, Atom target, Atom property, bool allowMultiple) {
  Display* d = display_.get();
  if (target == targets_) {
    std::vector<long> atoms = {static_cast<long>(targets_), static_cast<long>(timestamp_),
                               static_cast<long>(multiple_)};
    for (const ClipboardTarget& t : *content_) atoms.push_back(static_cast<long>(t.target));
    XChangeProperty(d, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
    return true;
  }
  if (target == timestamp_) {
    const long time = static_cast<long>(ownedAt_);
    XChangeProperty(d, requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&time), 1);
    return true;
  }
  if (target == multiple_) return allowMultiple && serveMultiple(requestor, property);
  const auto found = std::find_if(content_->begin(), content_->end(),
                                  [&](const ClipboardTarget& t) { return t.target == target; });
  if (found == content_->end()) return false;
  if (found->bytes.size() <= chunk_) {
    writeProperty(d, requestor, property, found->type, found->format, found->bytes);
    noteProgress(/*delivered=*/true);
    return true;
  }
  // Too large for one request: announce the size, then a chunk each time
  // the requestor deletes the property.
  XSelectInput(d, requestor, PropertyChangeMask | StructureNotifyMask);
  const long size = static_cast<long>(found->bytes.size());
  XChangeProperty(d, requestor, property, incr_, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  // A new transfer into the same property replaces an unfinished one.
  std::erase_if(transfers_, [&](const Transfer& t) {
    return t.requestor == requestor && t.property == property;
  });
  transfers_.push_back(Transfer{requestor, property, found->type, found->format, content_,
                                &found->bytes, 0,
                                std::chrono::steady_clock::now() + kTransferIdle});
  return true;
}

bool ClipboardOwner::serveMultiple(Window requestor, Atom property) {
  Display* d = display_.get();
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, requestor, property, 0, 1 << 16, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success ||
      format != 32) {
    if (data) XFree(data);
    return false;
  }
  std::vector<long> pairs(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  XFree(data);
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const Atom pairTarget = static_cast<Atom>(pairs[i]);
    const Atom pairProperty = static_cast<Atom>(pairs[i + 1]);
    if (pairProperty == None || !serve(requestor, pairTarget, pairProperty, false))
      pairs[i + 1] = None;
  }
  XChangeProperty(d, requestor, property, type == None ? atomPair_ : type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(pairs.data()),
                  static_cast<int>(pairs.size()));
  return true;
}

void ClipboardOwner::onPropertyDeleted(Window requestor, Atom property) {
  const auto found = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
    return t.requestor == requestor && t.property == property;
  });
  if (found == transfers_.end()) return;
  const bool done = found->offset >= found->bytes->size();
  writeChunk(*found);
  noteProgress(/*delivered=*/done);
  if (done) {
    transfers_.erase(found);
    forgetRequestorIfIdle(requestor);
  }
}

void ClipboardOwner::writeChunk(Transfer& transfer) {
  // After the last chunk, an empty property ends the transfer.
  const size_t length = std::min(chunk_, transfer.bytes->size() - transfer.offset);
  writeProperty(display_.get(), transfer.requestor, transfer.property, transfer.type,
                transfer.format, std::string_view(*transfer.bytes).substr(transfer.offset, length));
  transfer.offset += length;
  transfer.deadline = std::chrono::steady_clock::now() + kTransferIdle;
}

void ClipboardOwner::dropTransfersOf(Window requestor) {
  std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == requestor; });
}

void ClipboardOwner::dropExpiredTransfers() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<Window> dropped;
  std::erase_if(transfers_, [&](const Transfer& t) {
    if (t.deadline > now) return false;
    dropped.push_back(t.requestor);
    return true;
  });
  for (Window w : dropped) forgetRequestorIfIdle(w);
}

void ClipboardOwner::forgetRequestorIfIdle(Window requestor) {
  const bool busy = std::any_of(transfers_.begin(), transfers_.end(),
                                [&](const Transfer& t) { return t.requestor == requestor; });
  if (!busy) XSelectInput(display_.get(), requestor, NoEventMask);
}

}  // namespace mh::linux_backend
