// The helper binary over pipes: start-up lines, framing of raw input, and the
// two ways the process ends.
#include <gtest/gtest.h>

#include "tests/support/helper_process.h"

namespace mh {
namespace {

using testing::binaryPath;
using testing::HelperProcess;

TEST(HelperProcessTest, FreshDefaultDesktopReportsGrantedAndTrusted) {
  HelperProcess helper(binaryPath("mac-helper-sim"));
  EXPECT_EQ(helper.readLine(), "PERMS im=granted");
  EXPECT_EQ(helper.readLine(), "READY 1");
  helper.closeStdin();
  EXPECT_EQ(helper.readLine(), std::nullopt);
  EXPECT_EQ(helper.waitExit(), 0);
}

TEST(HelperProcessTest, EndOfInputExitsAtOnceWithStatusZero) {
  HelperProcess helper(binaryPath("mac-helper-sim"));
  helper.send("NOSUCHVERB 1\nget\n\xFF\xFE bad utf8\r\n \n\r\n");
  helper.closeStdin();
  EXPECT_EQ(helper.readAll(), (std::vector<std::string>{"PERMS im=granted", "READY 1"}));
  EXPECT_EQ(helper.waitExit(), 0);
}

// A host that stops reading and closes stdin still ends the helper: an
// answer stuck behind the full pipe must not keep it, and its key listener,
// alive.
TEST(HelperProcessTest, EndOfInputEndsTheHelperWhileAnAnswerIsStuckInAFullPipe) {
  HelperProcess helper(binaryPath("mac-helper-sim"));
  const std::string longId(100, 'i');
  std::string lines;
  // Fewer than the queue holds, so the reader reaches the end; their answers
  // are several times what a pipe buffers.
  for (int i = 0; i < 4000; ++i) lines += "FG " + longId + std::to_string(i) + "\n";
  helper.send(lines);
  helper.closeStdin();
  EXPECT_EQ(helper.waitExit(std::chrono::seconds(10)), 0);
}

TEST(HelperProcessTest, ExitEndsTheProcessAndLaterLinesAreNotRead) {
  HelperProcess helper(binaryPath("mac-helper-sim"));
  helper.send("BOGUS 1\nexit\nPEEK 9\n");
  const auto lines = helper.readAll();
  EXPECT_EQ(lines, (std::vector<std::string>{"PERMS im=granted", "READY 1"}));
  EXPECT_EQ(helper.waitExit(), 0);
}

TEST(HelperProcessTest, LastLineWithoutLineFeedIsStillRead) {
  HelperProcess helper(binaryPath("mac-helper-sim"));
  helper.send("EXIT");
  helper.closeStdin();
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
}

TEST(HelperProcessTest, HugeLinesAndFloodsDoNotHang) {
  HelperProcess helper(binaryPath("mac-helper-sim"));
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += "UNKNOWN " + std::to_string(i) + "\n";
  flood += "X " + std::string(4 << 20, 'a') + "\nEXIT\n";
  helper.send(flood);
  helper.readAll();
  EXPECT_EQ(helper.waitExit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace mh
