// Well-formed commands built from the input, through intake, the queue and
// dispatch on the fuzz desktop in virtual time: each verb with arguments of
// its own kinds (numbers in and out of range, the scene's pids, Base64 of
// any text, ids), so the handlers run the paths behind a decoded text and a
// real pid, which random lines seldom reach. The answers keep the promises
// request_line_fuzz checks.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_desktop.h"
#include "fuzz/request_run.h"
#include "text/base64.h"

namespace {

enum class Kind { kId, kNumber, kPid, kText };

struct Verb {
  const char* name;
  std::vector<Kind> arguments;
};

const Verb kVerbs[] = {
    {"GET", {Kind::kId}},
    {"PEEK", {Kind::kId}},
    {"GETPIN", {Kind::kId}},
    {"WORD", {Kind::kId}},
    {"PREVWORD", {Kind::kId}},
    {"FG", {Kind::kId}},
    {"FGEXTERNAL", {Kind::kPid, Kind::kId}},
    {"RECT", {Kind::kNumber, Kind::kNumber, Kind::kText, Kind::kId}},
    {"SETSEL", {Kind::kText, Kind::kPid, Kind::kId}},
    {"REPLACEWORD", {Kind::kNumber, Kind::kText, Kind::kPid, Kind::kId}},
    {"PASTEPID", {Kind::kPid, Kind::kId}},
    {"EXIT", {}},
};

std::string argument(FuzzedDataProvider& in, Kind kind) {
  switch (kind) {
    case Kind::kId:
      return std::to_string(in.ConsumeIntegralInRange<int>(0, 99));
    case Kind::kNumber:
      switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
          return std::to_string(in.ConsumeIntegralInRange<int>(-2, 40));
        case 1:
          return std::to_string(in.ConsumeIntegral<int64_t>());
        case 2:
          return "99999999999999999999";
        default:
          return "x";
      }
    case Kind::kPid: {
      const int pick = in.ConsumeIntegralInRange<int>(0, 6);
      if (pick < 4) return std::to_string(mh::fuzz::kScenePids[pick]);
      if (pick == 4) return "0";
      if (pick == 5) return "-1";
      return std::to_string(in.ConsumeIntegral<int32_t>());
    }
    case Kind::kText: {
      // Mostly Base64 of a short text (which may itself not be UTF-8).
      std::string text = in.ConsumeRandomLengthString(64);
      if (in.ConsumeIntegralInRange<int>(0, 7) != 0) return mh::text::b64encode(text);
      // Or the bytes themselves, as a host might send them: any but a line
      // break, which the reader would take for the line's end.
      std::erase(text, '\n');
      return text.empty() ? "!" : text;
    }
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  mh::fuzz::RequestRun run(mh::fuzz::kScenePids[in.ConsumeIntegralInRange<int>(0, 3)]);
  for (int commands = 0; commands < 64 && in.remaining_bytes() > 0; ++commands) {
    const Verb& verb = kVerbs[in.ConsumeIntegralInRange<size_t>(0, std::size(kVerbs) - 1)];
    std::string line = verb.name;
    for (Kind kind : verb.arguments) line += " " + argument(in, kind);
    if (!run.send(line)) break;
    // The host may outrun the helper: several lines may wait between drains.
    if (in.ConsumeBool()) run.drain();
  }
  run.finish();
  return 0;
}
