#include "linux/atspi/atspi_text.h"

#include <chrono>
#include <climits>
#include <string>
#include <thread>

#include "linux/atspi/atspi_text_reader.h"
#include "linux/atspi/atspi_tree.h"
#include "linux/atspi/ax_answer.h"
#include "linux/atspi/embedded_text.h"
#include "linux/atspi/gerror_result.h"
#include "linux/atspi/paragraph_selection.h"

namespace mh::atspi {

namespace {

// How long Firefox may take to fetch a range's geometry.
constexpr int kGeometryPolls = 15;
constexpr int kGeometryPollMs = 20;

using platform::AxError;
using platform::AxValue;
using platform::kAxErrorAttributeUnsupported;
using platform::kAxErrorIllegalArgument;
using platform::kAxSuccess;

std::optional<platform::Rect> characterExtents(TextReader& text, int64_t offset, AxError* error) {
  CallError call;
  GMallocPtr<AtspiRect> rect(atspi_text_get_character_extents(text.get(), static_cast<gint>(offset),
                                                              ATSPI_COORD_TYPE_SCREEN, call.out()));
  if (call.failed() || !rect) {
    *error = call.failed() ? call.code() : platform::kAxErrorFailure;
    return std::nullopt;
  }
  return rectOf(*rect);
}

}  // namespace

AxError caretBounds(TextReader& text, int64_t offset, AxValue* value) {
  AxError error = kAxSuccess;
  auto rect = characterExtents(text, offset, &error);
  if (rect && rect->width == 0 && rect->height == 0 && offset > 0) {
    if (auto before = characterExtents(text, offset - 1, &error)) {
      rect = platform::Rect{before->x + before->width, before->y, 0, before->height};
    }
  }
  if (!rect) return error;
  rect->width = 0;
  return answer(value, *rect);
}

namespace {

// The code points a range of UTF-16 units covers; absent with the error to
// answer when the range is not one, or the text cannot be read.
std::optional<Utf16Offsets::CodePointRange> codePointsOf(TextReader& text, const AxValue& parameter,
                                                         AxError* error) {
  *error = kAxErrorIllegalArgument;
  const auto* range = std::get_if<platform::Range>(&parameter);
  if (!range || range->location < 0 || range->length < 0 || range->location > INT_MAX ||
      range->length > INT_MAX - range->location)
    return std::nullopt;
  const auto offsets = text.offsetsUpTo(range->location + range->length);
  if (!offsets) {
    *error = text.error();
    return std::nullopt;
  }
  return offsets->codePointRange(*range);
}

AxError boundsForRange(TextReader& text, const AxValue& parameter, AxValue* value) {
  AxError error = platform::kAxSuccess;
  const auto span = codePointsOf(text, parameter, &error);
  if (!span) return error;
  if (span->start == span->end) return caretBounds(text, span->start, value);
  auto read = [&](platform::Rect* out) -> AxError {
    CallError call;
    GMallocPtr<AtspiRect> rect(atspi_text_get_range_extents(
        text.get(), static_cast<gint>(span->start), static_cast<gint>(span->end),
        ATSPI_COORD_TYPE_SCREEN, call.out()));
    if (call.failed()) return call.code();
    if (!rect) return platform::kAxErrorFailure;
    *out = rectOf(*rect);
    return kAxSuccess;
  };
  platform::Rect rect;
  if (const AxError failed = read(&rect)) return failed;
  // Chromium answers an empty rectangle for a range at first, now and then
  // (its text field, just after the user selected in it), then the range's.
  const bool unfetched = text.emptyGeometryAtFirst() && (rect.width <= 0 || rect.height <= 0);
  if (text.lazyGeometry() || unfetched) {
    // Firefox answers zeros until it has fetched the geometry, then part of
    // it: the answer counts once two reads agree.
    for (int polled = 0; polled < kGeometryPolls; ++polled) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kGeometryPollMs));
      platform::Rect again;
      if (const AxError failed = read(&again)) return failed;
      const bool same = again.x == rect.x && again.y == rect.y && again.width == rect.width &&
                        again.height == rect.height;
      rect = again;
      if (same && rect.width > 0 && rect.height > 0) break;
    }
  }
  return answer(value, rect);
}

