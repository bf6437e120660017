#include "ax/elements.h"

#include <gtest/gtest.h>

#include "sim/model/ax_builder.h"
#include "tests/support/sim_fixture.h"

namespace mh::ax {
namespace {

using sim::AxBuilder;
using sim::AxNode;

constexpr platform::Pid kPid = 501;

class ElementsTest : public testing::SimTest {
 protected:
  AxBuilder ax{desktop()};

  int64_t reads(const AxNode& node, const std::string& name) {
    const auto& counts = node.element().accessCounts;
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
  }
  double now() { return p().clock.uptime(); }
  std::string text(const platform::AxElement& e) {
    platform::AxValue v;
    p().ax.copyAttribute(e, "AXValue", &v);
    auto* s = std::get_if<std::string>(&v);
    return s ? *s : "(none)";
  }
};

TEST_F(ElementsTest, BrowsersNeverReceiveEitherSwitch) {
  const auto app = ax.app(kPid).chromiumLike();
  model().apps.apps.at(kPid).bundleId = "com.google.Chrome";
  appElement(p(), s(), kPid);
  EXPECT_FALSE(enableEnhancedAX(p(), s(), kPid));
  EXPECT_FALSE(enableEnhancedAX(p(), s(), kPid));
  EXPECT_TRUE(s().axPids().manualAxEnabled.count(kPid));
  EXPECT_FALSE(s().axPids().chromiumPids.count(kPid));
  EXPECT_FALSE(s().axPids().enhancedAxEnabled.count(kPid));
  EXPECT_FALSE(app.state().manualAccessibility);
  EXPECT_FALSE(app.state().enhancedUserInterface);
}

TEST_F(ElementsTest, ManualAccessibilityIsDecidedOncePerPid) {
  const auto electron = ax.app(kPid).chromiumLike();
  const auto plain = ax.app(502);
  for (int i = 0; i < 2; ++i) {
    appElement(p(), s(), kPid);
    appElement(p(), s(), 502);
  }
  EXPECT_TRUE(s().axPids().chromiumPids.count(kPid));
  EXPECT_FALSE(s().axPids().chromiumPids.count(502));  // refused, never retried
  EXPECT_EQ(reads(electron.node(), "AXManualAccessibility"), 1);
  EXPECT_EQ(reads(plain.node(), "AXManualAccessibility"), 1);
}

TEST_F(ElementsTest, FirstFocusFailureWakesTheTreeAndRetries) {
  const auto app = ax.app(kPid).lazyTree(0.12);
  app.window().textField("found").focus();
  const double start = now();
  EXPECT_EQ(text(focusedElement(p(), s(), kPid)), "found");
  EXPECT_NEAR(now() - start, 0.15, 1e-9);  // the third 50 ms retry sees the built tree
  EXPECT_EQ(reads(app.node(), "AXWindows"), 1);
}

TEST_F(ElementsTest, WakingHappensOncePerPidThenFailuresAreImmediate) {
  const auto app = ax.app(kPid).lazyTree(10);
  app.window().textField("x").focus();
  const double start = now();
  EXPECT_FALSE(focusedElement(p(), s(), kPid));
  EXPECT_NEAR(now() - start, 0.25, 1e-9);  // five retries of 50 ms
  EXPECT_EQ(reads(app.node(), "AXFocusedUIElement"), 6);
  EXPECT_FALSE(focusedElement(p(), s(), kPid));
  EXPECT_NEAR(now() - start, 0.25, 1e-9);
  EXPECT_EQ(reads(app.node(), "AXFocusedUIElement"), 7);
  EXPECT_EQ(reads(app.node(), "AXWindows"), 1);
}

TEST_F(ElementsTest, ASlowApplicationCostsTheAppTimeoutPerCallAndIsWokenOnlyOnce) {
  ax.app(kPid).slow().window().textField("x").focus();
  double start = now();
  // Manual switch, focus, window list: 0.45 s each; five retries of 50 + 450 ms.
  EXPECT_FALSE(focusedElement(p(), s(), kPid));
  EXPECT_NEAR(now() - start, 3 * 0.45 + 5 * 0.5, 1e-6);
  start = now();
  EXPECT_FALSE(focusedElement(p(), s(), kPid));
  EXPECT_NEAR(now() - start, 0.45, 1e-6);
}

TEST_F(ElementsTest, NullOrMistypedFocusGivesNothingWithoutWaking) {
  const auto app = ax.app(kPid);
  app.window().textField("x");
  for (platform::AxValue answer : {platform::AxValue{}, platform::AxValue{std::string("x")}}) {
    app.node().attribute("AXFocusedUIElement", answer);
    EXPECT_FALSE(focusedElement(p(), s(), kPid));
  }
  EXPECT_TRUE(s().axPids().axWokenPids.empty());
  EXPECT_EQ(reads(app.node(), "AXWindows"), 0);
}

TEST(PidSet, NewPidsBeyondTheBoundStartItAfresh) {
  PidSet pids;
  for (platform::Pid pid = 1; pid <= static_cast<platform::Pid>(PidSet::kMaxPids); ++pid)
    EXPECT_TRUE(pids.insert(pid));
  EXPECT_FALSE(pids.insert(7));  // known: nothing forgotten
  EXPECT_EQ(pids.size(), PidSet::kMaxPids);
  EXPECT_TRUE(pids.insert(1'000'000));
  EXPECT_EQ(pids.size(), 1u);
  EXPECT_TRUE(pids.insert(7));
}

TEST_F(ElementsTest, WakingReadsChildrenOfAtMost300Elements) {
  const auto app = ax.app(kPid);
  const AxNode window = app.window();
  std::vector<AxNode> groups;
  for (int i = 0; i < 400; ++i) groups.push_back(window.child("AXGroup"));
  wakeAXTree(p(), makeAppElement(p(), kPid));
  // The window is element 1 of the walk, its children 2 onwards.
  EXPECT_EQ(reads(window, "AXChildren"), 1);
  EXPECT_EQ(reads(groups[298], "AXChildren"), 1);
  EXPECT_EQ(reads(groups[299], "AXChildren"), 0);
  EXPECT_EQ(model().ax.calls, 1 + 300);
}

TEST_F(ElementsTest, FocusedElementOfTheFrontmostApplication) {
  EXPECT_FALSE(focusedElement(p(), s()));
  ax.app(kPid).window().textField("front").focus();
  model().apps.activePid = kPid;
  EXPECT_EQ(text(focusedElement(p(), s())), "front");
}

TEST_F(ElementsTest, EnhancedInterfaceIsSwitchedOnOncePerPid) {
  const auto app = ax.app(kPid);
  EXPECT_FALSE(enableEnhancedAX(p(), s(), 0));
  EXPECT_FALSE(enableEnhancedAX(p(), s(), -1));
  EXPECT_TRUE(enableEnhancedAX(p(), s(), kPid));
  EXPECT_TRUE(app.state().enhancedUserInterface);
  EXPECT_FALSE(enableEnhancedAX(p(), s(), kPid));
}

TEST_F(ElementsTest, SelectionPollMakesOneAttemptPer40Ms) {
  struct Case {
    int pollMs, attempts;
  } cases[] = {{0, 1}, {39, 1}, {79, 1}, {80, 2}, {500, 12}, {-5, 1}};
  platform::Pid pid = kPid;
  for (const auto& c : cases) {
    const AxNode field = ax.app(++pid).window().textField("nothing selected").focus();
    const double start = now();
    EXPECT_FALSE(selectionElement(p(), s(), pid, c.pollMs));
    EXPECT_EQ(reads(field, "AXSelectedText"), c.attempts) << c.pollMs;
    EXPECT_NEAR(now() - start, 0.04 * (c.attempts - 1), 1e-9) << c.pollMs;
  }
}

TEST_F(ElementsTest, SelectionAppearingDuringThePollIsFound) {
  const AxNode field = ax.app(kPid).window().textField("a   b").focus();
  desktop().scheduleAfter(0.1, [&](sim::Desktop&) { field.element().selection = {1, 3}; });
  const auto found = selectionElement(p(), s(), kPid, 500);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->text, "   ");  // spaces alone still count
  EXPECT_EQ(text(found->element), "a   b");
  EXPECT_EQ(reads(field, "AXSelectedText"), 4);
}

}  // namespace
}  // namespace mh::ax
