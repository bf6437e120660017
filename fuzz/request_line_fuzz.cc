// Request lines through intake, the queue and dispatch, on a small desktop in
// virtual time. Every answer must be one framed line carrying its verb's tag,
// and every command of a known verb must be answered exactly once (a poll
// waiting when EXIT arrives is the one that may go unanswered).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "channel/command_queue.h"
#include "channel/diagnostics.h"
#include "channel/line_protocol.h"
#include "channel/output.h"
#include "fuzz/fuzz_desktop.h"
#include "helper/helper.h"
#include "text/unicode.h"

namespace {

const std::map<std::string, std::string> kTags = {
    {"GET", "OK"},    {"PEEK", "OK"},        {"GETPIN", "OK"},   {"FG", "OK"},
    {"SETSEL", "OK"}, {"REPLACEWORD", "OK"}, {"PASTEPID", "OK"}, {"RECT", "RC"},
    {"WORD", "W"},    {"PREVWORD", "W"},     {"FGEXTERNAL", "F"}};

std::vector<std::string> answers;

void check(bool condition) {
  if (condition) return;
  for (const std::string& line : answers) std::fprintf(stderr, "answer: %s", line.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    mh::channel::setDiagnosticSinkForTesting([](std::string_view) {});
    return true;
  }();
  (void)once;
  if (size < 2) return 0;
  // First byte: the front application and how many lines arrive between
  // drains, so that polls are dropped as they are when the host outruns us.
  const mh::platform::Pid front = mh::fuzz::kScenePids[data[0] % 4];
  const size_t linesPerDrain = 1 + (data[0] >> 2) % 8;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  mh::sim::Desktop desktop;
  mh::fuzz::buildScene(desktop, front);
  bool exited = false;
  mh::helper::Helper helper(desktop.platform(), [&](int status) {
    check(status == 0);
    exited = true;
  });
  helper.state().output().setSinkForTesting(
      [](std::string_view line) { answers.emplace_back(line); });
  answers.clear();

  std::map<std::string, int> expected;
  bool sawExit = false;
  size_t sinceDrain = 0;
  for (std::string_view line : mh::fuzz::splitLines(input)) {
    const auto tokens = mh::channel::tokenize(mh::text::sanitizeUtf8(line));
    if (!tokens[0].empty()) {
      const auto tag = kTags.find(mh::channel::verbOf(tokens[0]));
      if (tag != kTags.end()) ++expected[tag->second];
    }
    if (!helper.queue().intakeLine(line)) {
      sawExit = true;
      break;
    }
    if (++sinceDrain == linesPerDrain) {
      desktop.mainRunLoop().runPending();
      sinceDrain = 0;
    }
  }
  desktop.mainRunLoop().runPending();
  check(exited == sawExit);

  std::map<std::string, int> got;
  for (const std::string& line : answers) {
    check(line.size() >= 2 && line.back() == '\n' && line.find('\n') == line.size() - 1);
    const size_t colon = line.find(':');
    check(colon != std::string::npos && line.find(';', colon) != std::string::npos);
    ++got[line.substr(0, colon)];
  }
  int missing = 0;
  for (const auto& [tag, count] : expected) {
    check(got[tag] <= count);
    missing += count - got[tag];
  }
  for (const auto& [tag, count] : got) check(expected.count(tag) == 1 || count == 0);
  check(missing == 0 || (sawExit && missing == 1));
  return 0;
}
