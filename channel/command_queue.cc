#include "channel/command_queue.h"

#include <sys/types.h>

#include <cstdlib>

#include "channel/line_protocol.h"
#include "channel/output.h"
#include "text/unicode.h"

namespace mh::channel {

namespace {

bool isPollVerb(const std::string& verb) { return verb == "PEEK" || verb == "RECT"; }

size_t commandBytes(const QueuedCommand& command) {
  size_t bytes = command.verb.size();
  for (const auto& part : command.parts) bytes += part.size();
  return bytes;
}

void enqueue(ChannelState& s, QueuedCommand command) {
  s.queuedBytes += commandBytes(command);
  if (command.isPoll) ++s.queuedPolls;
  s.commandQueue.push_back(std::move(command));
}

QueuedCommand dequeueFront(ChannelState& s) {
  QueuedCommand command = std::move(s.commandQueue.front());
  s.commandQueue.pop_front();
  s.queuedBytes -= commandBytes(command);
  if (command.isPoll) --s.queuedPolls;
  return command;
}

bool hasRoom(const ChannelState& s) {
  return s.commandQueue.empty() ||
         (s.commandQueue.size() < kMaxQueuedCommands && s.queuedBytes < kMaxQueuedBytes);
}

// A reader that had to wait resumes only once half the queue has drained:
// waking it for every command taken would cost two thread switches per line.
bool halfDrained(const ChannelState& s) {
  return s.commandQueue.empty() ||
         (s.commandQueue.size() <= kMaxQueuedCommands / 2 && s.queuedBytes <= kMaxQueuedBytes / 2);
}

// Moves every poll out of the queue, keeping the order of the rest.
std::vector<QueuedCommand> takePolls(ChannelState& s) {
  std::deque<QueuedCommand>& queue = s.commandQueue;
  std::vector<QueuedCommand> polls;
  // Every intake calls this: scanning a long queue of non-polls each time
  // would make a pipelined flood quadratic.
  if (s.queuedPolls == 0) return polls;
  for (auto it = queue.begin(); it != queue.end();) {
    if (it->isPoll) {
      s.queuedBytes -= commandBytes(*it);
      --s.queuedPolls;
      polls.push_back(std::move(*it));
      it = queue.erase(it);
    } else {
      ++it;
    }
  }
  return polls;
}

void requestDrain(ChannelState& s) {
  s.mainRunLoop->perform(drainQueue);
  s.mainRunLoop->wakeUp();
}

}  // namespace

ChannelState& channelState() {
  static auto* s = new ChannelState;  // never destroyed: the reader may outlive main
  return *s;
}

void resetChannelState(platform::RunLoop* mainRunLoop,
                       std::function<void(const QueuedCommand&)> dispatch,
                       std::function<void(int)> exit) {
  auto& s = channelState();
  std::lock_guard lock(s.queueLock);
  s.commandQueue.clear();
  s.queuedBytes = 0;
  s.queuedPolls = 0;
  s.readerWaiting = false;
  s.drainScheduled = false;
  s.mainRunLoop = mainRunLoop;
  s.dispatch = std::move(dispatch);
  s.exit = std::move(exit);
}

void emitSkippedPoll(const QueuedCommand& command) {
  const std::string id = command.parts.empty() ? "0" : command.parts.back();
  if (command.verb == "PEEK") {
    respond("OK", id, {"", "", "", "0", "", "0"});
  } else if (command.verb == "RECT") {
    respond("RC", id, {"", "0"});
  }
}

void scheduleMainDrain() { requestDrain(channelState()); }

bool intakeLine(std::string_view rawLine) {
  auto& s = channelState();
  const std::string line = text::sanitizeUtf8(rawLine);
  std::vector<std::string> parts = tokenize(line);
  if (parts[0].empty()) return true;
  std::string verb = verbOf(parts[0]);

  if (verb == "EXIT") {
    bool drain = false;
    {
      std::lock_guard lock(s.queueLock);
      takePolls(s);  // never answered
      enqueue(s, {"EXIT", std::move(parts), false});
      drain = !s.drainScheduled;
      s.drainScheduled = true;
    }
    if (drain) requestDrain(s);
    return false;
  }

  const bool isPoll = isPollVerb(verb);
  QueuedCommand command{std::move(verb), std::move(parts), isPoll};
  std::vector<QueuedCommand> dropped;
  bool droppedNew = false;
  bool drain = false;
  {
    std::unique_lock lock(s.queueLock);
    if (!isPoll && !hasRoom(s)) {
      s.readerWaiting = true;
      s.queueSpace.wait(lock, [&] { return halfDrained(s); });
      s.readerWaiting = false;
    }
    dropped = takePolls(s);
    if (isPoll && !s.commandQueue.empty()) {
      droppedNew = true;
    } else {
      enqueue(s, std::move(command));
      if (!s.drainScheduled) {
        s.drainScheduled = true;
        drain = true;
      }
    }
  }
  for (const auto& poll : dropped) emitSkippedPoll(poll);
  if (droppedNew) {
    emitSkippedPoll(command);
  } else if (drain) {
    requestDrain(s);
  }
  return true;
}

void runStdinReader(std::FILE* input) {
  char* buffer = nullptr;
  size_t capacity = 0;
  while (true) {
    const ssize_t read = getline(&buffer, &capacity, input);
    if (read < 0) {
      std::free(buffer);
      channelState().exit(0);
      return;
    }
    std::string_view line(buffer, static_cast<size_t>(read));
    if (!line.empty() && line.back() == '\n') {
      line.remove_suffix(1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    if (!intakeLine(line)) {
      std::free(buffer);
      return;
    }
  }
}

void drainQueue() {
  auto& s = channelState();
  std::unique_lock lock(s.queueLock);
  while (!s.commandQueue.empty()) {
    QueuedCommand command = dequeueFront(s);
    if (s.readerWaiting && halfDrained(s)) s.queueSpace.notify_one();
    lock.unlock();
    s.dispatch(command);
    lock.lock();
  }
  s.drainScheduled = false;
}

}  // namespace mh::channel
