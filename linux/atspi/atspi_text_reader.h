// One object's Text interface with the reads the attributes share: text,
// selection and lines in the toolkit's own offsets, and the prefix that
// converts them. GTK, Gecko and Chromium count code points; Qt and
// LibreOffice count UTF-16 units, the protocol's own, and for them the
// conversions below change nothing. Below, "code point" means the
// toolkit's offset.
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <string>
#include <string_view>

#include "linux/atspi/gobject_ptr.h"
#include "linux/atspi/utf16_offsets.h"
#include "platform/accessibility.h"

namespace mh::atspi {

struct CodePointSpan {
  int64_t start = 0;
  int64_t end = 0;
};

class TextReader {
 public:
  explicit TextReader(AtspiAccessible* accessible)
      : text_(atspi_accessible_get_text_iface(accessible)) {}
  explicit operator bool() const { return static_cast<bool>(text_); }
  AtspiText* get() const { return text_.get(); }

  // Every read leaves its error in error() and gives nothing on failure.
  std::optional<std::string> text(int64_t start, int64_t end);
  std::optional<std::string> wholeText() { return text(0, -1); }
  // The offsets of the text up to a code point or a unit offset (a prefix
  // that long in code points always covers that many units).
  std::optional<Utf16Offsets> offsetsUpTo(int64_t codePointsOrUnits);
  // The first selection, else the caret as an empty span.
  std::optional<CodePointSpan> selection();
  // How many of the toolkit's offsets the whole text spans.
  std::optional<int64_t> characterCount();
  std::optional<int64_t> caret();
  // A code point as the toolkit takes it when setting the caret or a
  // selection: Chromium takes those in UTF-16 units (while it gives text,
  // carets, selections and extents in code points).
  std::optional<int64_t> settableOffset(int64_t codePoint);
  // How many of the toolkit's offsets a text spans, and the length an
  // insertion of it is given with (Qt takes characters, the others bytes).
  int64_t offsetsIn(std::string_view utf8);
  int64_t insertLength(std::string_view utf8);
  // Whether keys typing the text, from a Wayland keyboard or X11's, would
  // show it exactly.
  bool takesTyped(std::string_view utf8, bool waylandKeys);
  // Whether extents are fetched on the first ask, zeros until then.
  bool lazyGeometry() { return toolkit().lazyGeometry; }
  // Whether a range's extents may come back empty at the first ask.
  bool emptyGeometryAtFirst() { return toolkit().emptyGeometryAtFirst; }
  // Whether a caret set over the bus must come through a selection set
  // backwards (see selectCodePoints).
  bool placesCaretBackwards() { return toolkit().placesCaretBackwards; }
  // Lines as the toolkit lays them out, numbered from 0 by walking from the
  // start (AT-SPI has no line numbers).
  std::optional<int64_t> lineOf(int64_t codePoint);
  std::optional<CodePointSpan> lineRange(int64_t line);
  // The line that holds a code point.
  std::optional<CodePointSpan> lineAt(int64_t codePoint);

  platform::AxError error() const { return error_; }

 private:
  template <typename T>
  std::optional<T> fail(platform::AxError error) {
    error_ = error;
    return std::nullopt;
  }

  struct Toolkit {
    bool countsUnits = false;              // every offset in UTF-16 units
    bool setsInUnits = false;              // only the offsets it takes (Chromium)
    bool selectionTwiceConverted = false;  // see selection()
    bool insertsUnits = false;             // insertion lengths in UTF-16 units (Qt)
    bool typesAstral = true;               // takes typed characters beyond the BMP
    bool typesAstralFromWayland = true;    // the same, from a Wayland keyboard
    bool lazyGeometry = false;             // extents fetched on the first ask (Firefox)
    bool emptyGeometryAtFirst = false;     // Chromium
    bool placesCaretBackwards = false;     // LibreOffice
  };
  const Toolkit& toolkit();

  GObjectPtr<AtspiText> text_;
  std::optional<Toolkit> toolkit_;
  platform::AxError error_ = platform::kAxSuccess;
};

}  // namespace mh::atspi
