#include "ax/elements.h"

#include "apps/app_info.h"
#include "apps/front_app.h"
#include "ax/stall_guard.h"
#include "ax/text_queries.h"

namespace mh::ax {

namespace {

constexpr size_t kWakeReadLimit = 300;
constexpr int kFocusRetries = 5;
constexpr int64_t kFocusRetryMicros = 50'000;
constexpr int kSelectionPollStepMs = 40;
constexpr int64_t kSelectionPollMicros = 40'000;

using platform::AxElement;
using platform::AxValue;
using platform::kAxSuccess;

}  // namespace

AxElement asAXUIElement(const AxValue& value) {
  if (const auto* element = std::get_if<AxElement>(&value)) return *element;
  return {};
}

void appendElements(const AxValue& list, size_t limit, std::vector<AxElement>& queue) {
  const auto* elements = std::get_if<std::vector<AxElement>>(&list);
  if (!elements) return;
  for (const AxElement& element : *elements) {
    if (queue.size() >= limit) return;
    queue.push_back(element);
  }
}

AxElement makeAppElement(platform::Platform& p, platform::Pid pid, float timeout) {
  AxElement app = p.ax.createApplication(pid);
  p.ax.setMessagingTimeout(app, timeout);
  return app;
}

AxElement appElement(platform::Platform& p, State& s, platform::Pid pid) {
  AxElement app = makeAppElement(p, pid);
  AxPidSets& sets = s.axPids();
  // One decision per pid, recorded first so it is never revisited.
  if (!sets.manualAxEnabled.insert(pid)) return app;
  if (apps::getAppInfo(p, s, pid).isBrowser) return app;
  if (p.ax.setAttribute(app, "AXManualAccessibility", true) == kAxSuccess)
    sets.chromiumPids.insert(pid);
  return app;
}

void wakeAXTree(platform::Platform& p, const AxElement& app) {
  AxValue windows;
  if (p.ax.copyAttribute(app, "AXWindows", &windows) != kAxSuccess) return;
  auto* list = std::get_if<std::vector<AxElement>>(&windows);
  if (!list) return;
  // Reading is what builds the tree; the values themselves are not needed.
  std::vector<AxElement> queue = std::move(*list);
  for (size_t i = 0; i < queue.size() && i != kWakeReadLimit; ++i) {
    AxValue children;
    if (p.ax.copyAttribute(queue[i], "AXChildren", &children) != kAxSuccess) continue;
    appendElements(children, kWakeReadLimit, queue);
  }
}

AxElement focusedElement(platform::Platform& p, State& s, platform::Pid pid) {
  const AxElement app = appElement(p, s, pid);
  AxValue focused;
  if (p.ax.copyAttribute(app, "AXFocusedUIElement", &focused) != kAxSuccess) {
    // Waking and its retries happen once per pid for the life of the process.
    if (!s.axPids().axWokenPids.insert(pid)) return {};
    wakeAXTree(p, app);
    bool found = false;
    // A hung application builds no tree while we wait.
    for (int attempt = 0; attempt < kFocusRetries && !found && !s.stalledApps().contains(pid);
         ++attempt) {
      p.clock.sleepMicros(kFocusRetryMicros);
      found = p.ax.copyAttribute(app, "AXFocusedUIElement", &focused) == kAxSuccess;
    }
    if (!found) return {};
  }
  return asAXUIElement(focused);
}

AxElement focusedElement(platform::Platform& p, State& s) {
  const auto pid = apps::frontmostPid(p);
  if (!pid) return {};
  return focusedElement(p, s, *pid);
}

bool enableEnhancedAX(platform::Platform& p, State& s, platform::Pid pid) {
  if (pid <= 0 || s.axPids().enhancedAxEnabled.count(pid)) return false;
  // Browsers are not recorded, so the check repeats on the next call.
  if (apps::getAppInfo(p, s, pid).isBrowser) return false;
  s.axPids().enhancedAxEnabled.insert(pid);
  p.ax.setAttribute(makeAppElement(p, pid), "AXEnhancedUserInterface", true);
  return true;
}

std::optional<SelectionElement> selectionElement(platform::Platform& p, State& s, platform::Pid pid,
                                                 int pollMs) {
  const int attempts = pollMs < kSelectionPollStepMs ? 1 : pollMs / kSelectionPollStepMs;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0 && s.stalledApps().contains(pid)) break;
    if (attempt > 0) p.clock.sleepMicros(kSelectionPollMicros);
    if (AxElement focused = focusedElement(p, s, pid)) {
      StringAttr text = copyStringAttr(p, focused, "AXSelectedText");
      if (text.error == kAxSuccess && text.value && !text.value->empty())
        return SelectionElement{std::move(*text.value), std::move(focused)};
    }
  }
  return std::nullopt;
}

}  // namespace mh::ax
