// Applications that quit while a request waits on them: the request is
// answered, the user's pasteboard and text are as they were, and the next
// requests are served.
#include <gtest/gtest.h>

#include "sim/apps/app_keys.h"
#include "tests/faults_fixture.h"

namespace mh::testing {
namespace {

constexpr platform::Pid kTarget = 502;

class QuitTest : public FaultTest {
 protected:
  QuitTest() {
    model().pasteboard.items = {{{"public.utf8-plain-text", "users"}, {"com.example.x", "\x01"}}};
    model().pasteboard.changeCount = 7;
  }
  // A second application behind the editor that comes forward only late.
  sim::AxNode slowToActivateTarget() {
    const sim::AxNode field = ax.app(kTarget).window("Target").textArea("target text").focus();
    std::lock_guard lock(desktop().mutex);
    model().apps.apps[kTarget].bundleId = "com.example.target";
    model().apps.apps[kTarget].localizedName = "Target";
    model().apps.apps[kTarget].activationDelaySeconds = 0.3;
    return field;
  }
  std::vector<platform::PasteboardItem> pasteboard() {
    std::lock_guard lock(desktop().mutex);
    return model().pasteboard.items;
  }
};

TEST_F(QuitTest, WriteTargetQuittingWhileItIsBroughtForward) {
  const sim::AxNode editor = editorField("front text");
  const sim::AxNode target = slowToActivateTarget();
  const auto users = pasteboard();
  const std::string writes[] = {"PASTEPID 502 1", "SETSEL " + b64("new") + " 502 2",
                                "REPLACEWORD 4 " + b64("new") + " 502 3"};
  for (const std::string& line : writes) {
    SCOPED_TRACE(line);
    {
      std::lock_guard lock(desktop().mutex);
      model().apps.apps[kTarget].terminated = false;
      model().apps.activePid = kEditor;
    }
    quitAfter(0.1, kTarget);
    request(line);
    EXPECT_EQ(textOf(target), u"target text");
    EXPECT_EQ(textOf(editor), u"front text");
    EXPECT_EQ(pasteboard(), users);
  }
  EXPECT_EQ(request("PASTEPID 502 4"), "OK:4;activation-failed");
  EXPECT_EQ(request("FG 5"), "OK:5;501;Editor;100,80,900,700");  // the editor stayed in front
}

TEST_F(QuitTest, FrontApplicationQuittingDuringTheCopyOfAGet) {
  // Accessibility shows nothing, so GET copies; the editor quits before the
  // copy lands.
  editorField("front text").select(0, 5).error("AXSelectedText", platform::kAxErrorCannotComplete);
  model().input.appKeys[kEditor].copy = sim::CopyBehaviour::kIgnores;
  const auto users = pasteboard();
  quitAfter(0.02, kEditor);
  const std::string answer = request("GET 1");
  EXPECT_EQ(answer.rfind("OK:1;", 0), 0u) << answer;
  EXPECT_EQ(pasteboard(), users);
  EXPECT_EQ(request("PEEK 2"), "OK:2;;;;0;;0");
}

}  // namespace
}  // namespace mh::testing
