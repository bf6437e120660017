// LibreOffice Writer shows each paragraph as an object of its own (role
// paragraph) below the document's text, and a selection over several paragraphs as its part in
// each of them. The paragraph with the caret holds only its own part; its
// caret may even sit at its end, with no selection of its own, while the
// rest is selected in the paragraphs after it.
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <string>

#include "linux/atspi/atspi_text_reader.h"

namespace mh::atspi {

struct ParagraphSelection {
  bool spread = false;              // the selection runs beyond the paragraph
  std::optional<std::string> text;  // when spread: the whole of it, unless a part was unreadable
};

// Whether the selection runs from `span` (the paragraph's own selection, or
// its caret) into the paragraphs beside it, and its text with a line break
// between paragraphs, as the document reads it.
ParagraphSelection paragraphSelection(AtspiAccessible* paragraph, TextReader& text,
                                      CodePointSpan span);

}  // namespace mh::atspi
