// Order statistics for noisy timings.
#pragma once

#include <vector>

namespace mh::bench {

// Nearest-rank quantile, q in [0, 1]; 0 for no samples.
double quantile(std::vector<double> samples, double q);
inline double median(const std::vector<double>& samples) { return quantile(samples, 0.5); }

}  // namespace mh::bench
