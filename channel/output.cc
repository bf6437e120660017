#include "channel/output.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/process.h"

namespace mh::channel {

namespace {

void appendField(std::string& line, std::string_view field) {
  // Copies runs between separators whole; a separator inside a field would
  // split the answer, so it becomes a space.
  while (!field.empty()) {
    const size_t cut = std::min(field.find_first_of(";\r\n"), field.size());
    line.append(field.substr(0, cut));
    if (cut == field.size()) return;
    line.push_back(' ');
    field.remove_prefix(cut + 1);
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

void Output::emit(std::string_view line) {
  std::string withLf;
  withLf.reserve(line.size() + 1);
  withLf.append(line).push_back('\n');
  std::lock_guard lock(lock_);
  if (sink_) {
    sink_(withLf);
    return;
  }
  // The whole line in one unbuffered write: an exit has nothing to flush and
  // no stream lock to wait on.
  platform::writeStandardOutput(withLf);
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
  // A line being written takes microseconds; one still held after this is
  // stuck behind a full pipe and will never be finished. Otherwise the lock
  // stays held: no line can start or be cut.
  constexpr auto kLineGrace = std::chrono::milliseconds(200);
  (void)lock_.try_lock_for(kLineGrace);
  platform::exitProcessNow(status);
}

void Output::setSinkForTesting(Sink sink) {
  std::lock_guard lock(lock_);
  sink_ = std::move(sink);
}

}  // namespace mh::channel
