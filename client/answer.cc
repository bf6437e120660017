#include "client/answer.h"

#include <array>
#include <charconv>

#include "text/base64.h"

namespace mh::client {

namespace {

struct Shape {
  std::string_view verb;
  std::string_view tag;
  std::vector<std::string_view> names;
  bool firstIsText;  // field 1 is Base64 text
};

const std::array<Shape, 11>& shapes() {
  static const std::array<Shape, 11> table{{
      {"GET",
       "OK",
       {"text", "x", "y", "readerFlag", "token", "pid", "direct", "windowBounds"},
       true},
      {"PEEK",
       "OK",
       {"text", "x", "y", "readerFlag", "token", "pid", "direct", "windowBounds"},
       true},
      {"GETPIN",
       "OK",
       {"text", "x", "y", "readerFlag", "token", "pid", "direct", "windowBounds"},
       true},
      {"RECT", "RC", {"rects", "pid"}, false},
      {"WORD", "W", {"word", "x", "y", "length", "token", "pid"}, true},
      {"PREVWORD", "W", {"word", "x", "y", "length", "token", "pid"}, true},
      {"FG", "OK", {"pid", "token", "windowBounds"}, false},
      {"FGEXTERNAL", "F", {"pid", "token"}, false},
      {"SETSEL", "OK", {"replaced"}, false},
      {"REPLACEWORD", "OK", {"replaced"}, false},
      {"PASTEPID", "OK", {"result"}, false},
  }};
  return table;
}

const Shape* shapeOf(std::string_view verb) {
  for (const Shape& shape : shapes())
    if (shape.verb == verb) return &shape;
  return nullptr;
}

std::optional<int64_t> strictInt(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text[0] == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> Answer::get(std::string_view name) const {
  for (const auto& [key, value] : named)
    if (key == name) return value;
  return std::nullopt;
}

std::optional<int64_t> Answer::number(std::string_view name) const {
  const auto value = get(name);
  return value ? strictInt(*value) : std::nullopt;
}

std::optional<Answer> parseResponseLine(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const size_t semicolon = line.find(';', colon + 1);
  if (semicolon == std::string_view::npos) return std::nullopt;
  Answer answer;
  answer.line = std::string(line);
  answer.tag = std::string(line.substr(0, colon));
  if (answer.tag.find(' ') != std::string::npos) return std::nullopt;  // "PERMS im=..."
  answer.id = std::string(line.substr(colon + 1, semicolon - colon - 1));
  size_t start = semicolon + 1;
  while (true) {
    const size_t next = line.find(';', start);
    answer.fields.emplace_back(line.substr(start, next - start));
    if (next == std::string_view::npos) break;
    start = next + 1;
  }
  return answer;
}

void nameFields(Answer& answer, std::string_view verb) {
  answer.verb = std::string(verb);
  answer.named.clear();
  const Shape* shape = shapeOf(verb);
  for (size_t i = 0; i < answer.fields.size(); ++i) {
    const std::string& field = answer.fields[i];
    if (!shape || i >= shape->names.size()) {
      answer.named.emplace_back("field" + std::to_string(i + 1), field);
      continue;
    }
    std::string name(shape->names[i]);
    if (i == 0 && shape->firstIsText) {
      std::string bytes;
      if (!text::b64decodeBytes(field, &bytes)) {
        answer.named.emplace_back(name + "Base64", field);  // keep what cannot be read
        continue;
      }
      answer.named.emplace_back(std::move(name), std::move(bytes));
      continue;
    }
    answer.named.emplace_back(std::move(name), field);
  }
}

std::string_view answerTagOf(std::string_view verb) {
  const Shape* shape = shapeOf(verb);
  return shape ? shape->tag : std::string_view();
}

std::optional<std::vector<ScreenRect>> parseRects(std::string_view text) {
  std::vector<ScreenRect> rects;
  if (text.empty()) return rects;
  size_t start = 0;
  while (true) {
    const size_t bar = text.find('|', start);
    const std::string_view one = text.substr(start, bar - start);
    std::array<int64_t, 4> values{};
    size_t from = 0;
    for (size_t k = 0; k < 4; ++k) {
      const size_t comma = k < 3 ? one.find(',', from) : one.size();
      if (comma == std::string_view::npos) return std::nullopt;
      const auto value = strictInt(one.substr(from, comma - from));
      if (!value) return std::nullopt;
      values[k] = *value;
      from = comma + 1;
    }
    rects.push_back({values[0], values[1], values[2], values[3]});
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return rects;
}

}  // namespace mh::client
