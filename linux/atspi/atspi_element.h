// Element handles over AT-SPI objects.
#pragma once

#include <atspi/atspi.h>

#include <optional>

#include "linux/atspi/flat_text.h"
#include "linux/atspi/gobject_ptr.h"
#include "platform/accessibility.h"

namespace mh::atspi {

class AtspiElementRef : public platform::AxElementRef {
 public:
  enum class Kind { kSystemWide, kApplication, kElement };

  AtspiElementRef(Kind of, platform::Pid process, GObjectPtr<AtspiAccessible> object)
      : kind(of), pid(process), accessible(std::move(object)) {}

  const Kind kind;
  // Known for applications made from a pid; read on demand for the others.
  platform::Pid pid;
  // An application made from a pid finds its object on first use: the
  // process may join the bus after the handle was made.
  GObjectPtr<AtspiAccessible> accessible;
  float timeoutSeconds = 0;  // 0: the default
  // The part of its text that questions about it read, for an object that
  // embeds others and was found as the focused one (selection_window.h):
  // the handle keeps that part for its life, so the offsets it answers
  // stay the same for every question asked of it.
  std::optional<TextWindow> window;
  const TextWindow* textWindow() const { return window ? &*window : nullptr; }
};

AtspiElementRef* atspiRef(const platform::AxElement& element);

// A handle for an object the bus handed over; applications become
// application handles, as the system's own would be.
platform::AxElement makeElement(GObjectPtr<AtspiAccessible> accessible);
platform::AxElement makeApplicationElement(platform::Pid pid,
                                           GObjectPtr<AtspiAccessible> accessible = {});

}  // namespace mh::atspi
