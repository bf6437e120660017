// The word that ends a text: the run of non-whitespace characters before the
// end, optionally after setting aside one final space or no-break space.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mh::text {

// Walks extended grapheme clusters; a cluster whose first scalar has the
// White_Space property ends the word. Pure and thread-safe.
std::optional<std::string> extractTrailingWord(std::string_view text,
                                               bool allowSingleTrailingSpace = false);

}  // namespace mh::text
