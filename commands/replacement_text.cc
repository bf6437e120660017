#include "commands/replacement_text.h"

#include "text/base64.h"
#include "text/unicode.h"

namespace mh::commands {

std::optional<std::string> decodeReplacementText(std::string_view encoded) {
  std::string bytes;
  if (!text::b64decodeBytes(encoded, &bytes) || !text::isValidUtf8(bytes)) return std::nullopt;
  return bytes;
}

}  // namespace mh::commands
