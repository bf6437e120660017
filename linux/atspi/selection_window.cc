#include "linux/atspi/selection_window.h"

#include <algorithm>
#include <vector>

#include "linux/atspi/atspi_text_reader.h"

namespace mh::atspi {

namespace {

constexpr int kDepthLimit = 64;
// Embedded objects asked whether they are blocks, or whether they are
// selected, while looking for the window's edges; past this the whole text
// is read, as without a window.
constexpr int kChecks = 64;
constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";
// A page with fewer objects outside the window reads whole: its read costs
// little, and its text is then the whole page's.
constexpr int64_t kWorthLeavingOut = 32;

// One object's own text, and where it breaks into blocks: at each U+FFFC
// that stands for a block-level object.
class Blocks {
 public:
  Blocks(Accessible object, std::string_view text, int* checks)
      : object_(std::move(object)),
        hypertext_(atspi_accessible_get_hypertext_iface(object_.get())),
        checks_(checks) {
    for (size_t at = 0; at < text.size(); ++length_) {
      const size_t bytes = sequenceLength(text, at);
      if (text.substr(at, bytes) == kObjectReplacement) replacements_.push_back(length_);
      at += bytes;
    }
  }

  AtspiAccessible* object() const { return object_.get(); }
  int64_t length() const { return length_; }
  // How many U+FFFC the text holds, in all or in [from, to).
  int64_t embedded() const { return static_cast<int64_t>(replacements_.size()); }
  int64_t embeddedIn(int64_t from, int64_t to) const {
    return std::lower_bound(replacements_.begin(), replacements_.end(), to) -
           std::lower_bound(replacements_.begin(), replacements_.end(), from);
  }

  // The start of the block that holds the character at `at`: a block
  // object's own character, else the stretch after the block before it.
  std::optional<int64_t> startOf(int64_t at) {
    auto next = std::upper_bound(replacements_.begin(), replacements_.end(), at);
    for (auto before = next; before != replacements_.begin();) {
      --before;
      const auto block = isBlock(*before);
      if (!block) return std::nullopt;
      if (*block) return *before == at ? at : *before + 1;
    }
    return 0;
  }

  // The end of the block that holds the character at `at`.
  std::optional<int64_t> endOf(int64_t at) {
    for (auto after = std::lower_bound(replacements_.begin(), replacements_.end(), at);
         after != replacements_.end(); ++after) {
      const auto block = isBlock(*after);
      if (!block) return std::nullopt;
      if (*block) return *after == at ? at + 1 : *after;
    }
    return length_;
  }

  // From the embedded object at `at`, the farthest one in a row towards the
  // text's start (or end) that shows a selection; nothing once too many were
  // asked.
  std::optional<int64_t> selectedRunEdge(int64_t at, bool towardsEnd) {
    auto here = std::lower_bound(replacements_.begin(), replacements_.end(), at);
    if (here == replacements_.end() || *here != at) return at;
    while (true) {
      if (towardsEnd ? here + 1 == replacements_.end() : here == replacements_.begin())
        return *here;
      const auto next = towardsEnd ? here + 1 : here - 1;
      if (++*checks_ > kChecks) return std::nullopt;
      const Accessible child = embeddedAt(hypertext_.get(), *next);
      TextReader reader(child.get());
      const auto span = child && reader ? reader.selection() : std::nullopt;
      if (!span || span->end == span->start) return *here;
      here = next;
    }
  }

 private:
  std::optional<bool> isBlock(int64_t offset) {
    if (++*checks_ > kChecks) return std::nullopt;
    const Accessible child = embeddedAt(hypertext_.get(), offset);
    return child && !isInlineLevel(child.get());
  }

