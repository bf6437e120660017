#include "channel/output.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/process.h"
#include "text/unicode.h"

namespace mh::channel {

namespace {

// Gathered answers beyond this wait for the writer: a pipe takes 64 KiB, so
// a batch this size keeps it full.
constexpr size_t kMostGatheredBytes = size_t{256} << 10;

// What would split the answer or its line, or show as a break in a host's
// text view: `;`, C0 and C1 controls, the line and paragraph separators.
bool breaksTheLine(UChar32 c) {
  return c == ';' || c < 0x20 || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

void appendField(std::string& line, std::string_view field) {
  // Texts are Base64 and numbers plain: most fields pass as they are.
  if (std::none_of(field.begin(), field.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u >= 0x80 || c == ';';
      })) {
    line.append(field);
    return;
  }
  // Names from applications: valid UTF-8, each breaking character a space.
  const std::string valid = text::sanitizeUtf8(field);
  const auto* bytes = reinterpret_cast<const uint8_t*>(valid.data());
  const auto length = static_cast<int32_t>(valid.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (breaksTheLine(c)) {
      line.push_back(' ');
    } else {
      line.append(valid, static_cast<size_t>(start), static_cast<size_t>(i - start));
    }
  }
}

template <typename Fields>
std::string buildLine(std::string_view tag, std::string_view id, const Fields& fields) {
  std::string line;
  line.reserve(tag.size() + id.size() + 2 + 16 * fields.size());
  line.append(tag).push_back(':');
  line.append(id).push_back(';');
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) line.push_back(';');
    first = false;
    appendField(line, field);
  }
  return line;
}

}  // namespace

Output::Output(Write write)
    : write_(write ? std::move(write) : Write(platform::writeStandardOutput)) {}

Output::~Output() {
  {
    std::lock_guard lock(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
}

void Output::emit(std::string_view line) {
  std::unique_lock lock(lock_);
  if (sink_) {
    std::string withLf;
    withLf.reserve(line.size() + 1);
    withLf.append(line).push_back('\n');
    sink_(withLf);
    return;
  }
  if (!answersQueued_ && idle()) return writeAtOnce(lock, line);
  changed_.wait(lock, [&] { return gathered_.size() < kMostGatheredBytes; });
  gathered_.append(line).push_back('\n');
  if (!writer_.joinable()) writer_ = std::thread([this] { runWriter(); });
  changed_.notify_all();
}

// The whole line in one unbuffered write, outside the lock: a host that
// stopped reading blocks this thread only, and an exit can still go.
void Output::writeAtOnce(std::unique_lock<std::mutex>& lock, std::string_view line) {
  writing_ = true;
  lock.unlock();
  std::string withLf;
  withLf.reserve(line.size() + 1);
  withLf.append(line).push_back('\n');
  write_(withLf);
  lock.lock();
  writing_ = false;
  ++writes_;
  changed_.notify_all();
}

void Output::runWriter() {
  platform::setCurrentThreadName("mh-answers");
  std::unique_lock lock(lock_);
  while (true) {
    changed_.wait(lock, [&] { return stopping_ || (!gathered_.empty() && !writing_); });
    if (gathered_.empty()) return;
    batch_.clear();
    batch_.swap(gathered_);
    writing_ = true;
    lock.unlock();
    write_(batch_);
    lock.lock();
    writing_ = false;
    ++writes_;
    changed_.notify_all();
  }
}

void Output::setAnswersQueued(bool queued) {
  std::lock_guard lock(lock_);
  answersQueued_ = queued;
}

bool Output::flush(std::chrono::milliseconds limit) {
  std::unique_lock lock(lock_);
  return changed_.wait_for(lock, limit, [&] { return idle(); });
}

std::string responseLine(std::string_view tag, std::string_view id,
                         std::initializer_list<std::string_view> fields) {
  return buildLine(tag, id, fields);
}

void Output::respond(std::string_view tag, std::string_view id,
                     const std::vector<std::string>& fields) {
  emit(buildLine(tag, id, fields));
}

void Output::respond(std::string_view tag, std::string_view id,
                     std::initializer_list<std::string_view> fields) {
  emit(buildLine(tag, id, fields));
}

void Output::exitAfterOutput(int status) {
  // Lines still going out are waited for while writes keep ending; one held
  // longer than this is stuck behind a full pipe and will never be finished.
  constexpr auto kStuckWrite = std::chrono::milliseconds(200);
  std::unique_lock lock(lock_);
  for (uint64_t seen = ~uint64_t{0}; !idle() && writes_ != seen;) {
    seen = writes_;
    changed_.wait_for(lock, kStuckWrite, [&] { return idle() || writes_ != seen; });
  }
  // The lock stays held: no line can start or be cut.
  lock.release();
  platform::exitProcessNow(status);
}

void Output::setSinkForTesting(Sink sink) {
  std::lock_guard lock(lock_);
  sink_ = std::move(sink);
}

}  // namespace mh::channel
