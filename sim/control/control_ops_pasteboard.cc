// Another program writing the general pasteboard.
#include "sim/control/control_message.h"
#include "sim/control/control_values.h"
#include "sim/model/desktop.h"
#include "sim/model/sim_pasteboard.h"

namespace mh::sim {

using nlohmann::json;

namespace {

void pasteboard(Desktop& d, ControlArgs& args, json& reply) {
  const auto plain = args.optionalText("text");
  auto items = pasteboardItems(args, "items");
  const auto writer = args.optionalPid("writer");
  if (args.ok() && plain.has_value() == items.has_value())
    args.fail("give \"text\" or \"items\" (an empty list clears)");
  if (!args.ok()) return;
  if (plain) items = {{{platform::kPasteboardTypeString, *plain}}};
  writePasteboardAsOtherProgram(d, std::move(*items), writer);
  reply["changeCount"] = d.model.pasteboard.changeCount;
}

}  // namespace

std::vector<ControlOp> pasteboardControlOps() {
  return {
      {"pasteboard",
       {"text", "items", "writer"},
       "another program (pid `writer`, when given) writes the pasteboard: plain text, or typed "
       "items",
       pasteboard,
       nullptr},
  };
}

}  // namespace mh::sim
