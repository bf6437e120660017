// The text of an object with the objects it embeds read in place. A web
// document's own text is mostly U+FFFC, one per paragraph, list or link it
// embeds; here each stands for that object's text (and a block ends with a
// line break before what follows it), the way the page reads. Positions are
// counted in UTF-16 units from the root's start.
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "linux/atspi/atspi_tree.h"
#include "platform/accessibility.h"

namespace mh::atspi {

// A place in one object's own text, in code points.
struct TextPosition {
  Accessible object;
  int64_t offset = 0;
};

// Part of a text: a stretch [from, to) of the root's own text, in code
// points, with the objects embedded there read in place.
struct TextWindow {
  Accessible root;
  int64_t from = 0;
  int64_t to = 0;
  // Whether the root shows the selection itself (a block that holds it),
  // or only its blocks in the window do (a page's blocks, which the page
  // would find at the cost of walking all of them).
  bool selectionInRoot = true;
};

class FlatText {
 public:
  // Walks the root and what it embeds, depth first, up to a bound; nothing
  // with *error set when the root's text cannot be read. With a window, only
  // that stretch of its root, and positions count from the window's start.
  static std::optional<FlatText> read(AtspiAccessible* root, platform::AxError* error);
  static std::optional<FlatText> read(const TextWindow& window, platform::AxError* error);

  const std::string& text() const { return text_; }  // UTF-8
  int64_t units() const { return units_; }

  // The flat index of a place in the root or an object it embeds; nothing
  // for a place outside them.
  std::optional<int64_t> indexOf(AtspiAccessible* object, int64_t offset) const;
  // The deepest place at a flat index in [0, units()]; a place inside a
  // line break between blocks is the end of the block before it.
  std::optional<TextPosition> positionAt(int64_t index) const;
  // Both ends of a range of units as places in one object's own text, the
  // deepest that holds both; nothing when no object does (a range from
  // inside a link to past it).
  std::optional<std::pair<TextPosition, TextPosition>> placesOf(int64_t start, int64_t end) const;
  // The UTF-8 text of a range of units [start, end), clamped to the text.
  std::string slice(int64_t start, int64_t end) const;

  // One object's own text under a range of units, for asking it of bounds.
  struct Piece {
    AtspiAccessible* object;
    int64_t start;  // code points in the object's own text
    int64_t end;
  };
  std::vector<Piece> piecesIn(int64_t start, int64_t end) const;

  // The line around a flat index, as the toolkit lays out the block that
  // holds it; a line that ends its block takes the line break after it.
  std::optional<std::pair<TextPosition, TextPosition>> lineAround(int64_t index,
                                                                  platform::AxError* error) const;

 private:
  // Where an embedded object sits in the object that embeds it.
  struct Embedding {
    Accessible parent;
    int64_t offset = 0;  // of its U+FFFC, in the parent's own text
    bool inlineLevel = false;
  };
  const Embedding* embeddingOf(AtspiAccessible* object) const;

  // A stretch of one object's own text with no embedded object in it, or a
  // line break of our own after a block.
  struct Run {
    Accessible object;
    int64_t ownStart = 0;   // code points
    int64_t length = 0;     // code points in text_
    int64_t flatStart = 0;  // UTF-16 units
    int64_t flatEnd = 0;
    size_t byteStart = 0;         // in text_
    std::vector<int64_t> astral;  // run-relative code points of two-unit characters
    bool separator = false;
  };
  class Walk;

  static int64_t unitsInto(const Run& run, int64_t codePoints);
  static int64_t codePointsInto(const Run& run, int64_t units, bool roundUp = false);
  size_t byteAt(int64_t index) const;

  std::vector<Run> runs_;
  std::vector<std::pair<Accessible, Embedding>> embeddings_;
  std::string text_;
  int64_t units_ = 0;
};

// The selection of an object that embeds others, each end followed into the
// embedded object it falls in (the caret, when nothing is selected).
std::optional<std::pair<TextPosition, TextPosition>> selectedPositions(AtspiAccessible* root,
                                                                       platform::AxError* error);

// A place followed down while the character beside it (after a start,
// before an end) is an embedded object that shows a selection or the caret
// of its own.
TextPosition followDown(Accessible object, int64_t offset, bool isEnd);

// Whether an object embeds others in its text, so its own offsets are not
// the text's.
bool embedsObjects(AtspiAccessible* accessible);

// The object a U+FFFC at an offset stands for, when it is a link's.
Accessible embeddedAt(AtspiHypertext* hypertext, int64_t offset);
// Block-level unless the page says inline; without a word from it, links
// are inline and everything else a block.
bool isInlineLevel(AtspiAccessible* object);

// A UTF-8 sequence's bytes at `at`; a malformed byte counts alone.
size_t sequenceLength(std::string_view text, size_t at);

}  // namespace mh::atspi
