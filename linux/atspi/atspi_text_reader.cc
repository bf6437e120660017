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

namespace {

// What an application says of itself: its toolkit's name and its own.
struct ApplicationFacts {
  std::string toolkit;
  std::string name;
};

// Measured: the toolkit name is on each application's root (Qt's other
// objects do not answer for it). Asked once per application and kept on
// libatspi's own object for it, which goes when the application does:
// finding the root from an object walks its parents, a round trip a step
// where the toolkit sends no parents ahead (Qt: 16 per read of its text).
// Facts that could not be read are asked for again next time.
ApplicationFacts applicationFacts(AtspiAccessible* accessible) {
  static constexpr char kKey[] = "mh-application-facts";
  AtspiApplication* app = ATSPI_OBJECT(accessible)->app;
  if (app) {
    if (const auto* kept = static_cast<ApplicationFacts*>(g_object_get_data(G_OBJECT(app), kKey)))
      return *kept;
  }
  GObjectPtr<AtspiAccessible> root =
      app && app->root
          ? GObjectPtr<AtspiAccessible>::retain(app->root)
          : GObjectPtr<AtspiAccessible>(atspi_accessible_get_application(accessible, nullptr));
  if (!root) return {};
  GMallocPtr<gchar> toolkit(atspi_accessible_get_toolkit_name(root.get(), nullptr));
  GMallocPtr<gchar> name(atspi_accessible_get_name(root.get(), nullptr));
  ApplicationFacts facts{toolkit ? toolkit.get() : "", name ? name.get() : ""};
  if (app && toolkit && name) {
    g_object_set_data_full(G_OBJECT(app), kKey, new ApplicationFacts(facts),
                           [](gpointer kept) { delete static_cast<ApplicationFacts*>(kept); });
  }
  return facts;
}

}  // namespace

// LibreOffice names the toolkit of its window system plugin ("gtk"), so it
// is told by its application's name.
const TextReader::Toolkit& TextReader::toolkit() {
  if (!toolkit_) {
    const ApplicationFacts app = applicationFacts(ATSPI_ACCESSIBLE(text_.get()));
    const std::string_view toolkit = app.toolkit;
    const bool qt = toolkit == "Qt";
    const bool libreOffice = app.name == "soffice" || app.name.starts_with("LibreOffice");
    const bool chromium = toolkit == "Chromium";
    // Chromium takes offsets to set in units in rich text, and in code
    // points in its text fields (textarea, input).
    bool field = false;
    if (chromium) {
      const AtspiRole role = atspi_accessible_get_role(ATSPI_ACCESSIBLE(text_.get()), nullptr);
      field = role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_PASSWORD_TEXT ||
              role == ATSPI_ROLE_SPIN_BUTTON;
    }
    toolkit_ = Toolkit{.countsUnits = qt || libreOffice,
                       .setsInUnits = chromium && !field,
                       .selectionTwiceConverted = chromium && field,
                       .insertsUnits = qt,
                       // Firefox follows a typed character beyond the BMP with
                       // a U+FEFF of its own.
                       .typesAstral = toolkit != "Gecko",
                       // Chromium's Wayland side takes one as its low 16
                       // bits (U+1F600 showed U+F600).
                       .typesAstralFromWayland = toolkit != "Gecko" && !chromium,
                       .lazyGeometry = toolkit == "Gecko",
                       .emptyGeometryAtFirst = chromium,
                       .placesCaretBackwards = libreOffice};
  }
  return *toolkit_;
}

int64_t TextReader::offsetsIn(std::string_view utf8) {
  const Utf16Offsets offsets(utf8);
  return toolkit().countsUnits ? offsets.units() : offsets.codePoints();
}

bool TextReader::takesTyped(std::string_view utf8, bool waylandKeys) {
  if (waylandKeys ? toolkit().typesAstralFromWayland : toolkit().typesAstral) return true;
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
