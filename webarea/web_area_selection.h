// Finding the web area that holds the selection and reading it through text
// markers.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::webarea {

struct WebAreaSelection {
  std::string text;
  std::optional<platform::Rect> rect;
  std::optional<int64_t> startIndex;
  platform::AxElement element;
};

struct ChromiumSelection {
  std::string text;
  platform::AxElement element;
};

const std::unordered_set<std::string>& webAreaContainerRoles();

std::optional<WebAreaSelection> extractWebAreaSelection(platform::Platform& p,
                                                        const platform::AxElement& element);
std::optional<WebAreaSelection> webAreaSelection(platform::Platform& p, State& s, platform::Pid pid,
                                                 bool allowWindowSearch = true);
std::optional<ChromiumSelection> chromiumSelection(platform::Platform& p, platform::Pid pid,
                                                   int pollMs);

}  // namespace mh::webarea
