// Unicode helpers over UTF-8 text: validity, case mapping, UTF-16 lengths and
// slices. Texts from other applications are measured in UTF-16 code units, as
// the protocol and the accessibility service count them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mh::text {

bool isValidUtf8(std::string_view bytes);
// Each invalid sequence becomes one U+FFFD (maximal subparts).
std::string sanitizeUtf8(std::string_view bytes);

// Full Unicode case mapping, no locale (root).
std::string toUpper(std::string_view utf8);
std::string toLower(std::string_view utf8);

int64_t utf16Length(std::string_view utf8);
// Units [location, location + length) clipped to the text. A slice that cuts
// a surrogate pair keeps the half as U+FFFD.
std::string utf16Slice(std::string_view utf8, int64_t location, int64_t length);

// ISO 8859-1 (X11's STRING, WM_CLASS) to UTF-8.
std::string latin1ToUtf8(std::string_view latin1);

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

}  // namespace mh::text
