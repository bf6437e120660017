// A real Chromium showing a page of the tests' own, with its accessibility
// tree on the AT-SPI bus.
#pragma once

#include <memory>
#include <string>

#include "linux/atspi/gtk_app_test_support.h"

namespace mh::atspi::testing {

// Why Chromium cannot run here, or empty when it can.
std::string chromiumMissing();

// Chromium in its own profile (private home), as one app window on a page.
std::unique_ptr<ChildApp> startChromium(const std::string& pageUrl);

}  // namespace mh::atspi::testing
