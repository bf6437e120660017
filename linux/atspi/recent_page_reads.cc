#include "linux/atspi/recent_page_reads.h"

#include <algorithm>

namespace mh::atspi {

namespace {

// What the toolkits report of a change to a page's text or objects
// (Chromium reports a link's new text as a new name).
constexpr const char* kChangeEvents[] = {"object:text-changed", "object:children-changed",
                                         "object:property-change:accessible-name"};

}  // namespace

RecentPageReads::~RecentPageReads() {
  if (!listener_) return;
  for (const char* type : kChangeEvents) atspi_event_listener_deregister(listener_, type, nullptr);
  g_object_unref(listener_);
}

void RecentPageReads::listen() {
  if (listener_) return;
  listener_ = atspi_event_listener_new(onChange, this, nullptr);
  for (const char* type : kChangeEvents) atspi_event_listener_register(listener_, type, nullptr);
}

// Any reported change drops every read: the signals are dispatched before
// every call, so a read is never answered from text older than the last
// change the bus brought.
void RecentPageReads::onChange(AtspiEvent* event, void* self) {
  static_cast<RecentPageReads*>(self)->forget();
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

std::shared_ptr<const FlatText> RecentPageReads::read(AtspiAccessible* object,
                                                      const TextWindow* window,
                                                      platform::AxError* error) {
  listen();
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(reads_, [&](const Read& read) {
    return now - read.readAt >= std::chrono::milliseconds(kRecentMs);
  });
  AtspiAccessible* root = window ? window->root.get() : object;
  std::optional<std::pair<int64_t, int64_t>> part;
  if (window) part.emplace(window->from, window->to);
  for (const Read& read : reads_)
    if (read.root.get() == root && read.window == part) return read.text;
  auto text = window ? FlatText::read(*window, error) : FlatText::read(root, error);
  if (!text) return nullptr;
  auto shared = std::make_shared<const FlatText>(std::move(*text));
  if (reads_.size() == kRoots) reads_.erase(reads_.begin());
  // Counted from the read's end: a big page takes longer than the window.
  reads_.push_back({Accessible::retain(root), part, shared, std::chrono::steady_clock::now()});
  return shared;
}

}  // namespace mh::atspi
