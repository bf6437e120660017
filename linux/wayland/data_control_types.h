// Pure rules of the Wayland clipboard: how pasteboard types name the MIME
// types that offers and sources carry, and which of an offer's types hold
// its plain text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mh::wayland {

// What GTK, Qt, browsers and Xwayland's bridge offer text as and ask for.
inline constexpr const char* kUtf8TextMime = "text/plain;charset=utf-8";

// text/plain;charset=utf-8 is the pasteboard's plain-text type; every other
// MIME type keeps its name, so a restore offers exactly what was read.
std::string typeForMime(std::string_view mime);
std::string mimeForType(std::string_view type);

// Protocol strings end at a NUL, and an empty type names nothing.
bool isUsableMime(std::string_view mime);

struct TextForm {
  const char* mime;
  bool latin1 = false;  // X's STRING, through Xwayland's bridge
};
// The forms of plain text among `offered`, the best first.
std::vector<TextForm> plainTextForms(const std::vector<std::string>& offered);

}  // namespace mh::wayland
