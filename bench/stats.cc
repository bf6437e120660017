#include "bench/stats.h"

#include <algorithm>
#include <cmath>

namespace mh::bench {

double quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(samples.size())));
  const size_t index = std::min(samples.size() - 1, rank == 0 ? 0 : rank - 1);
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index),
                   samples.end());
  return samples[index];
}

}  // namespace mh::bench
