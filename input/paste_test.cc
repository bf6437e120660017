#include "input/paste.h"

#include <gtest/gtest.h>

#include "events/event_tag.h"
#include "input/synthetic_keys.h"
#include "sim/apps/app_keys.h"
#include "sim/model/ax_builder.h"
#include "sim/model/sim_user.h"
#include "tests/support/sim_fixture.h"

namespace mh::input {
namespace {

constexpr platform::Pid kTarget = 800;
constexpr platform::Pid kOther = 801;

class PastePidTest : public testing::SimTest {
 protected:
  PastePidTest() {
    field_ = sim::AxBuilder(desktop()).app(kTarget).window().textArea("say: ").focus();
    sim::AxBuilder(desktop()).app(kOther);
    model().apps.apps[kTarget].bundleId = "com.example.target";
    model().apps.activePid = kOther;
    model().pasteboard.items = {sim::copiedTextItem(u"hi")};
  }
  std::vector<sim::PostedEvent> posted() {
    std::lock_guard lock(desktop().mutex);
    return {model().input.posted.begin(), model().input.posted.end()};
  }
  std::vector<sim::PostedEvent> pastes() {
    std::vector<sim::PostedEvent> out;
    for (const auto& e : posted())
      if (e.event.type == platform::kEventKeyDown || e.event.type == platform::kEventKeyUp)
        out.push_back(e);
    return out;
  }
  std::u16string targetText() {
    std::lock_guard lock(desktop().mutex);
    return field_->element().text;
  }
  std::optional<sim::AxNode> field_;
};

TEST_F(PastePidTest, UnusableTargetsFailWithoutPostingOrActivating) {
  for (const char* token : {"", "abc", "0", "-5", "+0", "2147483648", "99999", " 800", "800x"}) {
    SCOPED_TRACE(token);
    handlePastePid(p(), s(), "7", token);
    EXPECT_EQ(lastResponse(), "OK:7;activation-failed");
  }
  EXPECT_TRUE(posted().empty());
  EXPECT_TRUE(model().office.scriptsRun.empty());
  EXPECT_EQ(model().apps.activePid, kOther);
}

TEST_F(PastePidTest, TargetThatWillNotComeForwardFails) {
  model().apps.apps[kTarget].activation = sim::Activation::kNever;
  handlePastePid(p(), s(), "8", "800");
  EXPECT_EQ(lastResponse(), "OK:8;activation-failed");
  EXPECT_TRUE(posted().empty());
}

TEST_F(PastePidTest, ActivatesPastesAndAnswersHalfASecondLater) {
  const double start = p().clock.uptime();
  handlePastePid(p(), s(), "9", "+800");
  EXPECT_EQ(responses(), std::vector<std::string>{"OK:9;dispatched"});
  EXPECT_EQ(targetText(), u"say: hi");
  const auto keys = pastes();
  ASSERT_EQ(keys.size(), 2u);
  for (const auto& k : keys) {
    EXPECT_EQ(k.event.keyCode, kVK_V);
    EXPECT_EQ(k.event.flags, platform::kFlagCommand);
    EXPECT_TRUE(events::isSyntheticEvent(k.event));
    EXPECT_EQ(k.deliveredTo, kTarget);
  }
  EXPECT_NEAR(p().clock.uptime() - keys[0].at, 0.5, 1e-9);
  EXPECT_NEAR(keys[0].at - start, 0.05 + 0.06, 1e-9);  // activation settle, then 60 ms
}

TEST_F(PastePidTest, AlreadyActiveTargetIsPastedIntoWithoutActivationWork) {
  model().apps.activePid = kTarget;
  const double start = p().clock.uptime();
  handlePastePid(p(), s(), "1", "800");
  EXPECT_EQ(lastResponse(), "OK:1;dispatched");
  EXPECT_NEAR(pastes().at(0).at - start, 0.06, 1e-9);
}

// The keys go to whatever is in front when they are posted: a user who
// switches applications during the waits must not get the paste.
TEST_F(PastePidTest, TargetLeftDuringTheWaitsGetsNoPasteAndNeitherDoesTheOther) {
  model().apps.activePid = kTarget;
  desktop().scheduleAfter(0.03, [](sim::Desktop& d) { d.model.apps.activePid = kOther; });
  handlePastePid(p(), s(), "3", "800");
  EXPECT_EQ(lastResponse(), "OK:3;activation-failed");
  EXPECT_TRUE(pastes().empty());
  EXPECT_EQ(targetText(), u"say: ");
}

TEST_F(PastePidTest, PasteFollowsTheReleaseOfHeldModifiersAndCarriesCommandOnly) {
  struct Case {
    uint64_t held;
    double releaseAfter;
    double pasteAfter;
  } cases[] = {
      {platform::kFlagOption, 0.05, 0.05 + 0.06},
      {platform::kFlagShift, 5, 0.22 + 0.06},  // the budget runs out first
  };
  model().apps.activePid = kTarget;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    model().input.posted.clear();
    sim::SimUser(desktop()).holdModifiers(c.held);
    const uint64_t held = c.held;
    desktop().scheduleAfter(c.releaseAfter,
                            [held](sim::Desktop& d) { sim::SimUser(d).releaseModifiers(held); });
    const double start = p().clock.uptime();
    handlePastePid(p(), s(), "2", "800");
    EXPECT_EQ(lastResponse(), "OK:2;dispatched");
    const auto keys = pastes();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NEAR(keys[0].at - start, c.pasteAfter, 1e-9);
    EXPECT_EQ(keys[0].event.flags, platform::kFlagCommand);
    EXPECT_EQ(keys[1].event.flags, platform::kFlagCommand);
    p().clock.sleepMicros(10'000'000);
  }
}

}  // namespace
}  // namespace mh::input
