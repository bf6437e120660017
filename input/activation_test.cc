#include "input/activation.h"

#include <gtest/gtest.h>

#include "sim/model/sim_user.h"
#include "tests/support/sim_fixture.h"

namespace mh::input {
namespace {

using sim::Activation;

constexpr platform::Pid kTarget = 700;
constexpr platform::Pid kOther = 701;

class ActivationTest : public testing::SimTest {
 protected:
  ActivationTest() {
    addApp(kOther, "com.example.other");
    model().apps.activePid = kOther;
  }
  sim::SimApp& addApp(platform::Pid pid, std::optional<std::string> bundleId,
                      Activation activation = Activation::kOnRequest) {
    sim::SimApp& app = model().apps.apps[pid];
    app.pid = pid;
    app.bundleId = std::move(bundleId);
    app.localizedName = "App " + std::to_string(pid);
    app.activation = activation;
    return app;
  }
  std::vector<std::string> scripts() { return model().office.scriptsRun; }
  double elapsedSince(double start) { return p().clock.uptime() - start; }
};

TEST_F(ActivationTest, ScriptTextsAreExactAndEscapeTheBundleId) {
  EXPECT_EQ(activationScriptForBundleId("com.example.app"),
            "tell application id \"com.example.app\" to activate");
  EXPECT_EQ(activationScriptForBundleId(R"(a"b\c)"),
            R"(tell application id "a\"b\\c" to activate)");
  EXPECT_EQ(activationScriptForPid(812),
            "tell application \"System Events\" to set frontmost of (first process whose unix "
            "id is 812) to true");
}

TEST_F(ActivationTest, EachPathEscalatesOnlyAsFarAsNeeded) {
  const std::string bundleScript = activationScriptForBundleId("com.example.target");
  const std::string pidScript = activationScriptForPid(kTarget);
  struct Case {
    Activation activation;
    bool activated;
    std::vector<std::string> scripts;
  } cases[] = {
      {Activation::kOnRequest, true, {}},
      {Activation::kBundleScriptOnly, true, {bundleScript}},
      {Activation::kSystemEventsOnly, true, {bundleScript, pidScript}},
      {Activation::kNever,
       false,
       {bundleScript, pidScript, bundleScript, pidScript, bundleScript, pidScript}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.activation));
    addApp(kTarget, "com.example.target", c.activation).hidden = true;
    model().apps.activePid = kOther;
    model().office.scriptsRun.clear();
    EXPECT_EQ(activateTarget(p(), kTarget), c.activated);
    EXPECT_EQ(model().apps.activePid, c.activated ? kTarget : kOther);
    EXPECT_EQ(scripts(), c.scripts);
    EXPECT_FALSE(model().apps.apps[kTarget].hidden);  // unhidden first, whatever follows
  }
}

TEST_F(ActivationTest, SuccessSettlesFiftyMillisecondsAndFailureWaitsEachAttemptOut) {
  addApp(kTarget, "com.example.target", Activation::kOnRequest);
  double start = p().clock.uptime();
  EXPECT_TRUE(activateTarget(p(), kTarget));
  EXPECT_NEAR(elapsedSince(start), 0.05, 1e-9);

  model().apps.activePid = kOther;
  model().apps.apps[kTarget].activation = Activation::kNever;
  start = p().clock.uptime();
  EXPECT_FALSE(activateTarget(p(), kTarget));
  EXPECT_NEAR(elapsedSince(start), 3 * 40 * 0.01, 1e-6);
}

TEST_F(ActivationTest, SlowActivationIsAwaitedWithinTheAttempt) {
  addApp(kTarget, "com.example.target").activationDelaySeconds = 0.1;
  const double start = p().clock.uptime();
  EXPECT_TRUE(activateTarget(p(), kTarget));
  EXPECT_LT(elapsedSince(start), 0.2);
  EXPECT_EQ(scripts().size(), 2u);  // not active yet when the scripts were tried
}

TEST_F(ActivationTest, BundleIdWithQuoteAndBackslashReachesTheApplication) {
  addApp(kTarget, R"(odd"id\x)", Activation::kBundleScriptOnly);
  EXPECT_TRUE(activateTarget(p(), kTarget));
  EXPECT_EQ(scripts(), std::vector<std::string>{R"(tell application id "odd\"id\\x" to activate)"});
}

TEST_F(ActivationTest, WithoutABundleIdOnlyTheSystemEventsScriptRuns) {
  addApp(kTarget, std::nullopt, Activation::kSystemEventsOnly);
  EXPECT_TRUE(activateTarget(p(), kTarget));
  EXPECT_EQ(scripts(), std::vector<std::string>{activationScriptForPid(kTarget)});
}

TEST_F(ActivationTest, NoUsableTargetFailsAtOnce) {
  addApp(kTarget, "com.example.target").terminated = true;
  for (platform::Pid pid : {0, -1, 99999, kTarget}) {
    SCOPED_TRACE(pid);
    const double start = p().clock.uptime();
    EXPECT_FALSE(activateTarget(p(), pid));
    EXPECT_EQ(elapsedSince(start), 0);
  }
  EXPECT_TRUE(scripts().empty());
  EXPECT_EQ(model().apps.activePid, kOther);
}

TEST_F(ActivationTest, AlreadyActiveTargetCostsNothing) {
  addApp(kTarget, "com.example.target", Activation::kNever);
  model().apps.activePid = kTarget;
  const double start = p().clock.uptime();
  EXPECT_TRUE(activateTarget(p(), kTarget));
  EXPECT_EQ(elapsedSince(start), 0);
  EXPECT_TRUE(scripts().empty());
}

TEST_F(ActivationTest, ApplicationQuittingDuringActivationFails) {
  addApp(kTarget, "com.example.target", Activation::kNever);
  desktop().scheduleAfter(0.1,
                          [](sim::Desktop& d) { d.model.apps.apps[kTarget].terminated = true; });
  EXPECT_FALSE(activateTarget(p(), kTarget));
}

TEST_F(ActivationTest, MouseButtonWait) {
  struct Case {
    const char* name;
    int maxMs;
    double releaseAfter;  // negative: never pressed; huge: held throughout
    double waited;
  } cases[] = {
      {"button up", 350, -1, 0},
      {"released during the first sleep", 350, 0.005, 0.040},
      {"released at the last check", 350, 0.340, 0.370},
      {"held throughout", 350, 10, 0.350},
      {"short budget, held", 5, 10, 0.010},
      {"short budget, up", 5, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimUser user(desktop());
    if (c.releaseAfter >= 0) {
      user.pressButton(0);
      desktop().scheduleAfter(c.releaseAfter,
                              [](sim::Desktop& d) { sim::SimUser(d).releaseButton(0); });
    }
    const double start = p().clock.uptime();
    waitForMouseButtonRelease(p(), c.maxMs);
    EXPECT_NEAR(elapsedSince(start), c.waited, 1e-6);
    user.releaseButton(0);
    p().clock.sleepMicros(20'000'000);  // let anything scheduled run out
  }
}

TEST_F(ActivationTest, ModifierWaitStopsAtTheFirstCheckWithoutShiftOrOption) {
  sim::SimUser user(desktop());
  struct Case {
    uint64_t held;
    double releaseAfter;
    double waited;
  } cases[] = {
      {0, 0, 0},
      {platform::kFlagCommand | platform::kFlagControl, 0, 0},
      {platform::kFlagShift, 10, 0.220},
      {platform::kFlagOption, 0.05, 0.050},
      {platform::kFlagOption | platform::kFlagShift, 0.015, 0.020},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    user.holdModifiers(c.held);
    const uint64_t held = c.held;
    desktop().scheduleAfter(c.releaseAfter,
                            [held](sim::Desktop& d) { sim::SimUser(d).releaseModifiers(held); });
    const double start = p().clock.uptime();
    waitForAltShiftRelease(p());
    EXPECT_NEAR(elapsedSince(start), c.waited, 1e-6);
    p().clock.sleepMicros(20'000'000);
  }
}

}  // namespace
}  // namespace mh::input
