// Apple Events scripting of the simulated desktop.
#include "sim/desktop.h"

namespace mh::sim {

std::unique_ptr<platform::Script> Desktop::create(const std::string&) { return nullptr; }

std::string describeOffice(const Model&) { return {}; }

}  // namespace mh::sim
