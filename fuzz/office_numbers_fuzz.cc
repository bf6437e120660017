// The Office number readers on any text: asDouble never reads past the text
// and agrees with itself whichever decimal mark is used; integers stay in
// range; the caret geometry parser and anchor never overflow.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "office/office_numbers.h"
#include "office/word_caret_geometry.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so reading past the end is caught.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto value = mh::office::asDouble(text);
  std::string comma = text;
  for (char& c : comma)
    if (c == '.') c = ',';
  const auto commaValue = mh::office::asDouble(comma);
  check(value.has_value() == commaValue.has_value());
  if (value && !std::isnan(*value)) check(*value == *commaValue);

  if (const auto integer = mh::office::parseDecimalInteger(text))
    check(text.find_first_not_of("+-0123456789") == std::string::npos);

  if (const auto g = mh::office::parseWordCaretGeometry(text)) {
    mh::office::caretAnchorFromGeometry(*g, [] { return std::optional<double>(25.0); });
    mh::office::caretAnchorFromGeometry(*g, [] { return std::optional<double>(); });
  }
  return 0;
}
