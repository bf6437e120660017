#include "text/unicode.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace mh::text {

namespace {

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString fromUtf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string utf8Of(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}

// Walks UTF-8 as ICU reads it, calling onInvalid(at, end) for each
// ill-formed subsequence (a maximal subpart, each read as one U+FFFD). ICU
// counts offsets in int32_t: a text longer than that is walked in windows,
// each stopping short of its end so that no sequence is cut.
template <typename OnInvalid>
void walkUtf8(std::string_view bytes, OnInvalid onInvalid) {
  constexpr size_t kWindow = size_t{1} << 30;
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t pos = 0;
  while (pos < n) {
    const size_t window = std::min(n - pos, kWindow);
    const uint8_t* w = s + pos;
    const auto length = static_cast<int32_t>(window);
    const int32_t stop = pos + window < n ? length - U8_MAX_LENGTH : length;
    int32_t i = 0;
    while (i < stop) {
      if (w[i] < 0x80) {
        ++i;
        continue;
      }
      const int32_t at = i;
      UChar32 c;
      U8_NEXT(w, i, length, c);
      if (c < 0) onInvalid(pos + static_cast<size_t>(at), pos + static_cast<size_t>(i));
    }
    pos += static_cast<size_t>(i);
  }
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  bool valid = true;
  walkUtf8(bytes, [&](size_t, size_t) { valid = false; });
  return valid;
}

// Straight from UTF-8 to UTF-8, sized once: through UTF-16 a line of invalid
// bytes cost five times its length at once.
std::string sanitizeUtf8(std::string_view bytes) {
  if (isAscii(bytes)) return std::string(bytes);
  size_t invalid = 0, invalidBytes = 0;
  walkUtf8(bytes, [&](size_t at, size_t end) {
    ++invalid;
    invalidBytes += end - at;
  });
  if (invalid == 0) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() - invalidBytes + invalid * kReplacement.size());
  size_t copied = 0;
  walkUtf8(bytes, [&](size_t at, size_t end) {
    out.append(bytes.substr(copied, at - copied));
    out.append(kReplacement);
    copied = end;
  });
  out.append(bytes.substr(copied));
  return out;
}

std::string toUpper(std::string_view utf8) {
  if (isAscii(utf8)) {
    std::string out(utf8);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  auto u = fromUtf8(utf8);
  u.toUpper(icu::Locale::getRoot());
  return utf8Of(u);
}

std::string toLower(std::string_view utf8) {
  if (isAscii(utf8)) {
    std::string out(utf8);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  auto u = fromUtf8(utf8);
  u.toLower(icu::Locale::getRoot());
  return utf8Of(u);
}

int64_t utf16Length(std::string_view utf8) {
  if (isAscii(utf8)) return static_cast<int64_t>(utf8.size());
  return fromUtf8(utf8).length();
}

std::string utf16Slice(std::string_view utf8, int64_t location, int64_t length) {
  auto u = fromUtf8(utf8);
  const int64_t n = u.length();
  const int64_t start = std::clamp<int64_t>(location, 0, n);
  const int64_t stop = length <= 0 ? start : (length > n - start ? n : start + length);
  return utf8Of(u.tempSubStringBetween(static_cast<int32_t>(start), static_cast<int32_t>(stop)));
}

std::u16string toUtf16(std::string_view utf8) {
  auto u = fromUtf8(utf8);
  return std::u16string(reinterpret_cast<const char16_t*>(u.getBuffer()),
                        static_cast<size_t>(u.length()));
}

std::string toUtf8(std::u16string_view utf16) {
  icu::UnicodeString u(reinterpret_cast<const UChar*>(utf16.data()),
                       static_cast<int32_t>(utf16.size()));
  return utf8Of(u);
}

std::string latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

}  // namespace mh::text
