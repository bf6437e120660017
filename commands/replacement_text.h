// Replacement texts from the host. A text that is not strict Base64 of UTF-8
// is refused outright: writing it would delete the user's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mh::commands {

std::optional<std::string> decodeReplacementText(std::string_view encoded);

}  // namespace mh::commands
