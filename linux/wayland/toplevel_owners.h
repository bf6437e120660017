// Which process owns a toplevel, where the compositor does not say (the
// foreign toplevel protocol names none): the application on the
// accessibility bus with a window of that title, told apart by the app id
// where several have one; failing any, the only process whose command name
// is the app id (or its last part: "org.xfce.mousepad" is mousepad's). A
// process whose windows of that title all have their toplevels already is
// none of the candidates: two programs' dialogs alike are told apart once the
// first has its owner. Where that names no single process the owner is
// unknown: a wrong owner would send keys to another application. Pure rules:
// the facts come in (titles per process, the toplevels whose owners are
// known, command names, the running processes with theirs).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "linux/wayland/foreign_toplevels.h"
#include "platform/types.h"

namespace mh::wayland {

using WindowTitles = std::vector<std::pair<platform::Pid, std::vector<std::string>>>;
// The other toplevels whose owners are known: each owner with the title.
using OwnedToplevels = std::vector<std::pair<platform::Pid, std::string>>;

std::optional<platform::Pid> ownerOfToplevel(
    const Toplevel& toplevel, const WindowTitles& titles, const OwnedToplevels& owned,
    const std::function<std::optional<std::string>(platform::Pid)>& commandName,
    const std::function<std::vector<std::pair<platform::Pid, std::string>>()>& processes);

}  // namespace mh::wayland
