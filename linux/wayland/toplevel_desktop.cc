#include "linux/wayland/toplevel_desktop.h"

namespace mh::wayland {

ToplevelDesktop::ToplevelDesktop(std::shared_ptr<ForeignToplevels> toplevels, OwnerOf ownerOf)
    : toplevels_(std::move(toplevels)), ownerOf_(std::move(ownerOf)) {}

std::optional<std::vector<ToplevelView>> ToplevelDesktop::views() {
  auto toplevels = toplevels_ ? toplevels_->list() : std::nullopt;
  if (!toplevels) return std::nullopt;
  const auto now = std::chrono::steady_clock::now();
  std::map<uint64_t, Owner> owners;
  OwnedToplevels owned;
  for (const Toplevel& toplevel : *toplevels) {
    const auto known = owners_.find(toplevel.id);
    if (known != owners_.end() && known->second.pid)
      owned.emplace_back(*known->second.pid, toplevel.title);
  }
  std::vector<ToplevelView> views;
  for (Toplevel& toplevel : *toplevels) {
    Owner owner;
    if (const auto known = owners_.find(toplevel.id); known != owners_.end()) owner = known->second;
    if (!owner.pid && (owner.askedAt == std::chrono::steady_clock::time_point{} ||
                       now - owner.askedAt >= kRetry)) {
      owner.pid = ownerOf_ ? ownerOf_(toplevel, owned) : std::nullopt;
      owner.askedAt = now;
      if (owner.pid) owned.emplace_back(*owner.pid, toplevel.title);
    }
    owners[toplevel.id] = owner;
    views.push_back(ToplevelView{std::move(toplevel), owner.pid});
  }
  owners_ = std::move(owners);  // the closed ones go
  return views;
}

}  // namespace mh::wayland
