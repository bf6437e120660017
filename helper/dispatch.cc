#include "helper/dispatch.h"

#include <string>

#include "apps/foreground.h"
#include "ax/stall_guard.h"
#include "channel/line_protocol.h"
#include "commands/get.h"
#include "commands/rect.h"
#include "commands/replace_word.h"
#include "commands/set_sel.h"
#include "commands/word.h"
#include "input/paste.h"

namespace mh::helper {

using channel::QueuedCommand;

namespace {

const std::string kZero = "0", kEmpty;

// Token k when the line has more than k tokens, else the default. Not a
// copy: a token may be as long as the line.
const std::string& tokenOr(const QueuedCommand& c, size_t k, const std::string& fallback) {
  return k < c.parts.size() ? c.parts[k] : fallback;
}

int64_t numberOf(const QueuedCommand& c, size_t k) {
  return k < c.parts.size() ? channel::parseNumberToken(c.parts[k]) : 0;
}

void dispatchVerb(platform::Platform& p, State& s, const QueuedCommand& c) {
  const std::string& verb = c.verb;
  if (verb == "GET") {
    commands::handleGet(p, s, tokenOr(c, 1, kZero), true, false);
  } else if (verb == "PEEK") {
    commands::handleGet(p, s, tokenOr(c, 1, kZero), false, false);
  } else if (verb == "GETPIN") {
    commands::handleGet(p, s, tokenOr(c, 1, kZero), false, true);
  } else if (verb == "RECT") {
    commands::handleRect(p, s, tokenOr(c, 4, kZero), numberOf(c, 1), numberOf(c, 2),
                         tokenOr(c, channel::kRectTextToken, kEmpty));
  } else if (verb == "WORD") {
    commands::handleWord(p, s, tokenOr(c, 1, kZero), false);
  } else if (verb == "PREVWORD") {
    commands::handleWord(p, s, tokenOr(c, 1, kZero), true);
  } else if (verb == "FG") {
    apps::handleFg(p, s, tokenOr(c, 1, kZero));
  } else if (verb == "FGEXTERNAL") {
    apps::handleFgExternal(p, s, tokenOr(c, 2, kZero), tokenOr(c, 1, kZero));
  } else if (verb == "SETSEL") {
    commands::handleSetSel(p, s, tokenOr(c, 3, kZero),
                           tokenOr(c, channel::kSetSelTextToken, kEmpty), tokenOr(c, 2, kEmpty));
  } else if (verb == "REPLACEWORD") {
    commands::handleReplaceWord(p, s, tokenOr(c, 4, kZero), numberOf(c, 1),
                                tokenOr(c, channel::kReplaceWordTextToken, kEmpty),
                                tokenOr(c, 3, kEmpty));
  } else if (verb == "PASTEPID") {
    input::handlePastePid(p, s, tokenOr(c, 2, kZero), tokenOr(c, 1, kEmpty));
  }
  // Any other verb: no answer.
}

}  // namespace

void dispatchCommand(platform::Platform& p, State& s, const QueuedCommand& c) {
  // Each command asks a hung application once; the next one asks again.
  s.stalledApps().clear();
  ax::StallGuard ax(p.ax, p.clock, s.stalledApps());
  platform::Platform guarded{ax,           p.windows,     p.workspace, p.scripting,  p.events,
                             p.pasteboard, p.permissions, p.clock,     p.mainRunLoop};
  dispatchVerb(guarded, s, c);
}

}  // namespace mh::helper
