// The part of a big text that a question about its selection needs: the
// blocks (paragraphs, list items, or the stretches of the root's own text
// between them) that hold the selection's ends, followed down from the
// focused object while both ends lie in one block. A page's questions read
// these instead of the whole page (each object read costs a few round trips:
// a thousand, most of a second), so their cost follows the size of the
// selection and the depth of the tree, not the size of the page.
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <utility>

#include "linux/atspi/flat_text.h"

namespace mh::atspi {

// Nothing when the object embeds nothing, has no caret to follow, or its
// window would leave out only a few objects.
std::optional<TextWindow> selectionWindow(AtspiAccessible* focused);

// The selection's ends inside a window, asked of the window's own objects.
std::optional<std::pair<TextPosition, TextPosition>> selectedPositions(const TextWindow& window,
                                                                       platform::AxError* error);

}  // namespace mh::atspi
