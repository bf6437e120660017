// The simulated scriptable applications: Word, PowerPoint, System Events.
#pragma once

namespace mh::sim {

struct OfficeModel {};

}  // namespace mh::sim
