// Command intake: the stdin reader, the queue it shares with the main thread,
// and the drain that dispatches queued commands there one at a time.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "channel/output.h"
#include "platform/clock.h"

namespace mh::channel {

// No verb takes more tokens than this (the verb and four arguments): a
// line's further tokens are never kept, so that a queued line costs at most
// about its own length, however many spaces it holds.
inline constexpr size_t kKeptTokens = 5;

struct QueuedCommand {
  std::string verb;  // first token, upper-cased
  // The first kKeptTokens tokens, the first as typed; a verb's Base64 text
  // with bytes beyond ASCII, which cannot decode, as "!".
  std::vector<std::string> parts;
  bool isPoll = false;    // PEEK or RECT
  std::string lastToken;  // a poll's last token: its id should it be dropped
};

// While this many commands wait, or they cost this many bytes (tokens and
// their keeping), the reader stops reading: the pipe then pushes back on the
// host instead of the queue growing without bound. A command alone in the
// queue is always taken, however large.
inline constexpr size_t kMaxQueuedCommands = 4096;
inline constexpr size_t kMaxQueuedBytes = size_t{16} << 20;

class CommandQueue {
 public:
  using Dispatch = std::function<void(const QueuedCommand&)>;
  using Exit = std::function<void(int status)>;

  // Commands are dispatched on mainRunLoop, one at a time; EXIT and the end of
  // input call exit instead (EXIT on the main thread, the end on the reader's).
  CommandQueue(Output& output, platform::RunLoop& mainRunLoop, Dispatch dispatch, Exit exit);

  // Reads lines until end of input (then calls exit(0)) or EXIT.
  void runStdinReader(std::FILE* input);
  // Handles one request line, as the reader does. False once EXIT was read.
  bool intakeLine(std::string_view rawLine);
  // Main thread: dispatches what waits.
  void drain();
  // True while a drain is scheduled or running.
  bool drainPending();

 private:
  void enqueue(QueuedCommand command);
  QueuedCommand dequeueFront();
  bool hasRoom() const;
  bool halfDrained() const;
  std::vector<QueuedCommand> takePolls();
  void requestDrain();
  void emitSkippedPoll(const QueuedCommand& command);

  Output& output_;
  platform::RunLoop& mainRunLoop_;
  const Dispatch dispatch_;  // main thread only
  const Exit exit_;

  std::mutex lock_;
  std::deque<QueuedCommand> queue_;
  size_t queuedBytes_ = 0;  // what queue_ costs
  size_t queuedPolls_ = 0;  // polls in queue_
  bool drainScheduled_ = false;
  bool readerWaiting_ = false;
  std::condition_variable queueSpace_;  // signalled when a waiting reader may go on
};

}  // namespace mh::channel
