// The event system: sources, keyboard events, the HID tap with its
// listen-only taps and the active application, and the user's input state.
#include <algorithm>
#include <sstream>

#include "sim/apps/app_keys.h"
#include "sim/model/desktop.h"
#include "sim/model/sim_pasteboard.h"

namespace mh::sim {

namespace {

platform::Pid activeRunningPid(const Model& model) {
  auto it = model.apps.apps.find(model.apps.activePid);
  if (it == model.apps.apps.end() || it->second.terminated) return 0;
  return it->first;
}

std::string modifierNames(uint64_t flags) {
  std::string out;
  if (flags & platform::kFlagCommand) out += "command ";
  if (flags & platform::kFlagControl) out += "control ";
  if (flags & platform::kFlagOption) out += "option ";
  if (flags & platform::kFlagShift) out += "shift ";
  if (out.empty()) return "none";
  out.pop_back();
  return out;
}

}  // namespace

std::shared_ptr<platform::EventSource> Desktop::createCombinedSessionSource() {
  std::lock_guard lock(mutex);
  runDueActions();
  if (model.input.sourceCreationFails) return nullptr;
  return std::make_shared<platform::EventSource>();
}

// A new event starts with the session's modifier state, as a combined-session
// source gives it: whoever wants other flags must set them.
std::optional<platform::Event> Desktop::createKeyboardEvent(const platform::EventSource* source,
                                                            uint16_t keyCode, bool keyDown) {
  std::lock_guard lock(mutex);
  runDueActions();
  if (model.input.eventCreationFails) return std::nullopt;
  platform::Event event;
  event.type = keyDown ? platform::kEventKeyDown : platform::kEventKeyUp;
  event.keyCode = keyCode;
  event.flags = model.input.heldModifiers;
  event.location = model.input.mouseLocation;
  event.sourceUserData = source ? source->userData : 0;
  return event;
}

void Desktop::postToHidTap(const platform::Event& event) {
  std::lock_guard lock(mutex);
  runDueActions();
  auto& posted = model.input.posted;
  posted.push_back({clock_->uptime(), event, activeRunningPid(model)});
  while (posted.size() > InputModel::kPostedEventLimit) posted.pop_front();
  taps_.post(event);
  if (const platform::Pid pid = posted.back().deliveredTo) deliverKeyToApp(model, pid, event);
}

std::unique_ptr<platform::EventTap> Desktop::createListenOnlyTap(uint64_t eventMask,
                                                                 platform::TapCallback callback) {
  std::lock_guard lock(mutex);
  runDueActions();
  // Listening to the keyboard needs Input Monitoring access.
  if (model.input.tapCreationFails || model.input.listenAccess != platform::ListenAccess::kGranted)
    return nullptr;
  return taps_.create(eventMask, std::move(callback));
}

bool Desktop::buttonState(int button) {
  std::lock_guard lock(mutex);
  runDueActions();
  return model.input.heldButtons.contains(button);
}

uint64_t Desktop::flagsState() {
  std::lock_guard lock(mutex);
  runDueActions();
  return model.input.heldModifiers;
}

std::optional<platform::Point> Desktop::currentMouseLocation() {
  std::lock_guard lock(mutex);
  runDueActions();
  if (model.input.eventCreationFails) return std::nullopt;
  return model.input.mouseLocation;
}

std::string describeInput(const Model& model) {
  const InputModel& input = model.input;
  std::ostringstream out;
  out << "user: holds " << modifierNames(input.heldModifiers) << ", buttons";
  if (input.heldButtons.empty()) out << " none";
  for (int b : input.heldButtons) out << " " << b;
  out << ", pointer at " << input.mouseLocation.x << "," << input.mouseLocation.y << "\n";
  if (input.sourceCreationFails) out << "event sources cannot be made\n";
  if (input.eventCreationFails) out << "events cannot be made\n";
  if (input.tapCreationFails) out << "event taps cannot be made\n";
  for (const auto& [pid, keys] : input.appKeys) {
    static const char* const kCopy[] = {"selection", "ignores", "image only",
                                        "line when nothing selected"};
    out << "keys of " << pid << ": copy " << kCopy[static_cast<int>(keys.copy)]
        << (keys.ignoresPaste ? ", ignores paste" : "")
        << (keys.ignoresTyping ? ", ignores typing" : "") << "\n";
  }
  out << "events posted: " << input.posted.size() << "\n";
  const size_t shown = std::min<size_t>(input.posted.size(), 8);
  for (size_t i = input.posted.size() - shown; i < input.posted.size(); ++i) {
    const PostedEvent& p = input.posted[i];
    out << "  at " << p.at << " type " << p.event.type << " key " << p.event.keyCode << " flags "
        << modifierNames(p.event.flags) << " units " << p.event.unicode.size()
        << (p.event.sourceUserData ? " tagged" : "") << " to " << p.deliveredTo << "\n";
  }
  out << describePasteboard(model);
  return out.str();
}

}  // namespace mh::sim
