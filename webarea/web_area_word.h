// The word before a web area's caret, with the caret rectangle.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace mh::webarea {

struct WebAreaWord {
  std::string word;
  std::optional<platform::Rect> rect;
};

std::optional<WebAreaWord> webAreaCurrentWord(platform::Platform& p,
                                              const platform::AxElement& element,
                                              bool allowSingleTrailingSpace);

}  // namespace mh::webarea
