// A long random stream through the real binary: valid verbs with random
// tokens, malformed and unknown lines, invalid UTF-8, huge tokens, empty
// lines, and floods of polls and huge lines while slow commands run. Every
// answer must be a framed line; every command of a known verb is answered
// exactly once, with its verb's tag and its own id; unknown verbs stay silent;
// memory stays bounded; EXIT ends the process with status 0.
//
// MH_LOAD_LINES sets the number of lines (scripts/bench.sh runs a million),
// MH_LOAD_SEED the random seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/helper_process.h"
#include "text/base64.h"

namespace mh {
namespace {

using testing::binaryPath;
using testing::HelperProcess;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
constexpr size_t kDefaultLines = 40'000;
// Memory is not checked there, and sanitizers make every byte slow.
constexpr int kHugeLinesPerFlood = 16;
#else
constexpr bool kSanitized = false;
constexpr size_t kDefaultLines = 300'000;
constexpr int kHugeLinesPerFlood = 120;
#endif

// Peak resident memory allowed, although 120 MiB of huge lines arrive while
// the main thread is busy.
constexpr int64_t kPeakRssLimitKiB = 80 * 1024;

size_t envNumber(const char* name, size_t fallback) {
  const char* value = std::getenv(name);
  return value ? std::stoull(value) : fallback;
}

int64_t peakRssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

struct Verb {
  const char* name;
  const char* tag;
  size_t idAt;  // token that carries the id when the command runs
  bool poll;
};

// The verbs that answer at once on the default desktop.
const Verb kFastVerbs[] = {
    {"PEEK", "OK", 1, true},       {"RECT", "RC", 4, true},     {"FG", "OK", 1, false},
    {"WORD", "W", 1, false},       {"PREVWORD", "W", 1, false}, {"GETPIN", "OK", 1, false},
    {"FGEXTERNAL", "F", 2, false},
};
// Commands that wait (a copy that never comes, an activation that fails).
const Verb kSlowVerbs[] = {{"GET", "OK", 1, false}, {"PASTEPID", "OK", 2, false}};
const char* const kUnknownVerbs[] = {"NOSUCH", "PEEKS", "GETT", "RECTANGLE",
                                     "FGX",    "exits", "w0rd", "\xFF\xFE"};

// The input, and what its answers must be.
struct LoadScript {
  std::string input;
  std::map<std::string, std::string> tagById;  // well-formed commands: id to tag
  size_t otherAnswers = 0;                     // known verbs on malformed lines
};

class ScriptWriter {
 public:
  explicit ScriptWriter(uint64_t seed) : random_(seed) {}

  LoadScript write(size_t lines) {
    const size_t slowEvery = std::max<size_t>(lines / 8, 1);
    while (line_ < lines) {
      if (line_ % slowEvery == slowEvery / 2) {
        slowWithFlood();
      } else {
        randomLine();
      }
    }
    // A last command in order, so every poll before it is answered.
    wellFormed(kFastVerbs[2], "Lfinal");
    return std::move(script_);
  }

 private:
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  std::string nextId() { return "L" + std::to_string(line_); }

  // A token that can never be mistaken for one of our ids.
  std::string randomToken() {
    std::string token;
    switch (pick(5)) {
      case 0:
        return std::to_string(static_cast<int64_t>(random_()));
      case 1:
        return text::b64encode("t\xC3\xA9xt " + std::to_string(pick(1000)));
      case 2:
        return "";
      case 3:
        return "99999999999999999999999";
      default: {
        static const char kChars[] = "abcdefghijk0123456789+/=-_;:,.\t";
        const size_t length = 1 + pick(12);
        for (size_t i = 0; i < length; ++i) token += kChars[pick(sizeof kChars - 1)];
        return token;
      }
    }
  }

  std::string casing(const char* verb) {
    std::string v = verb;
    if (pick(4) == 0)
      for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v;
  }

  void emit(const std::string& line) {
    script_.input += line;
    script_.input += pick(10) == 0 ? "\r\n" : "\n";
    ++line_;
  }

  // The verb's tokens filled in, the id where the verb reads it and last.
  void wellFormed(const Verb& verb, const std::string& id) {
    std::string line = casing(verb.name);
    for (size_t k = 1; k < verb.idAt; ++k) {
      line += ' ';
      line += verb.tag[0] == 'R' && k == 3 ? text::b64encode("ab") : std::to_string(pick(9));
    }
    line += ' ' + id;
    // Tokens past the id are ignored, but a dropped poll answers with the last.
    if (!verb.poll && pick(20) == 0) line += " \xFF\xFE" + randomToken();
    script_.tagById[id] = verb.tag;
    emit(line);
  }

  void malformed(const Verb& verb) {
    std::string line = casing(verb.name);
    const size_t tokens = pick(7);
    for (size_t k = 0; k < tokens; ++k) line += ' ' + randomToken();
    ++script_.otherAnswers;
    emit(line);
  }

