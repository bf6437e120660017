// Synthetic key events, each posted through the helper's tagged source so the
// tracker can ignore them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::input {

inline constexpr uint16_t kVK_ANSI_A = 0;
inline constexpr uint16_t kVK_C = 8;
inline constexpr uint16_t kVK_V = 9;
inline constexpr uint16_t kVK_Return = 36;
inline constexpr uint16_t kVK_LeftArrow = 123;

void sendKey(platform::Platform& p, State& s, uint16_t keyCode, uint64_t flags);
void sendCommandKey(platform::Platform& p, State& s, uint16_t keyCode);
// Types UTF-8 text: 20-unit chunks, Return for each line break, 2 ms pauses.
void typeUnicode(platform::Platform& p, State& s, std::string_view text);

}  // namespace mh::input
