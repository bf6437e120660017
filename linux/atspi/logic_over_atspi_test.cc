// The helper's own accessibility layer and GETPIN over a real GTK text view:
// the logic runs unchanged on AT-SPI, with the simulator for the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>

#include "ax/elements.h"
#include "ax/pinned_selection.h"
#include "ax/range_rects.h"
#include "channel/output.h"
#include "commands/get.h"
#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/atspi_element.h"
#include "linux/atspi/gerror_result.h"
#include "linux/atspi/gtk_app_test_support.h"
#include "sim/model/desktop.h"
#include "state/state.h"
#include "text/base64.h"

namespace mh::atspi {
namespace {

using platform::kAxSuccess;
using testing::ChildApp;
using testing::waitUntil;

// In units: "alpha beta\n" [0,11), "😀 gamma\n" [11,20), "epsilon" [20,27).
constexpr const char* kText = "alpha beta\n\U0001F600 gamma\nepsilon";

bool holds(const platform::AxValue& value, const std::string& text) {
  const auto* held = std::get_if<std::string>(&value);
  return held && *held == text;
}

std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = line.find(';') + 1;
  while (true) {
    const size_t to = line.find(';', from);
    fields.push_back(line.substr(from, to - from));
    if (to == std::string::npos) return fields;
    from = to + 1;
  }
}

platform::Rect toolkitExtents(const platform::AxElement& e, int start, int end) {
  GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(atspiRef(e)->accessible.get()));
  GMallocPtr<AtspiRect> r(
      atspi_text_get_range_extents(text.get(), start, end, ATSPI_COORD_TYPE_SCREEN, nullptr));
  return r ? platform::Rect{static_cast<double>(r->x), static_cast<double>(r->y),
                            static_cast<double>(r->width), static_cast<double>(r->height)}
           : platform::Rect::null();
}

class LogicOverAtspiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = testing::desktopMissing(); !missing.empty())
      GTEST_SKIP() << missing << ": run under scripts/desktop-session.sh";
    if (!testing::programInstalled("mousepad")) GTEST_SKIP() << "mousepad is not installed";
    if (!ax_.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
    state_.output().setSinkForTesting([this](std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line.substr(0, line.size() - 1));
    });
    app_ =
        std::make_unique<ChildApp>(std::vector<std::string>{"mousepad", "--disable-server"}, true);
    ASSERT_GT(app_->pid(), 0);
    ASSERT_TRUE(waitUntil([&] {
      state_.axPids() = {};  // a tree that was not ready is woken again
      view_ = ax::focusedElement(p_, state_, app_->pid());
      platform::AxValue role;
      return view_ && ax_.copyAttribute(view_, "AXRole", &role) == kAxSuccess &&
             holds(role, "AXTextArea");
    })) << "mousepad never showed a focused text view";
    ASSERT_EQ(ax_.setAttribute(view_, "AXValue", std::string(kText)), kAxSuccess);
    ASSERT_TRUE(waitUntil([&] {
      platform::AxValue value;
      return ax_.copyAttribute(view_, "AXValue", &value) == kAxSuccess && holds(value, kText);
    }));
  }

  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  AtspiAccessibility ax_;
  sim::Desktop desktop_;
  platform::Platform& sim_ = desktop_.platform();
  platform::Platform p_{ax_,
                        sim_.windows,
                        sim_.workspace,
                        sim_.scripting,
                        sim_.events,
                        sim_.pasteboard,
                        sim_.permissions,
                        sim_.clock,
                        sim_.mainRunLoop};
  State state_;
  std::unique_ptr<ChildApp> app_;
  platform::AxElement view_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST_F(LogicOverAtspiTest, RectsForASelectionOverTwoLinesAreOnePerLine) {
  // "beta\n😀 gamma": units [6,19), code points [6,18).
  const auto rects = ax::rectsForRange(p_, view_, {6, 13});
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], toolkitExtents(view_, 6, 11));
  EXPECT_EQ(rects[1], toolkitExtents(view_, 11, 18));
  EXPECT_LT(rects[0].maxY(), rects[1].maxY());
}

TEST_F(LogicOverAtspiTest, GetpinAnswersAndPinsTheSelectionWhereTheToolkitDrawsIt) {
  ASSERT_EQ(ax_.setAttribute(view_, "AXSelectedTextRange", platform::Range{11, 8}), kAxSuccess);
  ASSERT_TRUE(waitUntil([&] {
    platform::AxValue focused;
    return ax_.copyAttribute(ax_.createSystemWide(), "AXFocusedApplication", &focused) ==
           kAxSuccess;
  }));
  commands::handleGet(p_, state_, "7", false, true);
  ASSERT_EQ(lines().size(), 1u);
  const std::vector<std::string> fields = splitFields(lines()[0]);
  ASSERT_EQ(fields.size(), 7u) << lines()[0];
  EXPECT_EQ(fields[0], text::b64encode("\U0001F600 gamma"));
  const platform::Rect drawn = toolkitExtents(view_, 11, 18);
  EXPECT_EQ(fields[1], std::to_string(std::lround(drawn.minX())));
  EXPECT_EQ(fields[2], std::to_string(std::lround(drawn.maxY())));
  EXPECT_EQ(fields[5], std::to_string(app_->pid()));
  EXPECT_EQ(state_.pin().pinnedRange, (platform::Range{11, 8}));
  EXPECT_EQ(state_.pin().pinnedPid, app_->pid());
}

}  // namespace
}  // namespace mh::atspi
