// How simulated applications react to the key events that reach them, as
// real editors do: typed text replaces the selection of the focused text
// element, arrows move or extend it, Return breaks the line, Command+C copies
// and Command+V pastes through the general pasteboard.
#pragma once

#include <string>

#include "platform/events.h"
#include "platform/pasteboard.h"

namespace mh::sim {

struct Model;

inline constexpr const char* kPasteboardTypeRtf = "public.rtf";
inline constexpr const char* kPasteboardTypePng = "public.png";

// Called with the desktop's mutex held, for every event posted while the
// application is active.
void deliverKeyToApp(Model& model, platform::Pid pid, const platform::Event& event);

// What a copy of this text puts on the pasteboard: rich text, then plain.
platform::PasteboardItem copiedTextItem(const std::u16string& text);

}  // namespace mh::sim
