#include "commands/set_sel.h"

#include <vector>

#include "apps/app_info.h"
#include "ax/elements.h"
#include "ax/pinned_selection.h"
#include "ax/text_queries.h"
#include "channel/line_protocol.h"
#include "channel/output.h"
#include "commands/replacement_text.h"
#include "office/word_replace.h"

namespace mh::commands {

namespace {

constexpr int64_t kSettleMicros = 15'000;

struct SelectionState {
  std::string text;
  std::optional<platform::Range> range;
};

SelectionState readSelection(platform::Platform& p, const platform::AxElement& element) {
  const ax::StringAttr text = ax::copyStringAttr(p, element, "AXSelectedText");
  return {text.error == platform::kAxSuccess ? text.value.value_or("") : std::string(),
          ax::selectedRange(p, element)};
}

// The application's own focused element: one read, no waking, no retry.
platform::AxElement targetFocusedElement(platform::Platform& p, State& s, platform::Pid pid) {
  if (pid <= 0) return ax::focusedElement(p, s);
  const platform::AxElement app = ax::appElement(p, s, pid);
  platform::AxValue value;
  if (p.ax.copyAttribute(app, "AXFocusedUIElement", &value) != platform::kAxSuccess) return {};
  return ax::asAXUIElement(value);
}

// Writes the text over the element's selection and checks that the
// application really took it: the selected text changed, or a selection
// collapsed to a caret.
bool replaceIn(platform::Platform& p, const platform::AxElement& element,
               const std::string& replacement) {
  const SelectionState before = readSelection(p, element);
  if (before.text.empty() && (!before.range || before.range->length <= 0)) return false;
  if (p.ax.setAttribute(element, "AXSelectedText", replacement) != platform::kAxSuccess)
    return false;
  p.clock.sleepMicros(kSettleMicros);
  const SelectionState after = readSelection(p, element);
  return after.text != before.text ||
         (before.range && before.range->length > 0 && after.range && after.range->length == 0);
}

}  // namespace

void handleSetSel(platform::Platform& p, State& s, const std::string& id,
                  const std::string& encodedText, const std::string& pidText) {
  const auto answer = [&](bool done) { s.output().respond("OK", id, {done ? "1" : "0"}); };
  const auto replacement = decodeReplacementText(encodedText);
  if (!replacement) return answer(false);
  const auto target = channel::parseTargetPidToken(pidText);
  if (!target) return answer(false);
  const platform::Pid pid = *target;

  if (office::replaceWordSelection(p, encodedText, pid)) return answer(true);
  const platform::AxElement focused = targetFocusedElement(p, s, pid);
  if (apps::isWord(p, s, pid) || apps::isPowerPoint(p, s, pid) || apps::isOneNote(p, s, pid) ||
      apps::isIWork(p, s, pid))
    return answer(false);

  std::vector<platform::AxElement> candidates;
  if (focused) candidates.push_back(focused);
  const auto& pin = s.pin();
  if (pid > 0 && pid == pin.pinnedPid && pin.pinnedElement) candidates.push_back(pin.pinnedElement);
  for (const auto& candidate : candidates) {
    if (replaceIn(p, candidate, *replacement)) return answer(true);
  }
  answer(false);
}

}  // namespace mh::commands
