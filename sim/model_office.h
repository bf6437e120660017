// The simulated scriptable applications: Word, PowerPoint, System Events.
#pragma once

#include <string>
#include <vector>

namespace mh::sim {

struct OfficeModel {
  bool scriptCreationFails = false;
  std::vector<std::string> scriptsRun;  // every script source executed, in order
};

}  // namespace mh::sim
