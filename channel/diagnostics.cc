#include "channel/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace mh::channel {

namespace {

struct DiagnosticState {
  std::mutex lock;
  DiagnosticSink sink;
};

DiagnosticState& state() {
  static auto* s = new DiagnosticState;
  return *s;
}

}  // namespace

void diagnose(std::string_view line) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  if (s.sink) {
    s.sink(line);
    return;
  }
  std::string withLf(line);
  withLf.push_back('\n');
  std::fwrite(withLf.data(), 1, withLf.size(), stderr);
  std::fflush(stderr);
}

void setDiagnosticSinkForTesting(DiagnosticSink sink) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  s.sink = std::move(sink);
}

}  // namespace mh::channel
