#include "webarea/web_area_selection.h"

#include <gtest/gtest.h>

#include "ax/elements.h"
#include "sim/model/ax_builder.h"
#include "tests/support/sim_fixture.h"

namespace mh::webarea {
namespace {

using platform::Rect;
using sim::AxApp;
using sim::AxNode;

constexpr platform::Pid kPid = 501;

class WebAreaSelectionTest : public testing::SimTest {
 protected:
  int64_t reads(const AxNode& node, const std::string& name) {
    const auto& counts = node.element().accessCounts;
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
  }
  AxNode nest(AxNode node, int levels, const std::string& role = "AXGroup") {
    for (int i = 0; i < levels; ++i) node = node.child(role);
    return node;
  }
  sim::AxBuilder ax{desktop()};
};

TEST_F(WebAreaSelectionTest, ChromiumPidsAreNotTouched) {
  ax.app(kPid).window().webArea("page").select(0, 4).focus();
  s().axPids().chromiumPids.insert(kPid);
  EXPECT_FALSE(webAreaSelection(p(), s(), kPid));
  EXPECT_EQ(model().ax.calls, 0);
}

TEST_F(WebAreaSelectionTest, ClimbFromAFocusedLinkFindsTheWebArea) {
  const AxApp app = ax.app(kPid);
  const AxNode web = app.window().webArea("see the docs here").wrap(8).select(4, 8);
  nest(web, 3).child("AXLink").focus();
  const auto found = webAreaSelection(p(), s(), kPid);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->text, "the docs");
  EXPECT_EQ(found->startIndex, 4);
  EXPECT_EQ(found->rect, (Rect{100, 100, 64, 32}));
  EXPECT_EQ(reads(app.node(), "AXWindows"), 0);  // no window search was needed
}

TEST_F(WebAreaSelectionTest, DistantWebAreasAreFoundOnlyThroughContainerRoles) {
  struct Case {
    std::string between;
    bool found;
  } cases[] = {{"AXScrollArea", true}, {"AXSplitGroup", true}, {"AXList", false}};
  platform::Pid pid = kPid;
  for (const auto& c : cases) {
    const AxNode web = ax.app(++pid).window().child(c.between).webArea("far away").select(4, 4);
    nest(web, 9).textField("typing").focus();  // ten levels below the web area
    const auto found = webAreaSelection(p(), s(), pid);
    EXPECT_EQ(found.has_value(), c.found) << c.between;
    if (found) {
      EXPECT_EQ(found->text, "away");
    }
    EXPECT_FALSE(webAreaSelection(p(), s(), pid, /*allowWindowSearch=*/false)) << c.between;
  }
}

TEST_F(WebAreaSelectionTest, WebAreaWithoutSelectionIsNotSearchedBelow) {
  const AxApp app = ax.app(kPid);
  const AxNode window = app.window();
  window.focus();
  const AxNode outer = window.webArea("outer");  // a caret, nothing selected
  const AxNode inner = outer.child("AXGroup").webArea("inner").select(0, 5);
  EXPECT_FALSE(webAreaSelection(p(), s(), kPid));
  EXPECT_EQ(reads(outer, "AXChildren"), 0);
  EXPECT_EQ(reads(inner, "AXSelectedTextMarkerRange"), 0);
}

TEST_F(WebAreaSelectionTest, UnreadableBoundsAndStartStillGiveTheSelection) {
  ax.app(kPid)
      .window()
      .webArea("text")
      .select(1, 2)
      .parameterizedError("AXBoundsForTextMarkerRange", platform::kAxErrorFailure)
      .parameterized("AXIndexForTextMarker", std::string("1"))
      .focus();
  const auto found = webAreaSelection(p(), s(), kPid);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->text, "ex");
  EXPECT_FALSE(found->rect);
  EXPECT_FALSE(found->startIndex);
}

TEST_F(WebAreaSelectionTest, ChromiumWalkPrefersTheShortestSelectionThenTheFirst) {
  const AxNode window = ax.app(kPid).window();
  window.child("AXGroup").webArea("eleven unit").select(0, 11);
  window.webArea("five5 later").select(0, 5);  // met first: it is higher up
  window.webArea("again").select(0, 5);        // as short, met later
  window.child("AXGroup").child("AXGroup").webArea("fives").select(0, 5);
  const auto found = chromiumSelection(p(), kPid, 600);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->text, "five5");
}

TEST_F(WebAreaSelectionTest, ChromiumWalkPollsForWindowsEvery40Ms) {
  const AxApp app = ax.app(kPid);
  double start = p().clock.uptime();
  EXPECT_FALSE(chromiumSelection(p(), kPid, 600));
  EXPECT_NEAR(p().clock.uptime() - start, 14 * 0.04, 1e-9);
  EXPECT_EQ(reads(app.node(), "AXWindows"), 15);

  desktop().scheduleAfter(0.1, [&](sim::Desktop&) { app.window().webArea("late").select(0, 4); });
  start = p().clock.uptime();
  const auto found = chromiumSelection(p(), kPid, 600);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->text, "late");
  EXPECT_NEAR(p().clock.uptime() - start, 3 * 0.04, 1e-9);
}

TEST_F(WebAreaSelectionTest, ChromiumWalkVisitsAtMost4000Elements) {
  const AxNode window = ax.app(kPid).window();
  for (int i = 0; i < 3998; ++i) window.child("AXGroup");
  const AxNode last = window.webArea("out of reach").select(0, 3);  // the 4000th: still read
  const AxNode beyond = window.webArea("beyond").select(0, 6);
  const auto found = chromiumSelection(p(), kPid, 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->text, "out");
  EXPECT_EQ(reads(beyond, "AXRole"), 0);
  EXPECT_EQ(reads(last, "AXRole"), 1);
}

}  // namespace
}  // namespace mh::webarea
