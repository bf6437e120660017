#include "office/current_word_result.h"

#include "text/base64.h"
#include "text/coordinates.h"
#include "text/unicode.h"

namespace mh::office {

CurrentWordResult makeCurrentWordResult(std::string_view word, std::string x, std::string y) {
  return {text::b64encode(word), std::move(x), std::move(y),
          std::to_string(text::utf16Length(word))};
}

std::optional<std::pair<std::string, std::string>> pointTexts(double x, double y) {
  const auto rx = text::roundCoordinate(x);
  const auto ry = text::roundCoordinate(y);
  if (!rx || !ry) return std::nullopt;
  return std::pair{std::to_string(*rx), std::to_string(*ry)};
}

}  // namespace mh::office
