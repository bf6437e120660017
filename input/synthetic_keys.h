// Tagged synthetic key events: one event source whose user data marks every
// event this process posts, so the tracker can ignore them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace mh::input {

inline constexpr int64_t syntheticEventMarker = 0x6D68656C70657231;  // "mhelper1"

inline constexpr uint16_t kVK_ANSI_A = 0;
inline constexpr uint16_t kVK_C = 8;
inline constexpr uint16_t kVK_V = 9;
inline constexpr uint16_t kVK_Return = 36;
inline constexpr uint16_t kVK_LeftArrow = 123;

// Created on first use, kept for the life of the process; null when the
// platform could not make one.
const platform::EventSource* syntheticEventSource(platform::Platform& p);
void resetSyntheticEventSource();

bool isSyntheticEvent(const platform::Event& event);
void sendKey(platform::Platform& p, uint16_t keyCode, uint64_t flags);
void sendCommandKey(platform::Platform& p, uint16_t keyCode);
// Types UTF-8 text: 20-unit chunks, Return for each line break, 2 ms pauses.
void typeUnicode(platform::Platform& p, std::string_view text);

}  // namespace mh::input
