#include "sim/apps/word_scripts.h"

#include <charconv>

namespace mh::sim {

namespace {

constexpr std::string_view kSelection = R"AS(tell application id "com.microsoft.Word"
    set d to character id 31
    set sel to selection
    if «class 2903» of sel is equal to «class 2905» of sel then return ""
    return («class 2903» of sel as text) & d & (content of sel as text)
end tell)AS";

constexpr std::string_view kRange1 = R"AS(tell application id "com.microsoft.Word"
    set sel to selection
    set «class 2905» of sel to )AS";

constexpr std::string_view kRange2 = R"AS(
    set «class 2903» of sel to )AS";

constexpr std::string_view kRange3 = R"AS(
    set «class 2905» of sel to )AS";

constexpr std::string_view kRange4 = R"AS(
    return («class 2903» of sel as text) & ":" & («class 2905» of sel as text)
end tell)AS";

constexpr std::string_view kPrefix = R"AS(tell application id "com.microsoft.Word"
    set sel to selection
    set caretPos to «class 2903» of sel
    set startPos to caretPos - 512
    if startPos < 0 then set startPos to 0
    set prefixRange to create range (document of sel) start startPos end caretPos
    return content of prefixRange as text
end tell)AS";

constexpr std::string_view kCaretGeometry = R"AS(tell application id "com.microsoft.Word"
    set d to character id 31
    set w to active window
    set sel to selection of w
    set textRange to text object of sel
    set ps to page setup of document of sel
    set x to get range information textRange information type horizontal position relative to page
    set y to get range information textRange information type vertical position relative to page
    set pageNumber to get range information textRange information type active end page number
    set pageCount to get range information textRange information type number of pages in document
    return (x as text) & d & (y as text) & d & (pageNumber as text) & d & (pageCount as text) & d & (page width of ps as text) & d & (page height of ps as text) & d & (left position of w as text) & d & (top of w as text) & d & (width of w as text) & d & (height of w as text) & d & (percentage of zoom of view of w as text) & d & (vertical percent scrolled of w as text)
end tell)AS";

constexpr std::string_view kReplaceHead = R"AS(use framework "Foundation"
set encodedText to ")AS";

constexpr std::string_view kReplaceSelectionTail = R"AS("
set decodedData to current application's NSData's alloc()'s initWithBase64EncodedString:encodedText options:0
if decodedData is missing value then error "Invalid replacement text"
set decodedText to current application's NSString's alloc()'s initWithData:decodedData encoding:4
if decodedText is missing value then error "Invalid UTF-8 replacement text"
set replacementText to decodedText as text
tell application id "com.microsoft.Word"
    activate
    set selectedText to content of selection
    if selectedText ends with return then
        set content of selection to replacementText & return
    else
        set content of selection to replacementText
    end if
end tell
return true)AS";

constexpr std::string_view kReplaceWordMiddle = R"AS("
set decodedData to current application's NSData's alloc()'s initWithBase64EncodedString:encodedText options:0
if decodedData is missing value then error "Invalid word text"
set decodedText to current application's NSString's alloc()'s initWithData:decodedData encoding:4
if decodedText is missing value then error "Invalid UTF-8 word text"
set replacementText to decodedText as text

set encodedLower to ")AS";

constexpr std::string_view kReplaceWordLenHead = R"AS("
set lowerData to current application's NSData's alloc()'s initWithBase64EncodedString:encodedLower options:0
set targetLowerNs to current application's NSString's alloc()'s initWithData:lowerData encoding:4

tell application id "com.microsoft.Word"
    activate
    set sel to selection
    set caretEnd to «class 2905» of sel
    set replaceLen to )AS";

