// The response writer: the only way anything reaches stdout.
#pragma once

#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace mh::channel {

// tag ":" id ";" fields joined by ";"; each field with ";", CR and LF turned
// into spaces. Tag and id are written as they are.
std::string responseLine(std::string_view tag, std::string_view id,
                         std::initializer_list<std::string_view> fields);

class Output {
 public:
  // Writes one whole line (LF appended) at once, unbuffered, atomically with
  // respect to every other line.
  void emit(std::string_view line);
  // The line responseLine builds.
  void respond(std::string_view tag, std::string_view id, const std::vector<std::string>& fields);
  void respond(std::string_view tag, std::string_view id,
               std::initializer_list<std::string_view> fields);

  // Ends the process with the status once no line is half-written, or at
  // once when a line cannot be finished: a host that stopped reading leaves
  // the writer blocked on a full pipe for good. Static destructors do not run:
  // other threads may still be using what they own.
  [[noreturn]] void exitAfterOutput(int status);

  // Tests capture output here instead of stdout. The sink runs under the
  // output lock and must not emit.
  using Sink = std::function<void(std::string_view line_with_lf)>;
  void setSinkForTesting(Sink sink);

 private:
  std::timed_mutex lock_;
  Sink sink_;  // empty: stdout
};

}  // namespace mh::channel
