// Word through mac-helper-sim on scenario desktops: the current word from
// Word's scripts, its replacement, and a failed script reported on stderr
// only.
#include <gtest/gtest.h>

#include "tests/support/helper_process.h"
#include "text/base64.h"

namespace mh {
namespace {

using testing::binaryPath;
using testing::HelperProcess;
using testing::sourcePath;
using Lines = std::vector<std::string>;

std::string b64(std::string_view text) { return text::b64encode(text); }

TEST(OfficeProcess, WordsCurrentWordIsReadAndReplacedThroughWord) {
  HelperProcess helper(binaryPath("mac-helper-sim"),
                       {sourcePath("tests/scenarios/word_in_front.json")});
  for (const std::string& line : Lines{"WORD 1", "REPLACEWORD 3 " + b64("brother") + " 501 2",
                                       "WORD 3", "PREVWORD 4", "EXIT"})
    helper.sendLine(line);
  EXPECT_EQ(
      helper.readAll(),
      (Lines{"PERMS im=granted", "READY 1", "W:1;" + b64("bro") + ";366;149;3;Microsoft Word;501",
             "OK:2;1", "W:3;" + b64("brother") + ";366;149;7;Microsoft Word;501",
             "W:4;" + b64("brother") + ";;;7;Microsoft Word;501"}));
  EXPECT_EQ(helper.waitExit(), 0);
  EXPECT_EQ(helper.stderrText(), "");
}

TEST(OfficeProcess, FailedWordScriptIsOneLineOnStderr) {
  HelperProcess helper(binaryPath("mac-helper-sim"),
                       {sourcePath("tests/scenarios/word_busy.json")});
  helper.sendLine("WORD 1");
  helper.sendLine("EXIT");
  EXPECT_EQ(helper.readAll(), (Lines{"PERMS im=granted", "READY 1",
                                     "W:1;" + b64("bro") + ";400;324;3;Microsoft Word;501"}));
  EXPECT_EQ(helper.waitExit(), 0);
  EXPECT_EQ(helper.stderrText(),
            "Word caret geometry read failed: {NSAppleScriptErrorMessage = \"Word is busy.\"; "
            "NSAppleScriptErrorNumber = -10000;}\n");
}

}  // namespace
}  // namespace mh
