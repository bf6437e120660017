// mac-helper-client as a script runs it: a batch of readable commands, the
// control channel among them, on an example desktop.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/child_process.h"
#include "tests/support/helper_process.h"

namespace mh::testing {
namespace {

constexpr std::chrono::milliseconds kWait{20000};

struct ToolRun {
  std::vector<std::string> lines;
  std::string errors;
  int status = -1;
};

ToolRun runClient(const std::string& example, const std::string& commands) {
  client::ChildProcess tool(
      binaryPath("mac-helper-client"),
      {"--sim", sourcePath("examples/" + example), "--sim-arg", "--virtual-time", "--batch", "-"},
      true);
  EXPECT_TRUE(tool.running()) << tool.error();
  tool.write(commands);
  tool.closeInput();
  ToolRun run;
  while (auto line = tool.readLine(kWait)) run.lines.push_back(*line);
  run.status = tool.waitExit(kWait).value_or(-1);
  run.errors = tool.takeStderr();
  return run;
}

using Lines = std::vector<std::string>;

TEST(ClientToolTest, BatchShowsDecodedAnswersAndControlReplies) {
  const ToolRun run = runClient("text-editor.json",
                                "getpin\n"
                                "rect 0 15 \"brown fox jumps\"\n"
                                "# comments and blank lines are skipped\n"
                                "\n"
                                "setsel \"red fox leaps\" 501\n"
                                "control {\"op\": \"select\", \"element\": \"editor\", "
                                "\"selection\": [4, 7]}\n"
                                "peek\n");
  EXPECT_EQ(
      run.lines,
      (Lines{"PERMS im=granted", "READY 1",
             "#1 GETPIN OK text=\"brown fox jumps\" x=100 y=132 readerFlag=1 "
             "token=\"Text Editor\" pid=501 direct=1",
             "#2 RECT RC rects=180,100,80,16|100,116,40,16 pid=501", "#3 SETSEL OK replaced=1",
             "control {\"element\":4,\"ok\":true,\"selection\":[4,7],\"text\":\"The quick "
             "red fox leaps over the lazy dog\"}",
             "#4 PEEK OK text=\"quick r\" x= y= readerFlag=1 token=\"Text Editor\" pid=501 "
             "direct=1",
             "helper exited with status 0"}));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 0);
}

TEST(ClientToolTest, MalformedCommandsAreRefusedAndTheRestStillRuns) {
  const ToolRun run = runClient("text-editor.json",
                                "setsel \"unterminated\n"
                                "rect one 5\n"
                                "control {\"op\": \"front\", \"pid\": 999}\n"
                                "fg\n");
  EXPECT_EQ(run.lines, (Lines{"PERMS im=granted", "READY 1",
                              "control {\"error\":\"no application has pid 999\",\"ok\":false}",
                              "#1 FG OK pid=501 token=\"Text Editor\" windowBounds=80,60,900,700",
                              "helper exited with status 0"}));
  EXPECT_EQ(run.errors,
            "refused: unterminated quoted text\n"
            "refused: START must be a whole number, not \"one\"\n"
            "control refused: no application has pid 999\n");
  EXPECT_EQ(run.status, 1) << "a refused command fails the batch";
}

TEST(ClientToolTest, EveryExampleDesktopLoads) {
  for (const auto& entry : std::filesystem::directory_iterator(sourcePath("examples"))) {
    if (entry.path().extension() != ".json") continue;
    const ToolRun run = runClient(entry.path().filename().string(), "fg\n");
    ASSERT_EQ(run.lines.size(), 4u) << entry.path() << "\n" << run.errors;
    EXPECT_EQ(run.lines[2].rfind("#1 FG OK pid=", 0), 0u) << run.lines[2];
    EXPECT_EQ(run.status, 0) << entry.path();
  }
}

}  // namespace
}  // namespace mh::testing
