// The user at the keyboard and mouse: every action becomes events on the HID
// tap, seen by the helper's tap and delivered to the application in front.
#include "sim/control/control_message.h"
#include "sim/control/control_values.h"
#include "sim/model/desktop.h"
#include "sim/model/sim_user.h"
#include "text/unicode.h"

namespace mh::sim {

using nlohmann::json;

namespace {

constexpr double kFarAway = 1e6;  // screen points either way

int button(ControlArgs& args) { return optionalNamed(args, "button", buttonNames()).value_or(0); }

std::optional<platform::Point> point(ControlArgs& args, bool required) {
  const bool given = args.has("x") || args.has("y");
  if (!given && !required) return std::nullopt;
  const double x = args.number("x", -kFarAway, kFarAway);
  const double y = args.number("y", -kFarAway, kFarAway);
  return platform::Point{x, y};
}

void type(Desktop& d, ControlArgs& args, json&) {
  const std::string utf8 = args.text("text");  // JSON strings are UTF-8
  if (!args.ok()) return;
  SimUser(d).type(utf8);
}

void key(Desktop& d, ControlArgs& args, json&) {
  const auto code = static_cast<uint16_t>(args.integer("keyCode", 0, 0xFFFF));
  const uint64_t flags = modifierFlags(args, "modifiers");
  const std::string utf8 = args.optionalText("text").value_or("");
  if (!args.ok()) return;
  SimUser(d).pressKey(code, text::toUtf16(utf8), flags);
}

void hold(Desktop& d, ControlArgs& args, json& reply) {
  if (!args.has("modifiers")) args.fail("\"modifiers\" is missing");
  const uint64_t flags = modifierFlags(args, "modifiers");
  if (!args.ok()) return;
  SimUser(d).holdModifiers(flags);
  reply["held"] = modifierNames(d.model.input.heldModifiers);
}

void release(Desktop& d, ControlArgs& args, json& reply) {
  if (!args.has("modifiers")) args.fail("\"modifiers\" is missing");
  const uint64_t flags = modifierFlags(args, "modifiers");
  if (!args.ok()) return;
  SimUser(d).releaseModifiers(flags);
  reply["held"] = modifierNames(d.model.input.heldModifiers);
}

void mouseDown(Desktop& d, ControlArgs& args, json&) {
  const int b = button(args);
  const auto at = point(args, false);
  if (!args.ok()) return;
  SimUser user(d);
  if (at) user.moveMouse(*at);
  user.pressButton(b);
}

void mouseUp(Desktop& d, ControlArgs& args, json&) {
  const int b = button(args);
  const auto at = point(args, false);
  if (!args.ok()) return;
  SimUser user(d);
  if (at) user.moveMouse(*at);
  user.releaseButton(b);
}

void move(Desktop& d, ControlArgs& args, json&) {
  const auto at = point(args, true);
  if (!args.ok()) return;
  SimUser(d).moveMouse(*at);
}

void click(Desktop& d, ControlArgs& args, json&) {
  const int b = button(args);
  const auto at = point(args, true);
  if (!args.ok()) return;
  SimUser(d).click(*at, b);
}

}  // namespace

std::vector<ControlOp> inputControlOps() {
  return {
      {"type",
       {"text"},
       "type text on the keyboard, one key press per character",
       type,
       waitForTaps},
      {"key", {"keyCode", "modifiers", "text"}, "press one key, with modifiers", key, waitForTaps},
      {"hold", {"modifiers"}, "press and keep holding modifier keys", hold, waitForTaps},
      {"release", {"modifiers"}, "let go of held modifier keys", release, waitForTaps},
      {"mouseDown", {"button", "x", "y"}, "press and hold a mouse button", mouseDown, waitForTaps},
      {"mouseUp", {"button", "x", "y"}, "let go of a mouse button", mouseUp, waitForTaps},
      {"move", {"x", "y"}, "move the pointer", move, nullptr},
      {"click", {"x", "y", "button"}, "click at a point", click, waitForTaps},
  };
}

}  // namespace mh::sim