AxError stringForRange(TextReader& text, const AxValue& parameter, AxValue* value) {
  AxError error = platform::kAxSuccess;
  const auto span = codePointsOf(text, parameter, &error);
  if (!span) return error;
  const auto slice = text.text(span->start, span->end);
  if (!slice) return text.error();
  return answer(value, *slice);
}

AxError lineForIndex(TextReader& text, const AxValue& parameter, AxValue* value) {
  const auto* index = std::get_if<int64_t>(&parameter);
  if (!index || *index < 0 || *index > INT_MAX) return kAxErrorIllegalArgument;
  const auto offsets = text.offsetsUpTo(*index);
  if (!offsets) return text.error();
  const auto codePoint = offsets->codePointOf(*index);
  if (!codePoint) return kAxErrorIllegalArgument;
  const auto line = text.lineOf(*codePoint);
  if (!line) return text.error();
  return answer(value, *line);
}

// A span of code points answered as a range of UTF-16 units.
AxError answerInUnits(TextReader& text, const std::optional<CodePointSpan>& span, AxValue* value) {
  if (!span) return text.error();
  const auto offsets = text.offsetsUpTo(span->end);
  if (!offsets) return text.error();
  const auto units = offsets->unitRange(span->start, span->end);
  if (!units) return platform::kAxErrorFailure;
  return answer(value, *units);
}

AxError rangeForLine(TextReader& text, const AxValue& parameter, AxValue* value) {
  const auto* line = std::get_if<int64_t>(&parameter);
  if (!line) return kAxErrorIllegalArgument;
  return answerInUnits(text, text.lineRange(*line), value);
}

AxError selectedTextRange(TextReader& text, AxValue* value) {
  return answerInUnits(text, text.selection(), value);
}

AxError selectedText(AtspiAccessible* accessible, TextReader& text, AxValue* value) {
  const auto span = text.selection();
  if (!span) return text.error();
  if (const auto spread = paragraphSelection(accessible, text, *span); spread.spread) {
    if (!spread.text) return platform::kAxErrorCannotComplete;
    return answer(value, *spread.text);
  }
  if (span->start == span->end) return answer(value, std::string());
  const auto selected = text.text(span->start, span->end);
  if (!selected) return text.error();
  return answer(value, *selected);
}

AxError setSelectedTextRange(TextReader& text, const AxValue& value) {
  const auto* range = std::get_if<platform::Range>(&value);
  if (!range || range->location < 0 || range->length < 0 || range->location > INT_MAX ||
      range->length > INT_MAX - range->location)
    return kAxErrorIllegalArgument;
  const auto offsets = text.offsetsUpTo(range->location + range->length);
  if (!offsets) return text.error();
  const auto span = offsets->codePointRange(*range);
  if (!span) return kAxErrorIllegalArgument;
  return selectCodePoints(text, span->start, span->end);
}

}  // namespace

// Chromium applies a caret move a moment after it answers.
constexpr int kCaretPolls = 25;
constexpr int kCaretPollMs = 10;
// An edit shows within this, or is taken as not made.
constexpr int kEditPolls = 25;
constexpr int kEditPollMs = 10;
// Typed keys wait in the application's queue, behind any work it has; taken
// as lost too early, they are typed a second time by the logic's fallback
// (Chromium, starved on a loaded machine, showed "fix thet" for "fix the"
// after 2 s).
constexpr int kTypedPolls = 500;

// Chromium applies a selection a moment after it answers (the first read
// still shows the caret), and keys sent before it shows would land at the
// old caret: the caller goes on once it shows, or once the wait is over.
void waitForSelection(TextReader& text, int64_t first, int64_t last) {
  for (int polled = 0; polled < kCaretPolls; ++polled) {
    const auto now = text.selection();
    if (!now || (now->start == first && now->end == last)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kCaretPollMs));
  }
}

