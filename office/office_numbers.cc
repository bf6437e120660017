#include "office/office_numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <string>

namespace mh::office {

namespace {

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> asDouble(std::string_view text) {
  std::string s(text);
  std::replace(s.begin(), s.end(), ',', '.');
  // strtod would skip leading white space; a NUL ends the text it sees.
  if (s.empty() || s[0] == '\0' || std::string_view(" \t\n\v\f\r").find(s[0]) != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  const locale_t c = cLocale();
  const double value = c ? strtod_l(s.c_str(), &end, c) : strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return value;
}

std::optional<int64_t> parseDecimalInteger(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) return std::nullopt;
  // from_chars takes a minus but not a plus.
  const std::string_view number = text[0] == '+' ? digits : text;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace mh::office
