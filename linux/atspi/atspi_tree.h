// Walking AT-SPI objects: children, states, applications by process, the
// active window and the focused object inside it.
#pragma once

#include <atspi/atspi.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "linux/atspi/gobject_ptr.h"
#include "platform/accessibility.h"

namespace mh::atspi {

using Accessible = GObjectPtr<AtspiAccessible>;

// Children in order; missing ones are left out. Sets *error on a failed read.
std::vector<Accessible> childrenOf(AtspiAccessible* parent, platform::AxError* error);

bool hasState(AtspiAccessible* accessible, AtspiStateType state);

// Whether an object is the desktop, an application or anything else: asked
// once and kept on libatspi's own object for it, since no object turns into
// or out of either (other roles may change while an object lives). Not kept
// when the role cannot be read.
enum class ObjectKind { kDesktop, kApplication, kOther };
ObjectKind kindOf(AtspiAccessible* accessible);

// One call the application itself must answer, so a stopped or vanished
// application shows before a walk pays the timeout at every step; success
// for any answer.
platform::AxError checkAnswers(AtspiAccessible* accessible);

// The bus's application object for a process; empty when the process is not
// on the bus.
Accessible applicationForPid(platform::Pid pid);

// The pid of the application that owns the active top-level window.
std::optional<platform::Pid> activeApplicationPid();

// Each application on the bus with the names of its top-level windows
// (their titles), skipping applications that do not answer.
struct ApplicationWindows {
  platform::Pid pid = 0;
  std::vector<std::string> titles;
};
std::vector<ApplicationWindows> applicationWindows();

// The application's active top-level window, else its first one.
Accessible focusedWindowOf(AtspiAccessible* application, platform::AxError* error);

// The object each application was last found typing into, asked first the
// next time: its states are one call, where a walk over a toolkit without
// collections (Qt) costs a round trip per object.
class FocusMemory {
 public:
  struct Found {
    Accessible window;  // the active top-level it was found in
    Accessible object;
  };
  Found recall(platform::Pid pid) const;
  void keep(platform::Pid pid, Found found);

 private:
  static constexpr size_t kMaxApplications = 64;
  std::map<platform::Pid, Found> found_;
};

// The object the user types into in the application's active window (else
// in any of its windows): among those in the focused state (one collection
// query, or a bounded walk where the toolkit has no collections), the
// deepest holding text, else the caret holder below. With a memory, the
// object found last time while its window is still the active one and it is
// still focused, showing and holding text (a toolkit may keep an object
// focused in a window the user has left).
Accessible focusedObjectOf(AtspiAccessible* application, platform::AxError* error,
                           FocusMemory* memory = nullptr);

}  // namespace mh::atspi
