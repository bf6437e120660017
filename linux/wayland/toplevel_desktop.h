// The windows of a wlroots compositor without sway's IPC, as the foreign
// toplevel protocol shows them, each with the process that owns it as far as
// that can be told (toplevel_owners.h). The protocol gives no frames: the
// window list has none, and accessibility's coordinates stay as the clients
// report them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "linux/wayland/foreign_toplevels.h"
#include "linux/wayland/toplevel_owners.h"
#include "platform/types.h"

namespace mh::wayland {

struct ToplevelView {
  Toplevel toplevel;
  std::optional<platform::Pid> pid;
};

class ToplevelDesktop {
 public:
  // `owned`: the other toplevels whose owners are known.
  using OwnerOf =
      std::function<std::optional<platform::Pid>(const Toplevel&, const OwnedToplevels& owned)>;
  ToplevelDesktop(std::shared_ptr<ForeignToplevels> toplevels, OwnerOf ownerOf);

  // Front to back (foreign_toplevels.h); absent when the compositor is gone.
  // From the main thread only: owners are asked over the accessibility bus.
  std::optional<std::vector<ToplevelView>> views();
  bool activate(uint64_t id) { return toplevels_->activate(id); }
  bool unminimize(uint64_t id) { return toplevels_->unminimize(id); }

 private:
  // Asking costs round trips to every application on the bus: an owner once
  // found stays, and one not found is asked again at most this often.
  static constexpr std::chrono::seconds kRetry{1};
  struct Owner {
    std::optional<platform::Pid> pid;
    std::chrono::steady_clock::time_point askedAt;
  };

  std::shared_ptr<ForeignToplevels> toplevels_;
  OwnerOf ownerOf_;
  std::map<uint64_t, Owner> owners_;
};

}  // namespace mh::wayland
