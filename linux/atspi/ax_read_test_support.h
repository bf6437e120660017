// Reading one attribute of an element in the tests: the value when it comes
// back with the expected type, else nothing; and waiting for an application's
// focused element.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/gtk_app_test_support.h"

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

// The application's focused element once it has the role; absent when it
// never does within waitUntil's bound.
inline std::optional<platform::AxElement> waitForFocused(AtspiAccessibility& ax,
                                                         const platform::AxElement& app,
                                                         std::string_view role) {
  std::optional<platform::AxElement> found;
  waitUntil([&] {
    auto focused = read<platform::AxElement>(ax, app, "AXFocusedUIElement");
    if (!focused || read<std::string>(ax, *focused, "AXRole") != role) return false;
    found = std::move(focused);
    return true;
  });
  return found;
}

}  // namespace mh::atspi::testing
