// The pasteboard under a GET that copies: another program writing during the
// copy keeps what it wrote; otherwise the user's own items come back whole,
// whatever they hold; and PASTEPID pastes the user's pasteboard untouched.
#include <gtest/gtest.h>

#include "sim/apps/app_keys.h"
#include "sim/model/sim_pasteboard.h"
#include "tests/faults_fixture.h"

namespace mh::testing {
namespace {

using platform::PasteboardItem;

const std::vector<PasteboardItem> kUsers = {
    {{"public.utf8-plain-text", "users"}, {"com.example.private", std::string("\0\xFF", 2)}},
    {{"public.png", std::string("\x89PNG\0", 5)}},
};
const std::vector<PasteboardItem> kTheirs = {{{"public.utf8-plain-text", "theirs"}}};

class PasteboardFaultTest : public FaultTest {
 protected:
  PasteboardFaultTest() {
    // Accessibility shows no selection, so GET falls back to a copy.
    field_ = editorField("front text");
    field_.select(0, 5).error("AXSelectedText", platform::kAxErrorCannotComplete);
    model().pasteboard.items = kUsers;
    model().pasteboard.changeCount = 30;
  }
  std::vector<PasteboardItem> pasteboard() {
    std::lock_guard lock(desktop().mutex);
    return model().pasteboard.items;
  }
  sim::AxNode field_{model(), nullptr, sim::kNoElement};
};

TEST_F(PasteboardFaultTest, UsersItemsComeBackAfterTheCopy) {
  EXPECT_EQ(request("GET 1").rfind("OK:1;" + b64("front") + ";", 0), 0u) << lastResponse();
  EXPECT_EQ(pasteboard(), kUsers);
}

TEST_F(PasteboardFaultTest, ProgramWritingRightAfterTheCopyIsReadKeepsItsItems) {
  model().pasteboard.writtenAfterNextTextRead = kTheirs;
  request("GET 1");
  EXPECT_EQ(pasteboard(), kTheirs);
}

TEST_F(PasteboardFaultTest, ProgramWritingWhileTheCopyIsAwaitedKeepsItsItems) {
  // The editor ignores the copy; another program takes the pasteboard
  // during the wait.
  model().input.appKeys[kEditor].copy = sim::CopyBehaviour::kIgnores;
  desktop().scheduleAfter(0.05,
                          [](sim::Desktop& d) { sim::writePasteboardAsOtherProgram(d, kTheirs); });
  request("GET 1");
  EXPECT_EQ(pasteboard(), kTheirs);
  EXPECT_EQ(request("FG 2").rfind("OK:2;501;", 0), 0u);
}

TEST_F(PasteboardFaultTest, PasteLeavesTheUsersPasteboardAsItWas) {
  EXPECT_EQ(request("PASTEPID 501 1"), "OK:1;dispatched");
  EXPECT_EQ(pasteboard(), kUsers);
}

}  // namespace
}  // namespace mh::testing
