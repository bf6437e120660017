// The simulator's element handles and text markers. Every live handle is
// counted, so tests can show that the logic releases what it takes.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/accessibility.h"
#include "sim/model/model_ax.h"

namespace mh::sim {

class SimElementRef final : public platform::AxElementRef {
 public:
  enum class Kind { kSystemWide, kApplication, kElement };
  SimElementRef(Kind k, platform::Pid p, ElementId e) : kind(k), pid(p), element(e) { ++live_; }
  ~SimElementRef() override { --live_; }
  SimElementRef(const SimElementRef&) = delete;
  SimElementRef& operator=(const SimElementRef&) = delete;

  static int64_t liveCount() { return live_.load(); }

  const Kind kind;
  const platform::Pid pid;
  const ElementId element;            // for kElement
  std::atomic<float> timeout{-1.0f};  // negative: the default

 private:
  static inline std::atomic<int64_t> live_{0};
};

// A position in one element's text.
class SimTextMarker final : public platform::TextMarkerData {
 public:
  SimTextMarker(ElementId e, int64_t i) : element(e), index(i) {}
  const ElementId element;
  const int64_t index;  // UTF-16 units
};

platform::AxElement makeElementHandle(SimElementRef::Kind kind, platform::Pid pid,
                                      ElementId element);
// nullptr when the handle is not one of ours.
SimElementRef* simRef(const platform::AxElement& element);

}  // namespace mh::sim
