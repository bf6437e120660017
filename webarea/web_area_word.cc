#include "webarea/web_area_word.h"

#include "ax/elements.h"
#include "text/trailing_word.h"

namespace mh::webarea {

namespace {

constexpr int kElementLimit = 8;  // the element and up to 7 ancestors

using platform::AxElement;
using platform::AxValue;
using platform::kAxSuccess;
using platform::Platform;
using platform::TextMarkerRange;

std::optional<TextMarkerRange> markerRangeOf(AxValue&& value) {
  if (auto* range = std::get_if<TextMarkerRange>(&value)) return std::move(*range);
  return std::nullopt;
}

std::optional<std::string> stringFor(Platform& p, const AxElement& element,
                                     const TextMarkerRange& range) {
  AxValue text;
  if (p.ax.copyParameterizedAttribute(element, "AXStringForTextMarkerRange", range, &text) !=
      kAxSuccess)
    return std::nullopt;
  if (auto* string = std::get_if<std::string>(&text)) return std::move(*string);
  return std::nullopt;
}

// The word before this element's caret; absent when it holds no caret or no
// word ends at it.
std::optional<WebAreaWord> wordAt(Platform& p, const AxElement& element,
                                  bool allowSingleTrailingSpace) {
  AxValue selectedValue;
  if (p.ax.copyAttribute(element, "AXSelectedTextMarkerRange", &selectedValue) != kAxSuccess)
    return std::nullopt;
  const auto selected = markerRangeOf(std::move(selectedValue));
  if (!selected) return std::nullopt;
  // Only a collapsed selection is a caret.
  if (!stringFor(p, element, *selected).value_or("").empty()) return std::nullopt;

  AxValue lineValue;
  if (p.ax.copyParameterizedAttribute(element, "AXLeftLineTextMarkerRangeForTextMarker",
                                      selected->end, &lineValue) != kAxSuccess)
    return std::nullopt;
  const auto line = markerRangeOf(std::move(lineValue));
  if (!line) return std::nullopt;
  // The line up to the caret: the word being typed ends there, not at the
  // line's end.
  const auto beforeCaret = stringFor(p, element, TextMarkerRange{line->start, selected->end});
  if (!beforeCaret) return std::nullopt;
  auto word = text::extractTrailingWord(*beforeCaret, allowSingleTrailingSpace);
  if (!word) return std::nullopt;
  if (allowSingleTrailingSpace) return WebAreaWord{std::move(*word), std::nullopt};

  // The caret's own bounds, else (only when that read fails) the line's.
  AxValue bounds;
  platform::AxError error =
      p.ax.copyParameterizedAttribute(element, "AXBoundsForTextMarkerRange", *selected, &bounds);
  if (error != kAxSuccess) {
    bounds = std::monostate{};
    error = p.ax.copyParameterizedAttribute(element, "AXBoundsForTextMarkerRange", *line, &bounds);
  }
  const auto* rect = std::get_if<platform::Rect>(&bounds);
  if (error != kAxSuccess || !rect || !(rect->height > 0))
    return WebAreaWord{std::move(*word), std::nullopt};
  return WebAreaWord{std::move(*word), *rect};
}

}  // namespace

std::optional<WebAreaWord> webAreaCurrentWord(Platform& p, const AxElement& element,
                                              bool allowSingleTrailingSpace) {
  AxElement current = element;
  for (int tried = 1;; ++tried) {
    if (auto word = wordAt(p, current, allowSingleTrailingSpace)) return word;
    if (tried == kElementLimit) return std::nullopt;
    AxValue parent;
    if (p.ax.copyAttribute(current, "AXParent", &parent) != kAxSuccess) return std::nullopt;
    current = ax::asAXUIElement(parent);
    if (!current) return std::nullopt;
  }
}

}  // namespace mh::webarea