AxError selectCodePoints(TextReader& text, int64_t first, int64_t last) {
  if (first < 0 || last < first || last > INT_MAX) return kAxErrorIllegalArgument;
  const auto settableFirst = text.settableOffset(first);
  const auto settableLast = text.settableOffset(last);
  if (!settableFirst || !settableLast || *settableLast > INT_MAX) return text.error();
  const auto start = static_cast<gint>(*settableFirst), end = static_cast<gint>(*settableLast);
  CallError call;
  if (start == end) {
    // Moving the caret drops the selection in most toolkits. LibreOffice
    // keeps it (and removing it there moves the caret to the start), but
    // takes an empty selection at the caret; the removal covers the others.
    const gboolean moved = atspi_text_set_caret_offset(text.get(), start, call.out());
    if (call.failed()) return call.code();
    if (!moved) return platform::kAxErrorFailure;
    if (atspi_text_get_n_selections(text.get(), call.out()) > 0)
      atspi_text_set_selection(text.get(), 0, start, start, call.out());
    if (atspi_text_get_n_selections(text.get(), call.out()) > 0)
      atspi_text_remove_selection(text.get(), 0, call.out());
    // After a selection set over the bus forwards, Writer takes each of the
    // user's Shift-Left presses as a plain Left until another key goes;
    // after one set backwards (its caret before its anchor) it does not
    // (measured, LibreOffice 7.4). So the caret comes last, through a
    // character selected backwards to it.
    if (text.placesCaretBackwards()) {
      const auto count = text.characterCount();
      if (count && *count > 0 && start <= *count) {
        // The character before the caret (after it, at the start), whole:
        // LibreOffice counts UTF-16 units.
        const bool before = start > 0;
        gint length = 1;
        if (before ? start >= 2 : *count >= 2) {
          const gint from = before ? start - 2 : 0;
          const auto pair = text.text(from, from + 2);
          if (pair && Utf16Offsets(*pair).codePoints() == 1) length = 2;
        }
        const gint anchor = before ? start : length;
        const gint caret = before ? start - length : 0;
        if (atspi_text_set_selection(text.get(), 0, anchor, caret, nullptr))
          atspi_text_set_caret_offset(text.get(), start, nullptr);
      }
    }
    waitForSelection(text, first, last);
    return kAxSuccess;
  }
  // Chromium keeps one selection per document and reports an object with
  // none of it as having none: setting the first moves the document's
  // selection there, while adding one leaves a caret. GTK refuses to set
  // a selection it does not have, and takes an added one. Chromium also
  // ignores a selection equal to the part of a wider one it reports for the
  // object: a caret first, once the object shows it, makes it a change.
  if (const auto current = text.selection();
      current && current->start == first && current->end == last) {
    atspi_text_set_caret_offset(text.get(), start, call.out());
    for (int polled = 0; polled < kCaretPolls; ++polled) {
      const auto now = text.selection();
      if (!now || now->start != first || now->end != last) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(kCaretPollMs));
    }
  }
  gboolean done = atspi_text_set_selection(text.get(), 0, start, end, call.out());
  if (call.failed()) return call.code();
  if (!done) done = atspi_text_add_selection(text.get(), start, end, call.out());
  if (call.failed()) return call.code();
  if (!done) return platform::kAxErrorFailure;
  waitForSelection(text, first, last);
  return kAxSuccess;
}

namespace {

// Whether the text has `count` offsets and reads `expected` at `at`,
// polled: some toolkits apply an edit a moment after they answer.
bool showsAt(TextReader& text, std::optional<int64_t> count, int64_t at, std::string_view expected,
             int64_t length, int polls = kEditPolls) {
  if (!count) return false;
  for (int polled = 0;; ++polled) {
    if (text.characterCount() == *count) {
      if (const auto shown = text.text(at, at + length); shown && *shown == expected) return true;
    }
    if (polled == polls) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kEditPollMs));
  }
}

// Types the text over the selection [start, end) when the object still
// shows that selection and it (or the object that embeds it, `focusHolder`)
// holds the keyboard focus, and reads it back.
AxError typeOver(AtspiAccessible* accessible, AtspiAccessible* focusHolder, TextReader& text,
                 const TextTypist& typist, CodePointSpan span, int64_t count,
                 std::string_view inserted, int64_t length) {
  if (!typist || inserted.empty() || !text.takesTyped(inserted, typist.wayland) ||
      !hasState(focusHolder, ATSPI_STATE_FOCUSED))
    return platform::kAxErrorFailure;
  // In a terminal keys go to the running program, not over the selection.
  if (atspi_accessible_get_role(accessible, nullptr) == ATSPI_ROLE_TERMINAL)
    return platform::kAxErrorFailure;
  const auto now = text.selection();
  if (!now || now->start != span.start || now->end != span.end) return platform::kAxErrorFailure;
  if (!typist.type(inserted)) return platform::kAxErrorFailure;
  return showsAt(text, count - (span.end - span.start) + length, span.start, inserted, length,
                 kTypedPolls)
             ? kAxSuccess
             : platform::kAxErrorFailure;
}

