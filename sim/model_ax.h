// The simulated accessibility trees.
#pragma once

namespace mh::sim {

struct AxModel {
  bool trusted = true;
  float defaultTimeoutSeconds = 6.0f;  // until the system-wide element sets one
};

}  // namespace mh::sim
