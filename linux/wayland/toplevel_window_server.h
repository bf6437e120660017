// The window list from the foreign toplevel protocol: front to back as far
// as activations tell, each toplevel's owner where it can be told, no frames.
#pragma once

#include <memory>

#include "platform/windows.h"

namespace mh::wayland {

class ToplevelDesktop;

class ToplevelWindowServer final : public platform::WindowServer {
 public:
  explicit ToplevelWindowServer(std::shared_ptr<ToplevelDesktop> desktop)
      : desktop_(std::move(desktop)) {}
  // `relativeToWindow` is not used. On screen: every toplevel not minimized
  // (the protocol does not tell which workspace shows).
  std::optional<std::vector<platform::WindowEntry>> copyWindowList(
      uint32_t options, uint32_t relativeToWindow) override;

 private:
  std::shared_ptr<ToplevelDesktop> desktop_;
};

}  // namespace mh::wayland
