#include "linux/atspi/paragraph_selection.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "linux/atspi/atspi_tree.h"
#include "linux/atspi/gerror_result.h"

namespace mh::atspi {

namespace {

// Writer only shows the paragraphs on screen; a bound all the same.
constexpr int kMostParagraphs = 2000;

// A paragraph's own part of the selection: its first selection only, no
// caret. An empty paragraph inside the selection has no part to report and
// is marked selected instead.
std::optional<CodePointSpan> ownPart(AtspiAccessible* paragraph, TextReader& text) {
  CallError call;
  const gint selections = atspi_text_get_n_selections(text.get(), call.out());
  if (call.failed()) return std::nullopt;
  if (selections <= 0) {
    if (text.characterCount() == 0 && hasState(paragraph, ATSPI_STATE_SELECTED))
      return CodePointSpan{0, 0};
    return std::nullopt;
  }
  GMallocPtr<AtspiRange> range(atspi_text_get_selection(text.get(), 0, call.out()));
  if (call.failed() || !range || range->start_offset < 0 || range->end_offset < 0)
    return std::nullopt;
  const auto [lo, hi] = std::minmax(range->start_offset, range->end_offset);
  if (lo == hi && text.characterCount() != 0) return std::nullopt;
  return CodePointSpan{lo, hi};
}

}  // namespace

ParagraphSelection paragraphSelection(AtspiAccessible* paragraph, TextReader& text,
                                      CodePointSpan span) {
  // Every selection read asks this: the object's own role, which toolkits
  // publish in the bus cache, rules out all but Writer's paragraphs first.
  if (atspi_accessible_get_role(paragraph, nullptr) != ATSPI_ROLE_PARAGRAPH) return {};
  Accessible parent(atspi_accessible_get_parent(paragraph, nullptr));
  if (!parent || atspi_accessible_get_role(parent.get(), nullptr) != ATSPI_ROLE_DOCUMENT_TEXT)
    return {};
  const gint index = atspi_accessible_get_index_in_parent(paragraph, nullptr);
  const gint children = atspi_accessible_get_child_count(parent.get(), nullptr);
  const auto count = text.characterCount();
  if (index < 0 || children <= 0 || !count) return {};

  struct Part {
    Accessible paragraph;
    CodePointSpan span;
  };
  std::deque<Part> before, after;
  // Walks one way (step -1 or 1) while each part runs up to the paragraph
  // before it in the walk: a part before ends at its paragraph's end, a part
  // after starts at its start.
  const auto walk = [&](int step, bool reachesEdge, std::deque<Part>& parts) {
    for (gint i = index + step;
         reachesEdge && i >= 0 && i < children && std::abs(i - index) <= kMostParagraphs;
         i += step) {
      Accessible sibling(atspi_accessible_get_child_at_index(parent.get(), i, nullptr));
      if (!sibling) return;
      TextReader reader(sibling.get());
      if (!reader) return;
      const auto part = ownPart(sibling.get(), reader);
      const auto length = reader.characterCount();
      if (!part || !length || (step < 0 ? part->end != *length : part->start != 0)) return;
      reachesEdge = step < 0 ? part->start == 0 : part->end == *length;
      if (step < 0) {
        parts.push_front({std::move(sibling), *part});
      } else {
        parts.push_back({std::move(sibling), *part});
      }
    }
  };
  walk(-1, span.start == 0, before);
  walk(1, span.end == *count, after);
  if (before.empty() && after.empty()) return {};

  ParagraphSelection result{true, std::string()};
  const auto append = [&](TextReader& reader, CodePointSpan part, bool first) {
    if (!result.text) return;
    if (!first) *result.text += '\n';
    if (part.start == part.end) return;
    const auto piece = reader.text(part.start, part.end);
    if (!piece) return result.text.reset();
    *result.text += *piece;
  };
  bool first = true;
  for (auto& part : before) {
    TextReader reader(part.paragraph.get());
    append(reader, part.span, first);
    first = false;
  }
  append(text, span, first);
  for (auto& part : after) {
    TextReader reader(part.paragraph.get());
    append(reader, part.span, false);
  }
  return result;
}

}  // namespace mh::atspi
