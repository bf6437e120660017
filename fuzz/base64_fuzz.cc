// b64decode accepts only what b64encode could have written: whatever it
// decodes is UTF-8 and encodes back to the same text; any UTF-8 text round
// trips.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/base64.h"
#include "text/unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string decoded = mh::text::b64decode(input);
  if (!decoded.empty()) {
    if (!mh::text::isValidUtf8(decoded)) std::abort();
    if (mh::text::b64encode(decoded) != input) std::abort();
  }
  const std::string text = mh::text::sanitizeUtf8(input);
  if (mh::text::b64decode(mh::text::b64encode(text)) != text) std::abort();
  return 0;
}
