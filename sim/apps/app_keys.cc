#include "sim/apps/app_keys.h"

#include <algorithm>

#include "sim/model/desktop.h"
#include "text/graphemes.h"
#include "text/unicode.h"

namespace mh::sim {

namespace {

constexpr uint16_t kKeyA = 0;
constexpr uint16_t kKeyC = 8;
constexpr uint16_t kKeyV = 9;
constexpr uint16_t kKeyReturn = 36;
constexpr uint16_t kKeyTab = 48;
constexpr uint16_t kKeyDelete = 51;
constexpr uint16_t kKeyKeypadEnter = 76;
constexpr uint16_t kKeyForwardDelete = 117;
constexpr uint16_t kKeyLeft = 123;
constexpr uint16_t kKeyRight = 124;

SimElement* focusedTextElement(Model& model, platform::Pid pid) {
  auto app = model.ax.apps.find(pid);
  if (app == model.ax.apps.end()) return nullptr;
  auto element = model.ax.elements.find(app->second.focused);
  if (element == model.ax.elements.end() || !element->second.hasText) return nullptr;
  return &element->second;
}

// The selection clipped to the text, so a scenario's odd range cannot crash.
void clampSelection(SimElement& e) {
  const auto size = static_cast<int64_t>(e.text.size());
  e.selection.location = std::clamp<int64_t>(e.selection.location, 0, size);
  e.selection.length = std::clamp<int64_t>(e.selection.length, 0, size - e.selection.location);
}

void replaceSelection(SimElement& e, const std::u16string& with) {
  clampSelection(e);
  const auto at = static_cast<size_t>(e.selection.location);
  e.text.replace(at, static_cast<size_t>(e.selection.length), with);
  e.selection = {static_cast<int64_t>(at + with.size()), 0};
}

// One character (grapheme cluster) back or forward, as a text view moves
// and deletes: an emoji with its skin tone, a letter with its marks.
int64_t stepBack(const std::u16string& t, int64_t at) {
  return text::Graphemes().boundaryBefore(t, at);
}
int64_t stepForward(const std::u16string& t, int64_t at) {
  text::Graphemes g;
  const int64_t start = g.boundaryAtOrBefore(t, at);
  return start + g.endOfFirst(std::u16string_view(t).substr(static_cast<size_t>(start)), 1);
}

void moveLeft(SimElement& e, bool extend) {
  clampSelection(e);
  auto& s = e.selection;
  if (extend) {
    const int64_t start = stepBack(e.text, s.location);
    s = {start, s.length + (s.location - start)};
  } else {
    s = {s.length > 0 ? s.location : stepBack(e.text, s.location), 0};
  }
}

void moveRight(SimElement& e, bool extend) {
  clampSelection(e);
  auto& s = e.selection;
  const int64_t end = s.location + s.length;
  if (extend) {
    s.length = stepForward(e.text, end) - s.location;
  } else {
    s = {s.length > 0 ? end : stepForward(e.text, end), 0};
  }
}

void deleteBackward(SimElement& e, bool forward) {
  clampSelection(e);
  auto& s = e.selection;
  if (s.length == 0) {
    const int64_t from = forward ? s.location : stepBack(e.text, s.location);
    const int64_t to = forward ? stepForward(e.text, s.location) : s.location;
    s = {from, to - from};
  }
  replaceSelection(e, u"");
}

// The caret's line with its line break, as code editors copy it.
std::u16string lineAtCaret(const SimElement& e) {
  const auto caret = static_cast<size_t>(
      std::clamp<int64_t>(e.selection.location, 0, static_cast<int64_t>(e.text.size())));
  size_t start = 0;
  if (caret > 0) {
    const size_t lf = e.text.rfind(u'\n', caret - 1);
    if (lf != std::u16string::npos) start = lf + 1;
  }
  const size_t lf = e.text.find(u'\n', caret);
  const size_t end = lf == std::u16string::npos ? e.text.size() : lf + 1;
  return e.text.substr(start, end - start);
}

void putOnPasteboard(Model& model, platform::Pid pid, platform::PasteboardItem item) {
  ++model.pasteboard.changeCount;
  model.pasteboard.items = {std::move(item)};
  model.pasteboard.writer = pid;
}

std::string rtfOf(const std::u16string& text) {
  std::string body;
  for (char16_t c : text) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      body += '\\';
      body += static_cast<char>(c);
    } else if (c == u'\n') {
      body += "\\par\n";
    } else if (c < 0x80) {
      body += static_cast<char>(c);
    } else {
      body += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
    }
  }
  return "{\\rtf1\\ansi\\ansicpg1252\\uc1 " + body + "}";
}

