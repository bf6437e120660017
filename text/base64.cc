#include "text/base64.h"

#include <sodium.h>

#include "text/unicode.h"

namespace mh::text {

std::string b64encode(std::string_view text) {
  if (text.empty()) return {};
  const size_t size = sodium_base64_encoded_len(text.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string out(size, '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                    text.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(size - 1);  // drop the terminator
  return out;
}

namespace {

bool isBase64Character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/' || c == '=';
}

}  // namespace

bool b64decodeBytes(std::string_view encoded, std::string* bytes) {
  bytes->clear();
  if (encoded.empty()) return true;
  if (encoded.size() % 4 != 0) return false;
  // libsodium reads bytes above 0x7F as signed and takes some for letters.
  for (char c : encoded)
    if (!isBase64Character(c)) return false;
  std::string out(encoded.size() / 4 * 3, '\0');
  size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), encoded.data(),
                        encoded.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return false;
  if (end != encoded.data() + encoded.size()) return false;
  out.resize(length);
  *bytes = std::move(out);
  return true;
}

std::string b64decode(std::string_view encoded) {
  std::string bytes;
  if (!b64decodeBytes(encoded, &bytes) || !text::isValidUtf8(bytes)) return {};
  return bytes;
}

}  // namespace mh::text
