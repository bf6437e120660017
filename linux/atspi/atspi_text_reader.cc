#include "linux/atspi/atspi_text_reader.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "linux/atspi/gerror_result.h"

namespace mh::atspi {

namespace {

// Each line costs a round trip; a document longer than this has no line
// numbers past it.
constexpr int64_t kMaxLines = 20000;

}  // namespace

std::optional<std::string> TextReader::text(int64_t start, int64_t end) {
  if (start < 0 || start > INT_MAX || end > INT_MAX)
    return fail<std::string>(platform::kAxErrorIllegalArgument);
  CallError call;
  GMallocPtr<gchar> owned(atspi_text_get_text(text_.get(), static_cast<gint>(start),
                                              static_cast<gint>(end), call.out()));
  if (call.failed()) return fail<std::string>(call.code());
  return std::string(owned ? owned.get() : "");
}

std::optional<Utf16Offsets> TextReader::offsetsUpTo(int64_t codePointsOrUnits) {
  if (codePointsOrUnits < 0) return fail<Utf16Offsets>(platform::kAxErrorIllegalArgument);
  const auto prefix = text(0, std::min<int64_t>(codePointsOrUnits, INT_MAX));
  if (!prefix) return std::nullopt;
  return toolkit().countsUnits ? Utf16Offsets::countingUnits(*prefix) : Utf16Offsets(*prefix);
}

// Measured: the toolkit name is on each application's root (Qt's other
// objects do not answer for it), and libatspi keeps it after the first ask.
// LibreOffice names the toolkit of its window system plugin ("gtk"), so it
// is told by its application's name.
const TextReader::Toolkit& TextReader::toolkit() {
  if (!toolkit_) {
    GObjectPtr<AtspiAccessible> app(
        atspi_accessible_get_application(ATSPI_ACCESSIBLE(text_.get()), nullptr));
    GMallocPtr<gchar> toolkitName(app ? atspi_accessible_get_toolkit_name(app.get(), nullptr)
                                      : nullptr);
    GMallocPtr<gchar> appName(app ? atspi_accessible_get_name(app.get(), nullptr) : nullptr);
    const std::string_view toolkit = toolkitName ? toolkitName.get() : "";
    const std::string_view application = appName ? appName.get() : "";
    const bool qt = toolkit == "Qt";
    const bool libreOffice = application == "soffice" || application.starts_with("LibreOffice");
    // Chromium takes offsets to set in units in rich text, and in code
    // points in its text fields (textarea, input).
    const AtspiRole role = atspi_accessible_get_role(ATSPI_ACCESSIBLE(text_.get()), nullptr);
    const bool field = role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_PASSWORD_TEXT ||
                       role == ATSPI_ROLE_SPIN_BUTTON;
    toolkit_ = Toolkit{.countsUnits = qt || libreOffice,
                       .setsInUnits = toolkit == "Chromium" && !field,
                       .selectionTwiceConverted = toolkit == "Chromium" && field,
                       .insertsUnits = qt,
                       // Firefox follows a typed character beyond the BMP with
                       // a U+FEFF of its own.
                       .typesAstral = toolkit != "Gecko",
                       .lazyGeometry = toolkit == "Gecko"};
  }
  return *toolkit_;
}

int64_t TextReader::offsetsIn(std::string_view utf8) {
  const Utf16Offsets offsets(utf8);
  return toolkit().countsUnits ? offsets.units() : offsets.codePoints();
}

bool TextReader::takesTyped(std::string_view utf8) {
  if (toolkit().typesAstral) return true;
  const Utf16Offsets offsets(utf8);
  return offsets.units() == offsets.codePoints();
}

int64_t TextReader::insertLength(std::string_view utf8) {
  return toolkit().insertsUnits ? Utf16Offsets(utf8).units() : static_cast<int64_t>(utf8.size());
}

std::optional<int64_t> TextReader::caret() {
  CallError call;
  const gint offset = atspi_text_get_caret_offset(text_.get(), call.out());
  if (call.failed()) return fail<int64_t>(call.code());
  if (offset < 0) return fail<int64_t>(platform::kAxErrorNoValue);
  return offset;
}

std::optional<int64_t> TextReader::settableOffset(int64_t codePoint) {
  if (!toolkit().setsInUnits) return codePoint;
  const auto offsets = offsetsUpTo(codePoint);
  if (!offsets) return std::nullopt;
  const auto unit = offsets->unitOf(codePoint);
  if (!unit) return fail<int64_t>(platform::kAxErrorIllegalArgument);
  return unit;
}

std::optional<int64_t> TextReader::characterCount() {
  CallError call;
  const gint count = atspi_text_get_character_count(text_.get(), call.out());
  if (call.failed()) return fail<int64_t>(call.code());
  if (count < 0) return fail<int64_t>(platform::kAxErrorFailure);
  return count;
}

std::optional<CodePointSpan> TextReader::selection() {
  CallError call;
  const gint count = atspi_text_get_n_selections(text_.get(), call.out());
  if (call.failed()) return fail<CodePointSpan>(call.code());
  if (count > 0) {
    GMallocPtr<AtspiRange> range(atspi_text_get_selection(text_.get(), 0, call.out()));
    if (call.failed()) return fail<CodePointSpan>(call.code());
    if (range && range->start_offset >= 0 && range->end_offset >= 0) {
      const auto [lo, hi] = std::minmax(range->start_offset, range->end_offset);
      if (!toolkit().selectionTwiceConverted) return CodePointSpan{lo, hi};
      // Chromium's text fields convert a selection's ends from units to code
      // points twice (its caret once): after an emoji, the selection of
      // code points 9 to 12 reads as 8 to 11. Converting the reported
      // offsets back once as code points gives the real ones.
      const auto offsets = offsetsUpTo(hi);
      if (!offsets) return std::nullopt;
      const auto start = offsets->unitOf(lo), end = offsets->unitOf(hi);
      if (!start || !end) return fail<CodePointSpan>(platform::kAxErrorFailure);
      return CodePointSpan{*start, *end};
    }
  }
  const auto at = caret();
  if (!at) return std::nullopt;
  return CodePointSpan{*at, *at};
}

std::optional<CodePointSpan> TextReader::lineAt(int64_t codePoint) {
  CallError call;
  AtspiTextRange* range = atspi_text_get_string_at_offset(text_.get(), static_cast<gint>(codePoint),
                                                          ATSPI_TEXT_GRANULARITY_LINE, call.out());
  std::optional<CodePointSpan> span;
  if (range) {
    if (range->start_offset >= 0 && range->end_offset >= range->start_offset)
      span = CodePointSpan{range->start_offset, range->end_offset};
    g_free(range->content);
    g_free(range);
  }
  if (call.failed()) return fail<CodePointSpan>(call.code());
  if (!span) return fail<CodePointSpan>(platform::kAxErrorFailure);
  return span;
}

// Walking line by line from the start: asking for the line at the text's
// end names the last line again, or an empty line after a final line break.
std::optional<int64_t> TextReader::lineOf(int64_t codePoint) {
  if (codePoint < 0 || codePoint > INT_MAX) return fail<int64_t>(platform::kAxErrorIllegalArgument);
  int64_t offset = 0;
  for (int64_t line = 0; line < kMaxLines; ++line) {
    const auto range = lineAt(offset);
    if (!range) return std::nullopt;
    if (line > 0 && range->start < offset) return line - 1;
    if (codePoint < range->end || range->end <= offset) return line;
    offset = range->end;
  }
  return fail<int64_t>(platform::kAxErrorFailure);
}

std::optional<CodePointSpan> TextReader::lineRange(int64_t line) {
  if (line < 0 || line >= kMaxLines) return fail<CodePointSpan>(platform::kAxErrorIllegalArgument);
  int64_t offset = 0;
  for (int64_t current = 0;; ++current) {
    const auto range = lineAt(offset);
    if (!range) return std::nullopt;
    if (current > 0 && range->start < offset)
      return fail<CodePointSpan>(platform::kAxErrorIllegalArgument);
    if (current == line) return range;
    if (range->end <= offset) return fail<CodePointSpan>(platform::kAxErrorIllegalArgument);
    offset = range->end;
  }
}

}  // namespace mh::atspi
