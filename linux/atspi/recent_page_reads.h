// The text of a page as read for the questions of one burst. Reading a page
// costs about five round trips per object (a thousand objects: most of a
// second), and the logic asks several questions of one page in a row (text,
// range and bounds; four per line of a RECT).
#pragma once

#include <atspi/atspi.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "linux/atspi/atspi_tree.h"
#include "linux/atspi/flat_text.h"
#include "platform/accessibility.h"

namespace mh::atspi {

class RecentPageReads {
 public:
  // No longer: Chromium reports no change to a page's static text (a
  // script replacing a paragraph's text node: no signal at all), so a read
  // cannot be kept until the page reports a change.
  static constexpr int kRecentMs = 200;

  RecentPageReads() = default;
  ~RecentPageReads();
  RecentPageReads(const RecentPageReads&) = delete;
  RecentPageReads& operator=(const RecentPageReads&) = delete;

  // The root's text (or the window's, when given) as read within the last
  // kRecentMs while no change was reported on the bus, else read now.
  std::shared_ptr<const FlatText> read(AtspiAccessible* root, const TextWindow* window,
                                       platform::AxError* error);
  // After any write by the helper: what it changed may be reported late or
  // never.
  void forget() { reads_.clear(); }

 private:
  struct Read {
    Accessible root;
    std::optional<std::pair<int64_t, int64_t>> window;  // of the root's own text
    std::shared_ptr<const FlatText> text;
    std::chrono::steady_clock::time_point readAt;
  };
  // A few roots: the logic climbs from the focused element through its
  // ancestors.
  static constexpr size_t kRoots = 4;

  static void onChange(AtspiEvent* event, void* self);
  void listen();

  std::vector<Read> reads_;
  AtspiEventListener* listener_ = nullptr;
};

}  // namespace mh::atspi
