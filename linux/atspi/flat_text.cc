#include "linux/atspi/flat_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "linux/atspi/atspi_text_reader.h"
#include "linux/atspi/gerror_result.h"

namespace mh::atspi {

namespace {

// A page bigger than this reads as far as the bound (every object costs
// round trips); a selection past it has no place in the text.
constexpr size_t kObjectLimit = 3000;
constexpr int kDepthLimit = 64;
constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";

}  // namespace

size_t sequenceLength(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
  if (at + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

Accessible embeddedAt(AtspiHypertext* hypertext, int64_t offset) {
  if (!hypertext || offset > INT_MAX) return {};
  CallError call;
  const gint index =
      atspi_hypertext_get_link_index(hypertext, static_cast<gint>(offset), call.out());
  if (call.failed() || index < 0) return {};
  GObjectPtr<AtspiHyperlink> link(atspi_hypertext_get_link(hypertext, index, call.out()));
  if (call.failed() || !link) return {};
  return Accessible(atspi_hyperlink_get_object(link.get(), 0, call.out()));
}

bool isInlineLevel(AtspiAccessible* object) {
  CallError call;
  GHashTable* attributes = atspi_accessible_get_attributes(object, call.out());
  std::optional<bool> declared;
  if (attributes) {
    if (const auto* display = static_cast<const char*>(g_hash_table_lookup(attributes, "display")))
      declared = std::string_view(display).starts_with("inline");
    g_hash_table_unref(attributes);
  }
  if (declared) return *declared;
  return atspi_accessible_get_role(object, nullptr) == ATSPI_ROLE_LINK;
}

class FlatText::Walk {
 public:
  explicit Walk(FlatText& out) : out_(out) {}

  // False when the object's text cannot be read. Only the stretch
  // [from, to) of its own text, in code points, is read in.
  bool add(const Accessible& object, int depth, platform::AxError* error, int64_t from = 0,
           int64_t to = INT64_MAX) {
    TextReader reader(object.get());
    if (!reader) return true;  // no text of its own: nothing to read
    const auto whole = reader.wholeText();
    if (!whole) {
      *error = reader.error();
      return false;
    }
    ++objects_;
    GObjectPtr<AtspiHypertext> hypertext(atspi_accessible_get_hypertext_iface(object.get()));
    std::string_view text = *whole;
    int64_t offset = 0;
    size_t at = 0;
    for (; at < text.size() && offset < from; ++offset) at += sequenceLength(text, at);
    size_t end = at;
    for (int64_t past = offset; end < text.size() && past < to; ++past)
      end += sequenceLength(text, end);
    text = text.substr(0, end);
    size_t runByte = at;
    int64_t runOffset = offset;
    for (; at < text.size(); ++offset) {
      const size_t length = sequenceLength(text, at);
      if (text.substr(at, length) == kObjectReplacement && depth < kDepthLimit &&
          objects_ < kObjectLimit) {
        if (Accessible child = embeddedAt(hypertext.get(), offset)) {
          addRun(object, runOffset, text.substr(runByte, at - runByte));
          const bool inlineLevel = isInlineLevel(child.get());
          out_.embeddings_.push_back({child, Embedding{object, offset, inlineLevel}});
          platform::AxError ignored = platform::kAxSuccess;
          add(child, depth + 1, &ignored);  // an unreadable object reads as nothing
          runByte = at + length;
          runOffset = offset + 1;
          if (!inlineLevel && runByte < text.size()) addSeparator(object, runOffset);
        }
      }
      at += length;
    }
    addRun(object, runOffset, text.substr(runByte));
    return true;
  }

 private:
  Run& append(const Accessible& object, int64_t ownStart) {
    Run& run = out_.runs_.emplace_back();
    run.object = object;
    run.ownStart = ownStart;
    run.flatStart = out_.units_;
    run.byteStart = out_.text_.size();
    return run;
  }

  void addRun(const Accessible& object, int64_t ownStart, std::string_view text) {
    Run& run = append(object, ownStart);
    for (size_t at = 0; at < text.size(); ++run.length) {
      const size_t length = sequenceLength(text, at);
      if (length == 4) run.astral.push_back(run.length);
      at += length;
    }
    out_.text_.append(text);
    out_.units_ += unitsInto(run, run.length);
    run.flatEnd = out_.units_;
  }

  void addSeparator(const Accessible& object, int64_t ownStart) {
    Run& run = append(object, ownStart);
    run.length = 1;
    run.separator = true;
    out_.text_ += '\n';
    run.flatEnd = ++out_.units_;
  }

  FlatText& out_;
  size_t objects_ = 0;
};

std::optional<FlatText> FlatText::read(AtspiAccessible* root, platform::AxError* error) {
  return read(TextWindow{Accessible::retain(root), 0, INT64_MAX, true}, error);
}

std::optional<FlatText> FlatText::read(const TextWindow& window, platform::AxError* error) {
  FlatText flat;
  Walk walk(flat);
  if (!walk.add(window.root, 0, error, window.from, window.to)) return std::nullopt;
  if (flat.runs_.empty()) {
    *error = platform::kAxErrorAttributeUnsupported;
    return std::nullopt;
  }
  return flat;
}

int64_t FlatText::unitsInto(const Run& run, int64_t codePoints) {
  const auto astral = std::lower_bound(run.astral.begin(), run.astral.end(), codePoints);
  return codePoints + (astral - run.astral.begin());
}

int64_t FlatText::codePointsInto(const Run& run, int64_t units, bool roundUp) {
  int64_t codePoint = 0, unit = 0;
  for (const int64_t astral : run.astral) {
    if (units <= unit + (astral - codePoint)) break;
    unit += astral - codePoint;
    codePoint = astral;
    if (units == unit + 1) return roundUp ? astral + 1 : astral;  // between the halves
    unit += 2;
    codePoint = astral + 1;
  }
  return std::min(codePoint + (units - unit), run.length);
}

std::optional<int64_t> FlatText::indexOf(AtspiAccessible* object, int64_t offset) const {
  for (const Run& run : runs_) {
    if (run.separator || run.object.get() != object) continue;
    if (offset >= run.ownStart && offset <= run.ownStart + run.length)
      return run.flatStart + unitsInto(run, offset - run.ownStart);
  }
  return std::nullopt;
}

std::optional<TextPosition> FlatText::positionAt(int64_t index) const {
  if (index < 0 || index > units_) return std::nullopt;
  const Run* found = nullptr;
  for (const Run& run : runs_) {
    if (run.flatStart > index) break;
    if (!run.separator) found = &run;
  }
  if (!found) return std::nullopt;
  if (index >= found->flatEnd) return TextPosition{found->object, found->ownStart + found->length};
  return TextPosition{found->object,
                      found->ownStart + codePointsInto(*found, index - found->flatStart)};
}

std::optional<std::pair<TextPosition, TextPosition>> FlatText::placesOf(int64_t start,
                                                                        int64_t end) const {
  if (start < 0 || end < start || end > units_) return std::nullopt;
  // An end is the end of the text before it, not the start of what follows.
  const Run* endRun = nullptr;
  for (const Run& run : runs_) {
    if (!run.separator && run.flatStart <= end && end <= run.flatEnd) {
      endRun = &run;
      break;
    }
  }
  auto first = positionAt(start);
  if (!first || !endRun) return std::nullopt;
  TextPosition last{endRun->object,
                    endRun->ownStart + codePointsInto(*endRun, end - endRun->flatStart, true)};
  const auto depthOf = [&](AtspiAccessible* object) {
    int depth = 0;
    for (const Embedding* up = embeddingOf(object); up && depth < kDepthLimit;
         up = embeddingOf(up->parent.get()))
      ++depth;
    return depth;
  };
  const auto ownLength = [&](AtspiAccessible* object) {
    int64_t length = 0;
    for (const Run& run : runs_)
      if (!run.separator && run.object.get() == object)
        length = std::max(length, run.ownStart + run.length);
    return length;
  };
  // The start of an embedded object's text is the place before its character
  // in the object that embeds it, and its end the place after.
  for (int step = 0; first->object.get() != last.object.get(); ++step) {
    const Embedding* outsideFirst = first->offset == 0 ? embeddingOf(first->object.get()) : nullptr;
    const Embedding* outsideLast =
        last.offset == ownLength(last.object.get()) ? embeddingOf(last.object.get()) : nullptr;
    const bool firstIsDeeper = depthOf(first->object.get()) >= depthOf(last.object.get());
    if (step == 2 * kDepthLimit || (!outsideFirst && !outsideLast)) return std::nullopt;
    if (outsideFirst && (firstIsDeeper || !outsideLast)) {
      first = TextPosition{outsideFirst->parent, outsideFirst->offset};
    } else {
      last = TextPosition{outsideLast->parent, outsideLast->offset + 1};
    }
  }
  return std::make_pair(std::move(*first), std::move(last));
}

size_t FlatText::byteAt(int64_t index) const {
  for (const Run& run : runs_) {
    if (index >= run.flatEnd || index < run.flatStart) continue;
    const std::string_view text(text_);
    size_t at = run.byteStart;
    for (int64_t n = codePointsInto(run, index - run.flatStart); n > 0; --n)
      at += sequenceLength(text, at);
    return at;
  }
  return text_.size();
}

std::string FlatText::slice(int64_t start, int64_t end) const {
  start = std::clamp<int64_t>(start, 0, units_);
  end = std::clamp<int64_t>(end, start, units_);
  const size_t from = byteAt(start);
  return text_.substr(from, byteAt(end) - from);
}

std::vector<FlatText::Piece> FlatText::piecesIn(int64_t start, int64_t end) const {
  std::vector<Piece> pieces;
  for (const Run& run : runs_) {
    if (run.separator || run.flatEnd <= start || run.flatStart >= end) continue;
    const int64_t from = codePointsInto(run, std::max(start, run.flatStart) - run.flatStart);
    const int64_t to = codePointsInto(run, std::min(end, run.flatEnd) - run.flatStart, true);
    if (to > from) pieces.push_back({run.object.get(), run.ownStart + from, run.ownStart + to});
  }
  return pieces;
}

const FlatText::Embedding* FlatText::embeddingOf(AtspiAccessible* object) const {
  for (const auto& [child, embedding] : embeddings_)
    if (child.get() == object) return &embedding;
  return nullptr;
}

std::optional<std::pair<TextPosition, TextPosition>> FlatText::lineAround(
    int64_t index, platform::AxError* error) const {
  auto position = positionAt(index);
  if (!position) {
    *error = platform::kAxErrorIllegalArgument;
    return std::nullopt;
  }
  // An inline object (a link) lies on its block's line.
  for (int climbed = 0; climbed < kDepthLimit; ++climbed) {
    const Embedding* embedding = embeddingOf(position->object.get());
    if (!embedding || !embedding->inlineLevel) break;
    position = TextPosition{embedding->parent, embedding->offset};
  }
  TextReader reader(position->object.get());
  if (!reader) {
    *error = platform::kAxErrorAttributeUnsupported;
    return std::nullopt;
  }
  auto line = reader.lineAt(position->offset);
  // At the very end of a block's text some toolkits know no line.
  if ((!line || line->end == line->start) && position->offset > 0)
    line = reader.lineAt(position->offset - 1);
  if (!line) {
    *error = reader.error();
    return std::nullopt;
  }
  TextPosition start{position->object, line->start}, end{position->object, line->end};
  // The break after a block belongs to its last line, as a newline would.
  if (const auto lineEnd = indexOf(end.object.get(), end.offset)) {
    for (const Run& run : runs_) {
      if (run.separator && run.flatStart == *lineEnd) {
        if (auto after = positionAt(run.flatEnd)) end = std::move(*after);
        break;
      }
    }
  }
  return std::make_pair(std::move(start), std::move(end));
}

TextPosition followDown(Accessible object, int64_t offset, bool isEnd) {
  for (int depth = 0; depth < kDepthLimit; ++depth) {
    GObjectPtr<AtspiHypertext> hypertext(atspi_accessible_get_hypertext_iface(object.get()));
    Accessible child = embeddedAt(hypertext.get(), isEnd ? offset - 1 : offset);
    if (!child) break;
    TextReader inner(child.get());
    const auto childSpan = inner ? inner.selection() : std::nullopt;
    if (!childSpan) break;
    offset = isEnd ? childSpan->end : childSpan->start;
    object = std::move(child);
  }
  return TextPosition{std::move(object), offset};
}

std::optional<std::pair<TextPosition, TextPosition>> selectedPositions(AtspiAccessible* root,
                                                                       platform::AxError* error) {
  TextReader reader(root);
  if (!reader) {
    *error = platform::kAxErrorAttributeUnsupported;
    return std::nullopt;
  }
  const auto span = reader.selection();
  if (!span) {
    *error = reader.error();
    return std::nullopt;
  }
  const Accessible self = Accessible::retain(root);
  TextPosition start = followDown(self, span->start, false);
  if (span->end == span->start) {
    // The document's caret stands at a field with a selection of its own (a
    // textarea or an input, whose selection the document does not report).
    TextReader inner(start.object.get());
    if (const auto own = inner ? inner.selection() : std::nullopt;
        own && own->end > own->start && own->start == start.offset)
      return std::make_pair(start, TextPosition{start.object, own->end});
    return std::make_pair(start, start);
  }
  TextPosition end = followDown(self, span->end, true);
  return std::make_pair(std::move(start), std::move(end));
}

bool embedsObjects(AtspiAccessible* accessible) {
  GObjectPtr<AtspiHypertext> hypertext(atspi_accessible_get_hypertext_iface(accessible));
  if (!hypertext) return false;
  CallError call;
  return atspi_hypertext_get_n_links(hypertext.get(), call.out()) > 0 && !call.failed();
}

}  // namespace mh::atspi
