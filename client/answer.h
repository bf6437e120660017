// Answers from the helper, as a host reads them: the response line cut into
// tag, id and fields, then named and decoded by the verb of the request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mh::client {

struct Answer {
  std::string line;                 // as it came, without LF
  std::string tag;                  // "OK", "RC", "W" or "F"
  std::string id;                   // the request id echoed back
  std::vector<std::string> fields;  // as on the wire
  std::string verb;                 // of the request answered; empty when unknown
  // Fields named after their meaning, texts decoded from Base64; extra
  // fields are named "field" plus their position from 1.
  std::vector<std::pair<std::string, std::string>> named;

  std::optional<std::string> get(std::string_view name) const;
  // A decimal field; absent when missing, empty or not a number.
  std::optional<int64_t> number(std::string_view name) const;
};

// "TAG:ID;f1;f2": absent for a line that is not framed so (a start-up line).
// A line ending in ";" after the id holds one empty field.
std::optional<Answer> parseResponseLine(std::string_view line);

// Names and decodes the fields for a verb (upper-case); an unknown verb keeps
// the fields unnamed.
void nameFields(Answer& answer, std::string_view verb);

// The tag a verb is answered with; empty for EXIT and unknown verbs.
std::string_view answerTagOf(std::string_view verb);

struct ScreenRect {
  int64_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};
// The rectangles of a RECT answer ("x,y,w,h|x,y,w,h"); absent when malformed.
std::optional<std::vector<ScreenRect>> parseRects(std::string_view text);

}  // namespace mh::client