// Replaces the selection (or inserts at the caret) and leaves the caret
// after the new text, as typing would. Every step is read back: toolkits
// answer success for edits they never make (Firefox's editable text, a
// terminal's). The new text goes in after the selection first, and the
// selection goes only once the new text shows, so a write that does not
// take leaves the text as it was. Where the toolkit makes no such writes at
// all (Chromium's fields have no editable-text calls, Firefox's change
// nothing), the text is typed over the selection instead.
AxError setSelectedText(AtspiAccessible* accessible, TextReader& text, const AxValue& value,
                        const TextTypist& typist, AtspiAccessible* focusHolder) {
  const auto* inserted = std::get_if<std::string>(&value);
  if (!inserted) return kAxErrorIllegalArgument;
  // The toolkits answer success on a read-only field and change nothing.
  if (!hasState(accessible, ATSPI_STATE_EDITABLE)) return platform::kAxErrorFailure;
  if (inserted->size() > INT_MAX) return kAxErrorIllegalArgument;
  const auto span = text.selection();
  if (!span) return text.error();
  // One paragraph's edits cannot join paragraphs: writing here would leave
  // the rest of the selection standing beside the new text.
  if (paragraphSelection(accessible, text, *span).spread) return platform::kAxErrorFailure;
  const int64_t length = text.offsetsIn(*inserted);
  if (span->end + length > INT_MAX) return kAxErrorIllegalArgument;
  const auto start = static_cast<gint>(span->start), end = static_cast<gint>(span->end);
  CallError call;
  const auto count = text.characterCount();
  if (!count) return platform::kAxErrorFailure;
  GObjectPtr<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(accessible));
  if (!editable) {
    if (!typist) return kAxErrorAttributeUnsupported;
    return typeOver(accessible, focusHolder, text, typist, *span, *count, *inserted, length);
  }
  if (!inserted->empty()) {
    const gboolean done = atspi_editable_text_insert_text(
        editable.get(), end, inserted->c_str(), static_cast<gint>(text.insertLength(*inserted)),
        call.out());
    if (!call.failed() && done && showsAt(text, *count + length, end, *inserted, length)) {
      // In; the selection goes next.
    } else if (text.characterCount() == *count) {
      return typeOver(accessible, focusHolder, text, typist, *span, *count, *inserted, length);
    } else {
      // Text that went in otherwise than asked (with more after it) comes out
      // again where it stands after the selection.
      const auto now = text.characterCount();
      if (now && *now > *count && *now - *count <= INT_MAX - end &&
          text.text(end, end + length) == *inserted)
        atspi_editable_text_delete_text(editable.get(), end,
                                        static_cast<gint>(end + (*now - *count)), nullptr);
      return platform::kAxErrorFailure;
    }
  }
  if (end > start) {
    const gboolean deleted =
        atspi_editable_text_delete_text(editable.get(), start, end, call.out());
    if (call.failed() || !deleted ||
        !showsAt(text, *count + length - (end - start), start, *inserted, length)) {
      // Take the new text out again where it still stands after the old.
      if (!inserted->empty() && showsAt(text, *count + length, end, *inserted, length))
        atspi_editable_text_delete_text(editable.get(), end, static_cast<gint>(end + length),
                                        nullptr);
      return call.failed() ? call.code() : platform::kAxErrorFailure;
    }
  }
  // A caret, and no selection: LibreOffice stretches the selection over
  // text inserted at its end and keeps it when the caret is set where it
  // already is, so the next key would replace the new text.
  selectCodePoints(text, span->start + length, span->start + length);
  return kAxSuccess;
}

AxError setValue(AtspiAccessible* accessible, const AxValue& value) {
  const auto* contents = std::get_if<std::string>(&value);
  if (!contents) return kAxErrorIllegalArgument;
  GObjectPtr<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(accessible));
  if (!editable) return kAxErrorAttributeUnsupported;
  if (!hasState(accessible, ATSPI_STATE_EDITABLE)) return platform::kAxErrorFailure;
  CallError call;
  const gboolean done =
      atspi_editable_text_set_text_contents(editable.get(), contents->c_str(), call.out());
  if (call.failed()) return call.code();
  return done ? kAxSuccess : platform::kAxErrorFailure;
}