constexpr std::string_view kReplaceWordTail = R"AS(
    try
        set probeStart to caretEnd - 64
        if probeStart < 0 then set probeStart to 0
        if caretEnd > probeStart then
            set probeRange to create range (document of sel) start probeStart end caretEnd
            set beforeNs to current application's NSString's stringWithString:(content of probeRange as text)
            set matchRange to beforeNs's rangeOfString:"\\S+$" options:1024
            if (matchRange's location) is not equal to (current application's NSNotFound) then
                set liveNs to beforeNs's substringWithRange:matchRange
                set liveLen to liveNs's |length|()
                set diffLen to liveLen - replaceLen
                if diffLen < 0 then set diffLen to -diffLen
                if diffLen ≤ 6 and (targetLowerNs's hasPrefix:(liveNs's lowercaseString())) as boolean then
                    set replaceLen to liveLen
                end if
            end if
        end if
    end try
    set newStart to caretEnd - replaceLen
    if newStart < 0 then set newStart to 0
    set «class 2903» of sel to newStart
    set content of sel to replacementText
    set newPos to newStart + (length of replacementText)
    set «class 2903» of sel to newPos
    set «class 2905» of sel to newPos
end tell
return true)AS";

// Reads a script from the front, piece by piece.
class Reader {
 public:
  explicit Reader(std::string_view source) : rest_(source) {}

  bool text(std::string_view expected) {
    if (!rest_.starts_with(expected)) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }

  // An integer literal, with the minus AppleScript would also accept.
  std::optional<int64_t> integer() {
    size_t length = rest_.starts_with('-') ? 1 : 0;
    while (length < rest_.size() && rest_[length] >= '0' && rest_[length] <= '9') ++length;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + length, value);
    if (error != std::errc() || end != rest_.data() + length) return std::nullopt;
    rest_.remove_prefix(length);
    return value;
  }

  // The value of a string literal whose opening quote has been read; the
  // closing quote is left for the next piece.
  std::optional<std::string> literalBody() {
    std::string value;
    for (size_t i = 0; i < rest_.size(); ++i) {
      const char c = rest_[i];
      if (c == '"') {
        rest_.remove_prefix(i);
        return value;
      }
      if (c != '\\') {
        value += c;
        continue;
      }
      if (++i == rest_.size()) return std::nullopt;
      switch (rest_[i]) {
        case '\\':
        case '"':
          value += rest_[i];
          break;
        case 'n':
          value += '\n';
          break;
        case 'r':
          value += '\r';
          break;
        case 't':
          value += '\t';
          break;
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }

  bool done() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

WordRequest requestOf(WordScript kind) {
  WordRequest request;
  request.kind = kind;
  return request;
}

std::optional<WordRequest> parseSelectRange(std::string_view source) {
  Reader r(source);
  WordRequest request = requestOf(WordScript::kSelectRange);
  std::optional<int64_t> firstEnd, start, secondEnd;
  if (!r.text(kRange1) || !(firstEnd = r.integer()) || !r.text(kRange2) || !(start = r.integer()) ||
      !r.text(kRange3) || !(secondEnd = r.integer()) || !r.text(kRange4) || !r.done())
    return std::nullopt;
  request.firstEnd = *firstEnd;
  request.start = *start;
  request.secondEnd = *secondEnd;
  return request;
}

std::optional<WordRequest> parseReplace(std::string_view source) {
  Reader r(source);
  if (!r.text(kReplaceHead)) return std::nullopt;
  auto encoded = r.literalBody();
  if (!encoded) return std::nullopt;
  if (r.text(kReplaceSelectionTail)) {
    if (!r.done()) return std::nullopt;
    WordRequest request = requestOf(WordScript::kReplaceSelection);
    request.encodedText = std::move(*encoded);
    return request;
  }
  if (!r.text(kReplaceWordMiddle)) return std::nullopt;
  auto lower = r.literalBody();
  if (!lower || !r.text(kReplaceWordLenHead)) return std::nullopt;
  const auto replaceLen = r.integer();
  if (!replaceLen || !r.text(kReplaceWordTail) || !r.done()) return std::nullopt;
  WordRequest request = requestOf(WordScript::kReplaceWord);
  request.encodedText = std::move(*encoded);
  request.encodedLower = std::move(*lower);
  request.replaceLen = *replaceLen;
  return request;
}

}  // namespace

std::optional<WordRequest> parseWordScript(std::string_view source) {
  if (source == kSelection) return requestOf(WordScript::kSelection);
  if (source == kPrefix) return requestOf(WordScript::kPrefix);
  if (source == kCaretGeometry) return requestOf(WordScript::kCaretGeometry);
  if (source.starts_with(kRange1)) return parseSelectRange(source);
  return parseReplace(source);
}

}  // namespace mh::sim
