#include "channel/command_queue.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdlib>

#include "channel/line_protocol.h"
#include "text/unicode.h"

namespace mh::channel {

namespace {

bool isPollVerb(const std::string& verb) { return verb == "PEEK" || verb == "RECT"; }

constexpr size_t kKeptReadBuffer = size_t{1} << 20;

size_t commandBytes(const QueuedCommand& command) {
  size_t bytes = sizeof(QueuedCommand) + command.verb.size() + command.lastToken.size();
  for (const auto& part : command.parts) bytes += sizeof(std::string) + part.size();
  return bytes;
}

// Longer than any verb: such a first token is kept only this long, enough to
// be no verb (an unknown verb is queued and answers nothing).
constexpr size_t kLongestVerbKept = 64;

// The token that carries a verb's text, in Base64; 0 for none.
size_t textTokenOf(std::string_view verb) {
  if (verb == "SETSEL") return kSetSelTextToken;
  if (verb == "REPLACEWORD") return kReplaceWordTextToken;
  if (verb == "RECT") return kRectTextToken;
  return 0;
}

// Kept for a text token with bytes beyond ASCII: it cannot be Base64, so it
// decodes as badly as the token would, while repairing a long one would
// triple it (each stray byte a three-byte U+FFFD).
constexpr std::string_view kNoBase64 = "!";

bool beyondAscii(std::string_view token) {
  return std::any_of(token.begin(), token.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The tokens a command uses, each read as UTF-8 on its own (a space is never
// part of a sequence, so this is the line's reading, cut).
QueuedCommand commandOf(std::string_view line) {
  QueuedCommand command;
  // Sized once: growing it token by token cost more than the split.
  command.parts.reserve(std::min<size_t>(
      kKeptTokens, static_cast<size_t>(std::count(line.begin(), line.end(), ' ')) + 1));
  size_t start = 0;
  bool lastAsTyped = true;  // parts.back() reads as the last token
  size_t textToken = 0;
  std::string_view last;
  while (true) {
    const size_t space = line.find(' ', start);
    last = line.substr(start, space == std::string_view::npos ? space : space - start);
    const size_t index = command.parts.size();
    if (index == 0) {
      command.parts.push_back(text::sanitizeUtf8(last.substr(0, kLongestVerbKept)));
      command.verb = verbOf(command.parts[0]);
      textToken = textTokenOf(command.verb);
    } else if (index < kKeptTokens) {
      const bool noBase64 = index == textToken && beyondAscii(last);
      command.parts.push_back(noBase64 ? std::string(kNoBase64) : text::sanitizeUtf8(last));
      lastAsTyped = !noBase64;
    } else {
      lastAsTyped = false;
    }
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  command.isPoll = isPollVerb(command.verb);
  if (command.isPoll)
    command.lastToken = lastAsTyped ? command.parts.back() : text::sanitizeUtf8(last);
  return command;
}

}  // namespace

CommandQueue::CommandQueue(Output& output, platform::RunLoop& mainRunLoop, Dispatch dispatch,
                           Exit exit)
    : output_(output),
      mainRunLoop_(mainRunLoop),
      dispatch_(std::move(dispatch)),
      exit_(std::move(exit)) {}

void CommandQueue::enqueue(QueuedCommand command) {
  queuedBytes_ += commandBytes(command);
  if (command.isPoll) ++queuedPolls_;
  queue_.push_back(std::move(command));
}

QueuedCommand CommandQueue::dequeueFront() {
  QueuedCommand command = std::move(queue_.front());
  queue_.pop_front();
  queuedBytes_ -= commandBytes(command);
  if (command.isPoll) --queuedPolls_;
  return command;
}

bool CommandQueue::hasRoom() const {
  return queue_.empty() || (queue_.size() < kMaxQueuedCommands && queuedBytes_ < kMaxQueuedBytes);
}

// A reader that had to wait resumes only once half the queue has drained:
// waking it for every command taken would cost two thread switches per line.
bool CommandQueue::halfDrained() const {
  return queue_.empty() ||
         (queue_.size() <= kMaxQueuedCommands / 2 && queuedBytes_ <= kMaxQueuedBytes / 2);
}

// Moves every poll out of the queue, keeping the order of the rest.
std::vector<QueuedCommand> CommandQueue::takePolls() {
  std::vector<QueuedCommand> polls;
  // Every intake calls this: scanning a long queue of non-polls each time
  // would make a pipelined flood quadratic.
  if (queuedPolls_ == 0) return polls;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->isPoll) {
      queuedBytes_ -= commandBytes(*it);
      --queuedPolls_;
      polls.push_back(std::move(*it));
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  return polls;
}

void CommandQueue::requestDrain() {
  mainRunLoop_.perform([this] { drain(); });
  mainRunLoop_.wakeUp();
}

void CommandQueue::emitSkippedPoll(const QueuedCommand& command) {
  const std::string& id = command.lastToken;
  if (command.verb == "PEEK") {
    output_.respond("OK", id, {"", "", "", "0", "", "0"});
  } else if (command.verb == "RECT") {
    output_.respond("RC", id, {"", "0"});
  }
}

bool CommandQueue::intakeLine(std::string_view rawLine) {
  QueuedCommand command = commandOf(rawLine);
  if (command.parts[0].empty()) return true;

  if (command.verb == "EXIT") {
    bool drain = false;
    {
      std::lock_guard lock(lock_);
      takePolls();  // never answered
      enqueue(std::move(command));
      drain = !drainScheduled_;
      drainScheduled_ = true;
    }
    if (drain) requestDrain();
    return false;
  }

  const bool isPoll = command.isPoll;
  std::vector<QueuedCommand> dropped;
  bool droppedNew = false;
  bool drain = false;
  {
    std::unique_lock lock(lock_);
    if (!isPoll && !hasRoom()) {
      readerWaiting_ = true;
      queueSpace_.wait(lock, [&] { return halfDrained(); });
      readerWaiting_ = false;
    }
    dropped = takePolls();
    if (isPoll && !queue_.empty()) {
      droppedNew = true;
    } else {
      enqueue(std::move(command));
      if (!drainScheduled_) {
        drainScheduled_ = true;
        drain = true;
      }
    }
  }
  for (const auto& poll : dropped) emitSkippedPoll(poll);
  if (droppedNew) {
    emitSkippedPoll(command);
  } else if (drain) {
    requestDrain();
  }
  return true;
}

void CommandQueue::runStdinReader(std::FILE* input) {
  char* buffer = nullptr;
  size_t capacity = 0;
  while (true) {
    const ssize_t read = getline(&buffer, &capacity, input);
    if (read < 0) {
      std::free(buffer);
      exit_(0);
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
    // One huge line must not hold its memory for the rest of the session.
    if (capacity > kKeptReadBuffer) {
      std::free(buffer);
      buffer = nullptr;
      capacity = 0;
    }
  }
}

void CommandQueue::drain() {
  std::unique_lock lock(lock_);
  bool answersQueued = false;
  while (!queue_.empty()) {
    QueuedCommand command = dequeueFront();
    if (readerWaiting_ && halfDrained()) queueSpace_.notify_one();
    // Answers due back to back go out in batches (see Output).
    const bool more = !queue_.empty();
    lock.unlock();
    if (more != answersQueued) output_.setAnswersQueued(answersQueued = more);
    if (command.verb == "EXIT") {
      exit_(0);
    } else {
      dispatch_(command);
    }
    lock.lock();
  }
  drainScheduled_ = false;
  lock.unlock();
  if (answersQueued) output_.setAnswersQueued(false);
}

bool CommandQueue::drainPending() {
  std::lock_guard lock(lock_);
  return drainScheduled_;
}

}  // namespace mh::channel