void copy(Model& model, platform::Pid pid, const AppKeys& keys, SimElement* e) {
  if (keys.copy == CopyBehaviour::kIgnores || !e) return;
  clampSelection(*e);
  std::u16string selected = e->text.substr(static_cast<size_t>(e->selection.location),
                                           static_cast<size_t>(e->selection.length));
  if (selected.empty() && keys.copy == CopyBehaviour::kLineWhenNothingSelected)
    selected = lineAtCaret(*e);
  if (selected.empty()) return;  // the Copy menu item is disabled
  if (keys.copy == CopyBehaviour::kImageOnly) {
    putOnPasteboard(model, pid,
                    {{kPasteboardTypePng, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}});
    return;
  }
  putOnPasteboard(model, pid, copiedTextItem(selected));
}

void paste(Model& model, SimElement* e) {
  if (!e) return;
  for (const auto& item : model.pasteboard.items)
    for (const auto& [type, data] : item)
      if (type == platform::kPasteboardTypeString &&
          !model.pasteboard.unreadableTypes.contains(type)) {
        replaceSelection(*e, text::toUtf16(text::sanitizeUtf8(data)));
        return;
      }
}

bool typesText(std::u16string_view text) {
  if (text.empty()) return false;
  const char16_t first = text[0];
  if (first == u'\t') return true;
  return first >= 0x20 && !(first >= 0xF700 && first <= 0xF8FF);
}

}  // namespace

platform::PasteboardItem copiedTextItem(const std::u16string& text) {
  return {{kPasteboardTypeRtf, rtfOf(text)}, {platform::kPasteboardTypeString, text::toUtf8(text)}};
}

void deliverKeyToApp(Model& model, platform::Pid pid, const platform::Event& event) {
  if (event.type != platform::kEventKeyDown) return;
  auto found = model.input.appKeys.find(pid);
  const AppKeys keys = found == model.input.appKeys.end() ? AppKeys{} : found->second;
  SimElement* e = focusedTextElement(model, pid);
  const bool shift = event.flags & platform::kFlagShift;

  if (event.flags & platform::kFlagCommand) {
    if (event.keyCode == kKeyC) copy(model, pid, keys, e);
    if (event.keyCode == kKeyV && !keys.ignoresPaste) paste(model, e);
    if (event.keyCode == kKeyA && e) e->selection = {0, static_cast<int64_t>(e->text.size())};
    return;
  }
  if (event.flags & platform::kFlagControl || !e) return;
  switch (event.keyCode) {
    case kKeyLeft:
      return moveLeft(*e, shift);
    case kKeyRight:
      return moveRight(*e, shift);
    default:
      break;
  }
  if (keys.ignoresTyping) return;
  switch (event.keyCode) {
    case kKeyReturn:
    case kKeyKeypadEnter:
      return replaceSelection(*e, u"\n");
    case kKeyDelete:
      return deleteBackward(*e, false);
    case kKeyForwardDelete:
      return deleteBackward(*e, true);
    case kKeyTab:
      return replaceSelection(*e, u"\t");
    default:
      if (typesText(event.unicode)) replaceSelection(*e, event.unicode);
  }
}

}  // namespace mh::sim
