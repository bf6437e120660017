// The one diagnostic stream: single lines on stderr, never on stdout.
#pragma once

#include <functional>
#include <string_view>

namespace mh::channel {

void diagnose(std::string_view line);

using DiagnosticSink = std::function<void(std::string_view line)>;
void setDiagnosticSinkForTesting(DiagnosticSink sink);

}  // namespace mh::channel
