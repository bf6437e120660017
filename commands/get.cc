#include "commands/get.h"

#include "apps/app_info.h"
#include "apps/foreground.h"
#include "ax/elements.h"
#include "ax/pinned_selection.h"
#include "ax/text_queries.h"
#include "channel/output.h"
#include "input/clipboard_read.h"
#include "office/word_selection.h"
#include "text/base64.h"
#include "text/coordinates.h"
#include "text/unicode.h"
#include "webarea/web_area_selection.h"

namespace mh::commands {

namespace {

using text::b64encode;

bool isChromiumPid(State& s, platform::Pid pid) { return s.axPids().chromiumPids.count(pid) > 0; }

bool isVisualStudioCode(platform::Platform& p, State& s, platform::Pid pid) {
  const std::string bundle = text::toLower(apps::getAppInfo(p, s, pid).bundleId);
  return bundle == "com.microsoft.vscode" || bundle == "com.microsoft.vscodeinsiders";
}

}  // namespace

void respondSelection(platform::Platform& p, State& s, const std::string& id,
                      const std::string& text, const platform::AxElement& element,
                      const std::string& token, platform::Pid pid, bool shouldPin,
                      bool includeBounds) {
  std::string x, y;
  std::optional<platform::Range> range;
  if (shouldPin || includeBounds) range = ax::selectedRange(p, element);
  if (includeBounds && range) {
    // A caret or a single character is measured as one character.
    if (auto bounds =
            ax::boundsForRange(p, element, range->location, std::max<int64_t>(range->length, 1))) {
      x = text::formatCoordinate(bounds->minX());
      y = text::formatCoordinate(bounds->maxY());
    }
  }
  if (shouldPin && range && range->length > 0) s.pin().set(element, *range, text, pid);
  s.output().respond("OK", id, {b64encode(text), x, y, "1", token, std::to_string(pid), "1"});
}

void handleGet(platform::Platform& p, State& s, const std::string& id, bool allowClipboard,
               bool shouldPin) {
  const bool thorough = allowClipboard || shouldPin;
  // Named, not a structured binding: clang 14 (the fuzz build) cannot capture
  // those in lambdas.
  const apps::FrontApp front = apps::frontApp(p, s);
  const std::string& token = front.token;
  const platform::Pid pid = front.pid;
  const std::string pidText = std::to_string(pid);
  const auto emptyFocus = [&] {
    s.output().respond("OK", id, {"", "", "", "1", token, pidText, "1", ""});
  };

  // Chromium-family browsers are read by the host itself.
  if (apps::browserTokens().count(token)) {
    s.output().respond("OK", id,
                       {"", "", "", "0", token, pidText, "1", apps::frontWindowBounds(p, pid)});
    return;
  }
  if (shouldPin) s.pin().clear();

  if (thorough) {
    if (auto word = office::wordSelection(p, s, pid)) {
      if (shouldPin && !word->text.empty()) {
        auto& pin = s.pin();
        pin.pinnedText = word->text;
        pin.pinnedPid = pid;
        pin.pinnedWordStart = word->start;
      }
      s.output().respond("OK", id,
                         {b64encode(word->text), "", "", "1", token, pidText, "1",
                          apps::frontWindowBounds(p, pid)});
      return;
    }
  }

  bool sawEmptyFocus = false;
  if (const platform::AxElement focused = ax::focusedElement(p, s, pid)) {
    const ax::StringAttr selected = ax::copyStringAttr(p, focused, "AXSelectedText");
    if (selected.error == platform::kAxSuccess) {
      const std::string text = selected.value.value_or("");
      if (!text.empty() && !isChromiumPid(s, pid)) {
        respondSelection(p, s, id, text, focused, token, pid, shouldPin, thorough);
        return;
      }
      // Outlook and OneNote keep their selection outside the focused element.
      if (!isChromiumPid(s, pid) && !apps::isOutlook(p, s, pid) && !apps::isOneNote(p, s, pid)) {
        if (!thorough) {
          emptyFocus();
          return;
        }
        sawEmptyFocus = true;
      }
    }
  }

  if (auto web = webarea::webAreaSelection(p, s, pid, thorough)) {
    std::string x, y;
    if (thorough && web->rect) {
      x = text::formatCoordinate(web->rect->minX());
      y = text::formatCoordinate(web->rect->maxY());
    }
    // Without its start, a pin would place RECT's pieces over other text.
    if (shouldPin && web->startIndex) {
      s.pin().set(web->element, {*web->startIndex, text::utf16Length(web->text)}, web->text, pid);
    }
    s.output().respond("OK", id, {b64encode(web->text), x, y, "1", token, pidText, "1"});
    return;
  }
  if (sawEmptyFocus) {
    emptyFocus();
    return;
  }

  if (!isChromiumPid(s, pid)) {
    const bool justEnabled = ax::enableEnhancedAX(p, s, pid);
    if (thorough) {
      if (auto selection = ax::selectionElement(p, s, pid, justEnabled ? 500 : 0)) {
        respondSelection(p, s, id, selection->text, selection->element, token, pid, shouldPin,
                         true);
        return;
      }
    }
  }
  // Read again: the reads above may have found the application Chromium-like.
  if (thorough && isChromiumPid(s, pid)) {
    if (auto chromium = webarea::chromiumSelection(p, pid, 600)) {
      if (shouldPin) {
        const auto range = ax::selectedRange(p, chromium->element);
        if (range && range->length > 0) s.pin().set(chromium->element, *range, chromium->text, pid);
      }
      s.output().respond("OK", id, {b64encode(chromium->text), "", "", "1", token, pidText, "1"});
      return;
    }
  }

  // These editors copy the whole line when nothing is selected.
  if (isVisualStudioCode(p, s, pid)) {
    emptyFocus();
    return;
  }
  if (allowClipboard) {
    if (auto copied = input::readSelectionViaClipboard(p, s, pid)) {
      s.output().respond("OK", id, {b64encode(*copied), "", "", "1", token, pidText, "0"});
      return;
    }
  }
  s.output().respond("OK", id, {"", "", "", "0", token, pidText});
}

}  // namespace mh::commands