  void unknown() {
    std::string line = kUnknownVerbs[pick(std::size(kUnknownVerbs))];
    const std::string id = "U" + std::to_string(line_);
    for (size_t k = 0; k < 6; ++k) line += ' ' + id;
    emit(line);
  }

  void randomLine() {
    const size_t kind = pick(100);
    if (kind < 60) {
      wellFormed(kFastVerbs[pick(std::size(kFastVerbs))], nextId());
    } else if (kind < 72) {
      malformed(kFastVerbs[pick(std::size(kFastVerbs))]);
    } else if (kind < 88) {
      unknown();
    } else if (kind < 93) {
      emit(pick(2) ? "" : " PEEK " + nextId());  // ignored: no verb
    } else if (kind < 98) {
      std::string bytes;  // invalid UTF-8 in an unknown verb's tokens
      for (size_t i = 0, n = 1 + pick(30); i < n; ++i) bytes += static_cast<char>(0x80 + pick(128));
      emit("NOSUCH " + bytes + " U" + std::to_string(line_));
    } else if (pick(500) == 0) {
      // A huge token: an unknown verb, or past the id of a command.
      const std::string huge(size_t{256} << 10, 'h');
      if (pick(2)) {
        emit("NOSUCH " + huge + " U" + std::to_string(line_));
      } else {
        const std::string id = nextId();
        script_.tagById[id] = "OK";
        emit("FG " + id + " " + huge);
      }
    } else {
      wellFormed(kFastVerbs[0], nextId());
    }
  }

  // A slow command, then polls and huge lines while it runs.
  void slowWithFlood() {
    const Verb& slow = kSlowVerbs[pick(std::size(kSlowVerbs))];
    wellFormed(slow, nextId());
    for (int k = 0; k < 2000; ++k) wellFormed(kFastVerbs[pick(2)], nextId());
    if (pick(2) == 0) {
      const std::string huge(size_t{1} << 20, 'q');
      for (int k = 0; k < kHugeLinesPerFlood; ++k)
        emit("NOSUCH " + huge + " U" + std::to_string(line_));
    }
    wellFormed(kFastVerbs[2], nextId());
  }

  std::mt19937_64 random_;
  size_t line_ = 0;
  LoadScript script_;
};

TEST(LoadTest, RandomStreamIsAnsweredOnceEachFramedAndBounded) {
  const size_t lines = envNumber("MH_LOAD_LINES", kDefaultLines);
  const uint64_t seed = envNumber("MH_LOAD_SEED", 20261216);
  SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(lines) + " lines");
  LoadScript script = ScriptWriter(seed).write(lines);

  HelperProcess helper(binaryPath("mac-helper-sim"));
  ASSERT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_EQ(helper.readLine(), "READY 1");
  std::thread writer([&] { helper.send(script.input); });

  std::map<std::string, int> answered;
  size_t otherAnswers = 0;
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) {
    if (faults.size() < 10) faults.push_back(what.substr(0, 200));
  };
  while (true) {
    const auto line = helper.readLine(std::chrono::seconds(60));
    if (!line) {
      fault("no answer to Lfinal");
      break;
    }
    const size_t colon = line->find(':');
    const size_t semicolon = line->find(';', colon == std::string::npos ? 0 : colon);
    const std::string tag = line->substr(0, colon);
    if (colon == std::string::npos || semicolon == std::string::npos ||
        (tag != "OK" && tag != "RC" && tag != "W" && tag != "F")) {
      fault("unframed: " + *line);
      continue;
    }
    const std::string id = line->substr(colon + 1, semicolon - colon - 1);
    if (id.size() > 1 && id[0] == 'U' && std::isdigit(static_cast<unsigned char>(id[1]))) {
      fault("unknown verb answered: " + *line);
    } else if (const auto expected = script.tagById.find(id); expected != script.tagById.end()) {
      if (expected->second != tag) fault("wrong tag: " + *line);
      if (++answered[id] > 1) fault("answered twice: " + *line);
    } else {
      ++otherAnswers;
    }
    if (id == "Lfinal") break;
  }
  writer.join();
  const int64_t peak = peakRssKiB(helper.pid());
  helper.sendLine("EXIT");
  const auto rest = helper.readAll(std::chrono::seconds(30));

  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  EXPECT_TRUE(rest.empty()) << "after Lfinal: " << rest.size() << " lines";
  size_t unanswered = 0;
  for (const auto& [id, tag] : script.tagById) unanswered += answered[id] == 0;
  EXPECT_EQ(unanswered, 0u) << "of " << script.tagById.size() << " well-formed commands";
  EXPECT_EQ(otherAnswers, script.otherAnswers);
  if (!kSanitized) {
    EXPECT_LT(peak, kPeakRssLimitKiB) << "peak RSS KiB";
  }
  EXPECT_EQ(helper.waitExit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace mh
