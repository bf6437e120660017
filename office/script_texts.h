// The Apple Events scripts sent to Word and PowerPoint, byte for byte. Values
// are spliced only as decimal integers or as text of the Base64 alphabet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mh::office {

extern const std::string_view wordSelectionSource;
extern const std::string_view wordPrefixSource;
extern const std::string_view wordCaretGeometrySource;
extern const std::string_view pptWordSource;

// Sets the end, the start, then the end again, and answers "start:end".
std::string wordRangeSource(int64_t location, int64_t end);
// The encoded texts must hold only Base64 alphabet characters.
std::string wordReplaceSelectionSource(std::string_view encodedText);
std::string wordReplaceCurrentWordSource(std::string_view encodedText,
                                         std::string_view encodedLower, int64_t replaceLen);

}  // namespace mh::office
