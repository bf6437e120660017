#include "channel/output.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/process.h"
#include "text/unicode.h"

namespace mh::channel {

namespace {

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
