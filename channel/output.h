// The response writer: the only way anything reaches stdout.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mh::channel {

// tag ":" id ";" fields joined by ";"; each field with ";", CR and LF turned
// into spaces. Tag and id are written as they are.
std::string responseLine(std::string_view tag, std::string_view id,
                         std::initializer_list<std::string_view> fields);

class Output {
 public:
  // Where the bytes of whole lines go; false when they could not go.
  using Write = std::function<bool(std::string_view bytes)>;

  // Writes to stdout unless told otherwise.
  explicit Output(Write write = {});
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Writes one whole line (LF appended), atomically with respect to every
  // other line and in the order lines are emitted. A line is written at
  // once, unbuffered, unless answers are queued (below) or lines still wait.
  void emit(std::string_view line);
  // The line responseLine builds.
  void respond(std::string_view tag, std::string_view id, const std::vector<std::string>& fields);
  void respond(std::string_view tag, std::string_view id,
               std::initializer_list<std::string_view> fields);

  // While commands wait behind the one running, their answers are due back
  // to back: lines then go to a writer thread of their own, which writes
  // whatever has gathered in one go, so a pipelining host costs one write
  // per batch instead of one per answer, and no answer waits for a later
  // command to finish. Gathered lines are bounded: past the bound emit
  // waits for the writer, so a host that stops reading holds up the helper
  // instead of growing it.
  void setAnswersQueued(bool queued);

  // Waits until every line emitted so far is written, at most `limit`;
  // false when the writer is stuck (a host that stopped reading).
  bool flush(std::chrono::milliseconds limit);

  // Ends the process with the status once no line is half-written or
  // waiting, or after a short grace when a line cannot be finished: a host
  // that stopped reading leaves the writer blocked on a full pipe for good.
  // Static destructors do not run: other threads may still be using what
  // they own.
  [[noreturn]] void exitAfterOutput(int status);

  // Tests capture output here instead of stdout, one call per line, written
  // at once. The sink runs under the output lock and must not emit.
  using Sink = std::function<void(std::string_view line_with_lf)>;
  void setSinkForTesting(Sink sink);

 private:
  bool idle() const { return gathered_.empty() && !writing_; }
  void writeAtOnce(std::unique_lock<std::mutex>& lock, std::string_view line);
  void runWriter();

  const Write write_;
  std::mutex lock_;
  // Signalled when lines are gathered, a write ends, or the writer is to stop.
  std::condition_variable changed_;
  std::string gathered_;  // lines the writer thread has yet to take
  std::string batch_;     // the writer's, between batches: its capacity is kept
  bool writing_ = false;  // a line or batch is going out, outside the lock
  uint64_t writes_ = 0;   // writes ended, to tell a slow host from a stuck one
  bool answersQueued_ = false;
  bool stopping_ = false;
  std::thread writer_;  // started with the first gathered line
  Sink sink_;           // empty: write_
};

}  // namespace mh::channel