  Accessible object_;
  GObjectPtr<AtspiHypertext> hypertext_;
  std::vector<int64_t> replacements_;
  int64_t length_ = 0;
  int* checks_;
};

std::optional<Blocks> blocksOf(const Accessible& object, int* checks) {
  TextReader reader(object.get());
  const auto whole = reader ? reader.wholeText() : std::nullopt;
  if (!whole) return std::nullopt;
  return Blocks(object, *whole, checks);
}

}  // namespace

// Found from the caret, which sits at the selection's moving end: asking a
// big page for its selection costs Chromium a walk of the page (100 ms at
// 12,000 objects), its caret almost nothing, and a block's selection little.
std::optional<TextWindow> selectionWindow(AtspiAccessible* focused) {
  if (!embedsObjects(focused)) return std::nullopt;
  int checks = 0;
  // The blocks from the focused object down to the one that holds the
  // caret, each with the offset of the next one's character in it.
  std::vector<Blocks> chain;
  std::vector<int64_t> childAt;
  Accessible object = Accessible::retain(focused);
  auto caret = TextReader(object.get()).caret();
  if (!caret) return std::nullopt;
  for (int depth = 0; depth < kDepthLimit; ++depth) {
    auto blocks = blocksOf(object, &checks);
    if (!blocks) return std::nullopt;
    chain.push_back(std::move(*blocks));
    GObjectPtr<AtspiHypertext> hypertext(atspi_accessible_get_hypertext_iface(object.get()));
    Accessible child = embeddedAt(hypertext.get(), *caret);
    if (!child || isInlineLevel(child.get())) break;
    const auto inner = TextReader(child.get()).caret();
    if (!inner) break;
    childAt.push_back(*caret);
    object = std::move(child);
    caret = inner;
  }

  // The selection as the block with the caret shows it; where it reaches
  // the block's edge, it may go on in the blocks beside it, one level up.
  size_t level = chain.size() - 1;
  TextReader reader(chain[level].object());
  const auto span = reader ? reader.selection() : std::nullopt;
  if (!span || chain[level].length() == 0) return std::nullopt;
  int64_t from = 0, to = 0;
  bool atStart = span->end > span->start && span->start == 0;
  bool atEnd = span->end > span->start && span->end == chain[level].length();
  if (!atStart && !atEnd && level > 0 && chain[level].embedded() < kWorthLeavingOut) {
    // A block the backend went down into, with few objects of its own: all
    // of it, without asking which of them are blocks.
    to = chain[level].length();
  } else if (!atStart && !atEnd) {
    Blocks& blocks = chain[level];
    const int64_t first = std::clamp<int64_t>(span->start, 0, blocks.length() - 1);
    const int64_t last = std::clamp<int64_t>(span->end > span->start ? span->end - 1 : first, first,
                                             blocks.length() - 1);
    const auto start = blocks.startOf(first);
    const auto end = start ? blocks.endOf(last) : std::nullopt;
    if (!end) return std::nullopt;
    from = *start;
    to = *end;
  } else {
    while (level > 0) {
      --level;
      Blocks& blocks = chain[level];
      const int64_t at = childAt[level];
      std::optional<int64_t> first = at, last = at;
      if (atStart) first = blocks.selectedRunEdge(at, false);
      if (atEnd && first) last = blocks.selectedRunEdge(at, true);
      if (!first || !last) return std::nullopt;
      from = *first;
      to = *last + 1;
      atStart = atStart && from == 0;
      atEnd = atEnd && to == blocks.length();
      if (!atStart && !atEnd) break;
    }
    if (atStart || atEnd) return std::nullopt;  // the selection may run through the whole text
  }

  int64_t leftOut = chain[level].embedded() - chain[level].embeddedIn(from, to);
  for (size_t above = 0; above < level; ++above) leftOut += chain[above].embedded() - 1;
  if (leftOut < kWorthLeavingOut) return std::nullopt;
  return TextWindow{Accessible::retain(chain[level].object()), from, to,
                    /*selectionInRoot=*/level + 1 == chain.size()};
}

std::optional<std::pair<TextPosition, TextPosition>> selectedPositions(const TextWindow& window,
                                                                       platform::AxError* error) {
  if (window.selectionInRoot) return selectedPositions(window.root.get(), error);
  // The window's blocks show the selection's parts: the first that shows
  // one holds its start, the last its end.
  GObjectPtr<AtspiHypertext> hypertext(atspi_accessible_get_hypertext_iface(window.root.get()));
  std::optional<TextPosition> start, end;
  for (int64_t at = window.from; at < window.to; ++at) {
    Accessible child = embeddedAt(hypertext.get(), at);
    TextReader reader(child.get());
    const auto span = child && reader ? reader.selection() : std::nullopt;
    if (!span) continue;
    if (!start) start = followDown(child, span->start, false);
    end = span->end > span->start ? followDown(child, span->end, true)
                                  : followDown(child, span->start, false);
  }
  if (!start || !end) {
    *error = platform::kAxErrorNoValue;
    return std::nullopt;
  }
  return std::make_pair(std::move(*start), std::move(*end));
}

}  // namespace mh::atspi
