#include "ax/text_queries.h"

#include <algorithm>
#include <cmath>

namespace mh::ax {

namespace {

using platform::AxElement;
using platform::AxValue;
using platform::kAxSuccess;
using platform::Platform;

template <typename T>
std::optional<T> valueOf(AxValue&& value) {
  if (auto* typed = std::get_if<T>(&value)) return std::move(*typed);
  return std::nullopt;
}

template <typename T>
std::optional<T> read(Platform& p, const AxElement& element, std::string_view name) {
  AxValue value;
  if (p.ax.copyAttribute(element, name, &value) != kAxSuccess) return std::nullopt;
  return valueOf<T>(std::move(value));
}

template <typename T>
std::optional<T> readParameterized(Platform& p, const AxElement& element, std::string_view name,
                                   const AxValue& parameter) {
  AxValue value;
  if (p.ax.copyParameterizedAttribute(element, name, parameter, &value) != kAxSuccess)
    return std::nullopt;
  return valueOf<T>(std::move(value));
}

}  // namespace

std::optional<int64_t> numberValue(const AxValue& value) {
  if (const auto* n = std::get_if<int64_t>(&value)) return *n;
  const auto* real = std::get_if<double>(&value);
  // 2^63 is exact as a double; anything from it upwards does not fit.
  if (!real || !std::isfinite(*real) || *real >= 0x1p63 || *real < -0x1p63) return std::nullopt;
  return static_cast<int64_t>(*real);
}

StringAttr copyStringAttr(Platform& p, const AxElement& element, std::string_view name) {
  AxValue value;
  StringAttr result;
  result.error = p.ax.copyAttribute(element, name, &value);
  result.value = valueOf<std::string>(std::move(value));
  return result;
}

std::optional<platform::Range> selectedRange(Platform& p, const AxElement& element) {
  return read<platform::Range>(p, element, "AXSelectedTextRange");
}

std::optional<platform::Rect> boundsForRange(Platform& p, const AxElement& element,
                                             int64_t location, int64_t length) {
  if (location < 0 || length < 0) return std::nullopt;
  return readParameterized<platform::Rect>(p, element, "AXBoundsForRange",
                                           platform::Range{location, length});
}

std::optional<int64_t> lineForIndex(Platform& p, const AxElement& element, int64_t index) {
  AxValue value;
  if (p.ax.copyParameterizedAttribute(element, "AXLineForIndex", index, &value) != kAxSuccess)
    return std::nullopt;
  return numberValue(value);
}

std::optional<platform::Range> rangeForLine(Platform& p, const AxElement& element, int64_t line) {
  return readParameterized<platform::Range>(p, element, "AXRangeForLine", line);
}

std::optional<std::string> stringForRange(Platform& p, const AxElement& element, int64_t location,
                                          int64_t length) {
  if (length <= 0) return std::string();
  return readParameterized<std::string>(p, element, "AXStringForRange",
                                        platform::Range{std::max<int64_t>(location, 0), length});
}

std::optional<platform::Rect> elementFrame(Platform& p, const AxElement& element) {
  return read<platform::Rect>(p, element, "AXFrame");
}

}  // namespace mh::ax
