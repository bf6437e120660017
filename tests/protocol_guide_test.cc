// Every exchange docs/protocol.md shows as a transcript (a block of request
// lines, each followed by its answer) runs through the real binary on the
// guide's own desktop, tests/scenarios/e2e_editor.json, in the guide's
// order: the guide cannot drift from the program. The user's actions the
// prose describes between the exchanges are played before the request they
// precede.
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e_fixture.h"

namespace mh::testing {
namespace {

using nlohmann::json;

struct Exchange {
  std::string request;
  std::string answer;
  int line = 0;  // of the request in the guide
};

bool isRequest(const std::string& line) {
  static const std::set<std::string> verbs = {"GET",    "PEEK",        "GETPIN",  "RECT",
                                              "WORD",   "PREVWORD",    "FG",      "FGEXTERNAL",
                                              "SETSEL", "REPLACEWORD", "PASTEPID"};
  return verbs.contains(line.substr(0, line.find(' ')));
}

bool isAnswer(const std::string& line) {
  for (const char* tag : {"OK:", "W:", "RC:", "F:"})
    if (line.starts_with(tag)) return true;
  return false;
}

// The transcripts among the guide's plain code blocks: blocks whose lines
// alternate between a request and its answer, with nothing else on them
// (blocks with notes beside the lines show timing, not an exact exchange).
std::vector<Exchange> guideExchanges() {
  std::ifstream guide(sourcePath("docs/protocol.md"));
  std::vector<Exchange> exchanges;
  std::vector<std::pair<std::string, int>> block;
  bool inBlock = false;
  std::string line;
  for (int number = 1; std::getline(guide, line); ++number) {
    if (line == "```") {
      if (inBlock && !block.empty() && block.size() % 2 == 0) {
        bool transcript = true;
        for (size_t i = 0; i < block.size(); i += 2)
          transcript = transcript && isRequest(block[i].first) && isAnswer(block[i + 1].first) &&
                       block[i].first.find("  ") == std::string::npos;
        for (size_t i = 0; transcript && i < block.size(); i += 2)
          exchanges.push_back({block[i].first, block[i + 1].first, block[i].second});
      }
      block.clear();
      inBlock = !inBlock;
      continue;
    }
    if (inBlock) block.emplace_back(line, number);
  }
  return exchanges;
}

class ProtocolGuide : public EndToEndTest {
 protected:
  void SetUp() override { start("e2e_editor.json"); }
};

TEST_F(ProtocolGuide, EveryTranscriptIsWhatTheProgramAnswers) {
  // What the user does before each request, as the guide's prose tells it.
  const std::map<std::string, std::vector<json>> before = {
      {"GETPIN 7", {{{"op", "select"}, {"selection", {10, 15}}}}},  // "brown fox jumps"
      {"WORD 10", {{{"op", "setText"}, {"text", ""}}, {{"op", "type"}, {"text", "hello wor"}}}},
      {"WORD 11", {{{"op", "type"}, {"text", "ld "}}}},
      {"SETSEL c2xvdw== 501 15",
       {{{"op", "select"}, {"element", "editor"}, {"selection", {4, 5}}}}},  // "quick"
      {"REPLACEWORD 3 dGhl 501 16", {{{"op", "setText"}, {"text", "I saw teh"}}}},
  };
  const std::vector<Exchange> exchanges = guideExchanges();
  ASSERT_GE(exchanges.size(), 10u) << "the guide's transcripts were not found";
  std::set<std::string> played;
  for (const Exchange& exchange : exchanges) {
    SCOPED_TRACE("docs/protocol.md:" + std::to_string(exchange.line) + ": " + exchange.request);
    if (const auto actions = before.find(exchange.request); actions != before.end()) {
      for (const json& action : actions->second) act(action);
      played.insert(exchange.request);
    }
    host().sendRaw(exchange.request);
    const auto answer = host().next(kWait);
    ASSERT_TRUE(answer) << "no answer\n" << describe();
    EXPECT_EQ(answer->line, exchange.answer) << describe();
  }
  // Each action above belongs to a transcript still in the guide.
  EXPECT_EQ(played.size(), before.size());
}

}  // namespace
}  // namespace mh::testing
