// Reading one attribute of an element in the tests: the value when it comes
// back with the expected type, else nothing.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "linux/atspi/atspi_accessibility.h"

namespace mh::atspi::testing {

// With a parameter, the parameterized attribute of that name.
template <typename T>
std::optional<T> read(AtspiAccessibility& ax, const platform::AxElement& e, std::string_view name,
                      const platform::AxValue& parameter = {}) {
  platform::AxValue value;
  const auto error = std::holds_alternative<std::monostate>(parameter)
                         ? ax.copyAttribute(e, name, &value)
                         : ax.copyParameterizedAttribute(e, name, parameter, &value);
  if (error != platform::kAxSuccess) return std::nullopt;
  if (auto* v = std::get_if<T>(&value)) return *v;
  return std::nullopt;
}

}  // namespace mh::atspi::testing