bool isTextAttribute(std::string_view name) {
  return name == "AXValue" || name == "AXSelectedText" || name == "AXSelectedTextRange" ||
         name == "AXNumberOfCharacters" || name == "AXInsertionPointLineNumber";
}

bool isTextParameterizedAttribute(std::string_view name) {
  return name == "AXStringForRange" || name == "AXBoundsForRange" || name == "AXLineForIndex" ||
         name == "AXRangeForLine";
}

}  // namespace

std::optional<AxError> copyTextAttribute(AtspiAccessible* accessible, std::string_view name,
                                         AxValue* value, RecentPageReads& pageReads,
                                         const TextWindow* window) {
  if (!isTextAttribute(name)) return std::nullopt;
  if (auto embedded = copyEmbeddedTextAttribute(accessible, name, value, pageReads, window))
    return embedded;
  TextReader text(accessible);
  if (!text) return kAxErrorAttributeUnsupported;
  if (name == "AXSelectedText") return selectedText(accessible, text, value);
  if (name == "AXSelectedTextRange") return selectedTextRange(text, value);
  if (name == "AXInsertionPointLineNumber") {
    const auto caret = text.caret();
    const auto line = caret ? text.lineOf(*caret) : std::nullopt;
    if (!line) return text.error();
    return answer(value, *line);
  }
  const auto whole = text.wholeText();
  if (!whole) return text.error();
  if (name == "AXNumberOfCharacters") return answer(value, Utf16Offsets(*whole).units());
  return answer(value, *whole);
}

std::optional<AxError> copyTextParameterizedAttribute(AtspiAccessible* accessible,
                                                      std::string_view name,
                                                      const AxValue& parameter, AxValue* value,
                                                      RecentPageReads& pageReads,
                                                      const TextWindow* window) {
  if (!isTextParameterizedAttribute(name)) return std::nullopt;
  if (auto embedded = copyEmbeddedTextParameterizedAttribute(accessible, name, parameter, value,
                                                             pageReads, window))
    return embedded;
  TextReader text(accessible);
  if (!text) return kAxErrorAttributeUnsupported;
  if (name == "AXStringForRange") return stringForRange(text, parameter, value);
  if (name == "AXBoundsForRange") return boundsForRange(text, parameter, value);
  if (name == "AXLineForIndex") return lineForIndex(text, parameter, value);
  return rangeForLine(text, parameter, value);
}

std::optional<AxError> setTextAttribute(AtspiAccessible* accessible, std::string_view name,
                                        const AxValue& value, const TextTypist& typist,
                                        const TextWindow* window) {
  if (name != "AXSelectedTextRange" && name != "AXSelectedText" && name != "AXValue")
    return std::nullopt;
  if (auto embedded = setEmbeddedTextAttribute(accessible, name, value, window)) return embedded;
  if (name == "AXSelectedText" && (window || embedsObjects(accessible))) {
    // The selection lies in the objects the text embeds: the one that holds
    // both its ends takes the write, read back in its own text. Ends in two
    // objects take none: one object's edits cannot join them, and typed
    // text over them could not be read back (nor taken back).
    AxError error = kAxSuccess;
    const Accessible holder = selectionHolder(accessible, window, &error);
    if (!holder) return error;
    TextReader inner(holder.get());
    if (!inner) return kAxErrorAttributeUnsupported;
    return setSelectedText(holder.get(), inner, value, typist, accessible);
  }
  TextReader text(accessible);
  if (!text) return kAxErrorAttributeUnsupported;
  // A terminal's selection is for copying: text typed next goes to the
  // running program, not over it. The logic then selects with keys, which
  // the terminal's line editor takes as deletions.
  if (name == "AXSelectedTextRange" &&
      atspi_accessible_get_role(accessible, nullptr) == ATSPI_ROLE_TERMINAL)
    return platform::kAxErrorFailure;
  if (name == "AXSelectedTextRange") return setSelectedTextRange(text, value);
  if (name == "AXSelectedText") return setSelectedText(accessible, text, value, typist, accessible);
  return setValue(accessible, value);
}

}  // namespace mh::atspi
