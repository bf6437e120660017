// PASTEPID through mac-helper-sim: each way a target answers activation, and
// the tokens that name no usable target.
#include <gtest/gtest.h>

#include "tests/support/helper_process.h"

namespace mh {
namespace {

using testing::binaryPath;
using testing::HelperProcess;
using testing::sourcePath;

TEST(PasteProcess, AnswersDispatchedOnlyForTargetsThatCameForward) {
  HelperProcess helper(binaryPath("mac-helper-sim"),
                       {"--virtual-time", sourcePath("tests/scenarios/paste_targets.json")});
  for (const char* line : {"PASTEPID 502 1", "PASTEPID 503 2", "PASTEPID 501 3", "PASTEPID 504 4",
                           "PASTEPID 505 5", "PASTEPID 0 6", "PASTEPID -502 7", "PASTEPID x 8",
                           "PASTEPID 4294967798 9", "pastepid 99999 10", "PASTEPID"})
    helper.sendLine(line);
  helper.sendLine("EXIT");
  EXPECT_EQ(helper.readAll(),
            (std::vector<std::string>{
                "PERMS im=granted", "READY 1", "OK:1;dispatched", "OK:2;dispatched",
                "OK:3;dispatched", "OK:4;activation-failed", "OK:5;activation-failed",
                "OK:6;activation-failed", "OK:7;activation-failed", "OK:8;activation-failed",
                "OK:9;activation-failed", "OK:10;activation-failed", "OK:0;activation-failed"}));
  EXPECT_EQ(helper.waitExit(), 0);
}

}  // namespace
}  // namespace mh
