#include "webarea/web_area_selection.h"

#include "ax/elements.h"
#include "ax/text_queries.h"
#include "text/unicode.h"

namespace mh::webarea {

namespace {

constexpr int kAncestorLimit = 8;
constexpr size_t kWindowSearchLimit = 300;
constexpr size_t kChromiumWalkLimit = 4000;
constexpr int kWindowPollStepMs = 40;
constexpr int64_t kWindowPollMicros = 40'000;

using platform::AxElement;
using platform::AxValue;
using platform::kAxSuccess;
using platform::Platform;

std::string roleOf(Platform& p, const AxElement& element) {
  AxValue role;
  p.ax.copyAttribute(element, "AXRole", &role);  // the error code does not matter
  const auto* name = std::get_if<std::string>(&role);
  return name ? *name : std::string();
}

void appendChildren(Platform& p, const AxElement& element, size_t limit,
                    std::vector<AxElement>& queue) {
  AxValue children;
  if (p.ax.copyAttribute(element, "AXChildren", &children) == kAxSuccess)
    ax::appendElements(children, limit, queue);
}

}  // namespace

const std::unordered_set<std::string>& webAreaContainerRoles() {
  static const auto* roles = new std::unordered_set<std::string>{
      "AXWindow", "AXSplitGroup", "AXGroup", "AXScrollArea", "AXSplitter"};
  return *roles;
}

std::optional<WebAreaSelection> extractWebAreaSelection(Platform& p, const AxElement& element) {
  AxValue selected;
  if (p.ax.copyAttribute(element, "AXSelectedTextMarkerRange", &selected) != kAxSuccess)
    return std::nullopt;
  const auto* range = std::get_if<platform::TextMarkerRange>(&selected);
  if (!range) return std::nullopt;

  AxValue text;
  if (p.ax.copyParameterizedAttribute(element, "AXStringForTextMarkerRange", *range, &text) !=
      kAxSuccess)
    return std::nullopt;
  const auto* string = std::get_if<std::string>(&text);
  if (!string || string->empty()) return std::nullopt;

  WebAreaSelection selection{*string, std::nullopt, std::nullopt, element};
  AxValue bounds;
  if (p.ax.copyParameterizedAttribute(element, "AXBoundsForTextMarkerRange", *range, &bounds) ==
      kAxSuccess) {
    if (const auto* rect = std::get_if<platform::Rect>(&bounds)) selection.rect = *rect;
  }
  AxValue index;
  if (p.ax.copyParameterizedAttribute(element, "AXIndexForTextMarker", range->start, &index) ==
      kAxSuccess)
    selection.startIndex = ax::numberValue(index);
  return selection;
}

std::optional<WebAreaSelection> webAreaSelection(Platform& p, State& s, platform::Pid pid,
                                                 bool allowWindowSearch) {
  if (s.axPids().chromiumPids.count(pid)) return std::nullopt;
  const AxElement app = ax::makeAppElement(p, pid);
  const AxElement focused = ax::focusedElement(p, s, pid);
  if (focused) {
    if (auto found = extractWebAreaSelection(p, focused)) return found;
    AxElement current = focused;
    for (int climbed = 0; climbed < kAncestorLimit; ++climbed) {
      AxValue parentValue;
      if (p.ax.copyAttribute(current, "AXParent", &parentValue) != kAxSuccess) break;
      AxElement parent = ax::asAXUIElement(parentValue);
      if (!parent) break;
      if (auto found = extractWebAreaSelection(p, parent)) return found;
      current = std::move(parent);
    }
  }
  if (!allowWindowSearch) return std::nullopt;

  // The focused window comes again among the windows; reading it twice is harmless.
  std::vector<AxElement> queue;
  if (focused) queue.push_back(focused);
  AxValue window;
  if (p.ax.copyAttribute(app, "AXFocusedWindow", &window) == kAxSuccess) {
    if (AxElement element = ax::asAXUIElement(window)) queue.push_back(std::move(element));
  }
  AxValue windows;
  if (p.ax.copyAttribute(app, "AXWindows", &windows) == kAxSuccess)
    ax::appendElements(windows, kWindowSearchLimit, queue);

  for (size_t i = 0; i < queue.size() && i != kWindowSearchLimit; ++i) {
    const std::string role = roleOf(p, queue[i]);
    if (role == "AXWebArea") {
      // A web area without a selection is not searched below.
      if (auto found = extractWebAreaSelection(p, queue[i])) return found;
    } else if (webAreaContainerRoles().count(role)) {
      appendChildren(p, queue[i], kWindowSearchLimit, queue);
    }
  }
  return std::nullopt;
}

std::optional<ChromiumSelection> chromiumSelection(Platform& p, platform::Pid pid, int pollMs) {
  const AxElement app = ax::makeAppElement(p, pid);
  const int attempts = pollMs < kWindowPollStepMs ? 1 : pollMs / kWindowPollStepMs;
  std::vector<AxElement> queue;
  for (int attempt = 0; attempt < attempts && queue.empty(); ++attempt) {
    if (attempt > 0) p.clock.sleepMicros(kWindowPollMicros);
    AxValue windows;
    if (p.ax.copyAttribute(app, "AXWindows", &windows) == kAxSuccess)
      ax::appendElements(windows, kChromiumWalkLimit, queue);
  }

  std::optional<ChromiumSelection> best;
  int64_t bestLength = 0;
  for (size_t i = 0; i < queue.size() && i != kChromiumWalkLimit; ++i) {
    if (roleOf(p, queue[i]) == "AXWebArea") {
      const ax::StringAttr text = ax::copyStringAttr(p, queue[i], "AXSelectedText");
      if (text.error == kAxSuccess && text.value && !text.value->empty()) {
        const int64_t length = text::utf16Length(*text.value);
        // The shortest selection wins; of equal ones, the first met.
        if (!best || length < bestLength) {
          best = ChromiumSelection{*text.value, queue[i]};
          bestLength = length;
        }
      }
    }
    appendChildren(p, queue[i], kChromiumWalkLimit, queue);
  }
  return best;
}

}  // namespace mh::webarea
