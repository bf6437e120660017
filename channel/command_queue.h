// Command intake: the stdin reader, the queue it shares with the main thread,
// and the drain that dispatches queued commands there one at a time.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace mh::channel {

struct QueuedCommand {
  std::string verb;                // first token, upper-cased
  std::vector<std::string> parts;  // every token, the first as typed
  bool isPoll = false;             // PEEK or RECT
};

// While this many commands wait, or their tokens hold this many bytes, the
// reader stops reading: the pipe then pushes back on the host instead of the
// queue growing without bound. A command alone in the queue is always taken,
// however large.
inline constexpr size_t kMaxQueuedCommands = 4096;
inline constexpr size_t kMaxQueuedBytes = size_t{16} << 20;

struct ChannelState {
  std::mutex queueLock;
  std::deque<QueuedCommand> commandQueue;
  size_t queuedBytes = 0;  // token bytes of commandQueue
  size_t queuedPolls = 0;  // polls in commandQueue
  bool drainScheduled = false;
  bool readerWaiting = false;
  std::condition_variable queueSpace;  // signalled when a waiting reader may go on
  platform::RunLoop* mainRunLoop = nullptr;
  std::function<void(const QueuedCommand&)> dispatch;  // main thread only
  std::function<void(int)> exit;                       // end of input (reader) and EXIT (main)
};

ChannelState& channelState();
// Fresh queue state bound to a run loop, a dispatcher and an exit action.
void resetChannelState(platform::RunLoop* mainRunLoop,
                       std::function<void(const QueuedCommand&)> dispatch,
                       std::function<void(int)> exit);

// Reads lines until end of input (then calls exit(0)) or EXIT.
void runStdinReader(std::FILE* input);
// Handles one request line, as the reader does. False once EXIT was read.
bool intakeLine(std::string_view rawLine);
void emitSkippedPoll(const QueuedCommand& command);
void scheduleMainDrain();
void drainQueue();

}  // namespace mh::channel
