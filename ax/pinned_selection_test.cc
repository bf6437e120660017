#include "ax/pinned_selection.h"

#include <gtest/gtest.h>

#include "sim/model/ax_builder.h"
#include "sim/model/sim_element.h"
#include "tests/support/sim_fixture.h"

namespace mh::ax {
namespace {

using platform::Range;

class PinnedSelectionTest : public testing::SimTest {
 protected:
  PinnedSelectionTest() {
    auto window = sim::AxBuilder(desktop()).app(501).window();
    window.textField("one");
    window.textField("two");
  }
  std::vector<platform::AxElement> fields() {
    platform::AxValue windows, children;
    p().ax.copyAttribute(p().ax.createApplication(501), "AXWindows", &windows);
    p().ax.copyAttribute(std::get<std::vector<platform::AxElement>>(windows)[0], "AXChildren",
                         &children);
    return std::get<std::vector<platform::AxElement>>(children);
  }
};

TEST_F(PinnedSelectionTest, ClearingResetsAllSixAndReleasesTheElement) {
  const int64_t before = sim::SimElementRef::liveCount();
  s().pin().set(fields()[0], Range{1, 2}, "ne", 501);
  s().pin().pinnedWordStart = 4;
  s().pin().selectedWordRange = Range{4, 1};
  EXPECT_EQ(sim::SimElementRef::liveCount(), before + 1);
  s().pin().clear();
  const PinnedSelection& pin = s().pin();
  EXPECT_FALSE(pin.pinnedElement);
  EXPECT_FALSE(pin.pinnedRange);
  EXPECT_EQ(pin.pinnedText, "");
  EXPECT_EQ(pin.pinnedPid, 0);
  EXPECT_FALSE(pin.pinnedWordStart);
  EXPECT_FALSE(pin.selectedWordRange);
  EXPECT_EQ(sim::SimElementRef::liveCount(), before);
}

TEST_F(PinnedSelectionTest, ASecondPinReplacesTheFirstAndLeavesWordFieldsAlone) {
  const int64_t before = sim::SimElementRef::liveCount();
  s().pin().selectedWordRange = Range{9, 9};
  s().pin().set(fields()[0], Range{0, 3}, "one", 501);
  s().pin().set(fields()[1], Range{1, 1}, "w", 502);
  EXPECT_EQ(sim::SimElementRef::liveCount(), before + 1);  // the first is released
  platform::AxValue value;
  p().ax.copyAttribute(s().pin().pinnedElement, "AXValue", &value);
  EXPECT_EQ(std::get<std::string>(value), "two");
  EXPECT_EQ(s().pin().pinnedRange, (Range{1, 1}));
  EXPECT_EQ(s().pin().pinnedText, "w");
  EXPECT_EQ(s().pin().pinnedPid, 502);
  EXPECT_EQ(s().pin().selectedWordRange, (Range{9, 9}));
}

}  // namespace
}  // namespace mh::ax
