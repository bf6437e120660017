// Text to standard padded Base64 of its UTF-8 bytes, and back.
#pragma once

#include <string>
#include <string_view>

namespace mh::text {

std::string b64encode(std::string_view text);
// Empty on any failure: a character outside the alphabet, bad padding, or
// bytes that are not UTF-8. Unpadded input is refused too.
std::string b64decode(std::string_view encoded);
// Raw bytes; false when the input is not strict padded Base64.
bool b64decodeBytes(std::string_view encoded, std::string* bytes);

}  // namespace mh::text
