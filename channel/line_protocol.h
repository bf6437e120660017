// The request line: tokens, verbs, number and process-id tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace mh::channel {

// Where each verb that carries a text has it, in Base64 (the verb is token 0).
inline constexpr size_t kRectTextToken = 3;
inline constexpr size_t kSetSelTextToken = 1;
inline constexpr size_t kReplaceWordTextToken = 2;

// Cuts at every U+0020 only; nothing is trimmed, empty tokens are kept.
std::vector<std::string> tokenize(std::string_view line);
// Full Unicode upper-casing.
std::string verbOf(std::string_view token);
// Optional sign, one or more ASCII digits, within int64; anything else is 0.
int64_t parseNumberToken(std::string_view token);
// Same form within int32; absent when malformed or out of range.
std::optional<platform::Pid> parsePidToken(std::string_view token);
// The application a write goes to: an empty token is the one in front (0).
// Absent when the token is there but no pid: writing to whatever is in front
// then could put the text into the host itself.
std::optional<platform::Pid> parseTargetPidToken(std::string_view token);

}  // namespace mh::channel
