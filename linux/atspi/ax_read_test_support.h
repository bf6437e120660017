// Reading one attribute of an element in the tests: the value when it comes
// back with the expected type, else nothing; and waiting for an application's
// focused element.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/gtk_app_test_support.h"

namespace mh::atspi::testing {

// With a parameter, the parameterized attribute of that name.
template <typename T>
std::optional<T> read(platform::Accessibility& ax, const platform::AxElement& e,
                      std::string_view name, const platform::AxValue& parameter = {}) {
  platform::AxValue value;
  const auto error = std::holds_alternative<std::monostate>(parameter)
                         ? ax.copyAttribute(e, name, &value)
                         : ax.copyParameterizedAttribute(e, name, parameter, &value);
  if (error != platform::kAxSuccess) return std::nullopt;
  if (auto* v = std::get_if<T>(&value)) return *v;
  return std::nullopt;
}

// The application's focused element once `ready` holds for it; absent when
// it never does within the bound.
inline std::optional<platform::AxElement> waitForFocusedWhere(
    AtspiAccessibility& ax, const platform::AxElement& app,
    const std::function<bool(const platform::AxElement&)>& ready,
    std::chrono::milliseconds bound = std::chrono::seconds(15)) {
  std::optional<platform::AxElement> found;
  waitUntil(
      [&] {
        auto focused = read<platform::AxElement>(ax, app, "AXFocusedUIElement");
        if (!focused || !ready(*focused)) return false;
        found = std::move(focused);
        return true;
      },
      bound);
  return found;
}

// The application's focused element once it has the role.
inline std::optional<platform::AxElement> waitForFocused(AtspiAccessibility& ax,
                                                         const platform::AxElement& app,
                                                         std::string_view role) {
  return waitForFocusedWhere(ax, app, [&](const platform::AxElement& focused) {
    return read<std::string>(ax, focused, "AXRole") == role;
  });
}

}  // namespace mh::atspi::testing
