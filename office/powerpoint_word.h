// PowerPoint's current word with an estimated screen position.
#pragma once

#include <optional>
#include <utility>

#include "office/current_word_result.h"
#include "platform/platform.h"
#include "state/state.h"

namespace mh::office {

std::optional<CurrentWordResult> powerPointCurrentWord(platform::Platform& p, State& s,
                                                       bool allowSingleTrailingSpace);

// What the script reports about the shape being edited.
struct PowerPointShapeGeometry {
  double left = 0;  // on the slide, points
  double top = 0;
  double fontSize = 18;
  double zoom = 100;  // percent
  double slideWidth = 0;
};

// Where the caret's line starts on screen: the shape's left edge, below
// `lineBreaks` lines of 1.2 x the font size, on a 16:9 slide centred in
// `frame`. Nothing when the point does not fit in int64.
std::optional<std::pair<int64_t, int64_t>> powerPointCaretPoint(const PowerPointShapeGeometry& g,
                                                                int64_t lineBreaks,
                                                                const platform::Rect& frame);

}  // namespace mh::office
