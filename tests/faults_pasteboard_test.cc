// The pasteboard under a GET that copies: another program writing during the
// copy keeps what it wrote; otherwise the user's own items come back whole,
// whatever they hold; and PASTEPID pastes the user's pasteboard untouched.
#include <gtest/gtest.h>

#include <optional>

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

// The editor ignores the copy; another program takes the pasteboard 150 ms
// into the wait. What it wrote stays, unread, wherever the pasteboard tells
// who wrote it or its writer marked it; a write that nothing tells apart
// from the editor's copy is taken as that copy, and the user's items come
// back.
TEST_F(PasteboardFaultTest, ProgramWritingWhileTheCopyIsAwaitedKeepsItsItems) {
  struct Case {
    const char* name;
    std::optional<platform::Pid> writer;
    const char* marker;  // an extra type on the item, or null
    bool handedToTheHost;
  };
  const Case cases[] = {
      {"a known other writer", 777, nullptr, false},
      {"a secret", std::nullopt, "org.nspasteboard.ConcealedType", false},
      {"a passing value", std::nullopt, "org.nspasteboard.TransientType", false},
      {"an X11 password manager", std::nullopt, "x-kde-passwordManagerHint", false},
      {"the editor itself, marked", kEditor, "org.nspasteboard.ConcealedType", false},
      {"an unknown writer, unmarked", std::nullopt, nullptr, true},
  };
  model().input.appKeys[kEditor].copy = sim::CopyBehaviour::kIgnores;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model().pasteboard.items = kUsers;
    std::vector<PasteboardItem> theirs = kTheirs;
    if (c.marker) theirs[0].emplace_back(c.marker, "secret");
    desktop().scheduleAfter(0.15, [theirs, writer = c.writer](sim::Desktop& d) {
      sim::writePasteboardAsOtherProgram(d, theirs, writer);
    });
    const std::string answer = request("GET 1");
    EXPECT_EQ(answer.rfind("OK:1;" + std::string(c.handedToTheHost ? b64("theirs") : "") + ";", 0),
              0u)
        << answer;
    EXPECT_EQ(pasteboard(), c.handedToTheHost ? kUsers : theirs);
  }
  EXPECT_EQ(request("FG 2").rfind("OK:2;501;", 0), 0u);
}

TEST_F(PasteboardFaultTest, PasteLeavesTheUsersPasteboardAsItWas) {
  EXPECT_EQ(request("PASTEPID 501 1"), "OK:1;dispatched");
  EXPECT_EQ(pasteboard(), kUsers);
}

}  // namespace
}  // namespace mh::testing
