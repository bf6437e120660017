#include "channel/line_protocol.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "text/unicode.h"

namespace mh::channel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Signed decimal with an optional leading sign; the digits must fill the rest.
template <typename T>
std::optional<T> parseSigned(std::string_view token) {
  if (token.empty()) return std::nullopt;
  std::string_view body = token;
  size_t digitsAt = 0;
  if (body[0] == '+') {
    body.remove_prefix(1);
  } else if (body[0] == '-') {
    digitsAt = 1;  // from_chars reads the minus itself
  }
  if (body.size() <= digitsAt || !isDigit(body[digitsAt])) return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string> tokenize(std::string_view line) {
  std::vector<std::string> tokens;
  // Sized once: growing it token by token costs more than the split itself.
  tokens.reserve(static_cast<size_t>(std::count(line.begin(), line.end(), ' ')) + 1);
  size_t start = 0;
  while (true) {
    const size_t space = line.find(' ', start);
    if (space == std::string_view::npos) {
      tokens.emplace_back(line.substr(start));
      return tokens;
    }
    tokens.emplace_back(line.substr(start, space - start));
    start = space + 1;
  }
}

std::string verbOf(std::string_view token) { return text::toUpper(token); }

int64_t parseNumberToken(std::string_view token) { return parseSigned<int64_t>(token).value_or(0); }

std::optional<platform::Pid> parsePidToken(std::string_view token) {
  return parseSigned<platform::Pid>(token);
}

std::optional<platform::Pid> parseTargetPidToken(std::string_view token) {
  if (token.empty()) return platform::Pid{0};
  return parsePidToken(token);
}

}  // namespace mh::channel
