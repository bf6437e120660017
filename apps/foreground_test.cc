#include "apps/foreground.h"

#include <gtest/gtest.h>

#include <cmath>

#include "apps/app_info.h"
#include "sim/model/model_apps.h"
#include "tests/support/sim_fixture.h"

namespace mh::apps {
namespace {

using platform::Rect;
using platform::WindowEntry;
using sim::windowEntry;

TEST(BoundsText, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(boundsText({10.5, 20.2, 800, 600.4}), "11,20,800,600");
  EXPECT_EQ(boundsText({-10.5, -0.4, 10.5, -2.5}), "-11,0,11,-3");
  EXPECT_EQ(boundsText({-1e15, 9e18, 1, 1}), "-1000000000000000,9000000000000000000,1,1");
}

TEST(BoundsText, IsAbsentWhenANumberCannotBeWritten) {
  const double bads[] = {INFINITY, -INFINITY, NAN, 1e19, -1e300};
  for (double bad : bads) {
    EXPECT_EQ(boundsText({bad, 0, 100, 100}), std::nullopt) << bad;
    EXPECT_EQ(boundsText({0, 0, 100, bad}), std::nullopt) << bad;
  }
}

constexpr platform::Pid kEditor = 100;
constexpr platform::Pid kDock = 200;
constexpr platform::Pid kMail = 300;
constexpr Rect kBig{10, 20, 800, 600};

class ForegroundTest : public testing::SimTest {
 protected:
  ForegroundTest() {
    addApp(kEditor, "com.example.Editor", "Editor");
    addApp(kDock, "com.apple.dock", "Dock");
    addApp(kMail, "com.microsoft.Outlook", "Microsoft Outlook");
    addApp(host(), "com.quorvel.desktop", "Quorvel");
  }
  void addApp(platform::Pid pid, std::string bundleId, std::string name) {
    model().apps.apps[pid] = sim::runningApp(pid, std::move(bundleId), std::move(name));
  }
  platform::Pid host() { return model().apps.hostPid; }
  platform::Pid helper() { return model().apps.helperPid; }
};

TEST_F(ForegroundTest, FrontWindowBoundsTakesThePidsFirstWindowLargerThan50By50) {
  WindowEntry noBounds = windowEntry(kEditor, kBig);
  noBounds.bounds.reset();
  const std::pair<const char*, std::vector<WindowEntry>> cases[] = {
      {"50 wide", {windowEntry(kEditor, {0, 0, 50, 400}), windowEntry(kEditor, kBig)}},
      {"50 tall", {windowEntry(kEditor, {0, 0, 400, 50}), windowEntry(kEditor, kBig)}},
      {"other owner", {windowEntry(kMail, {1, 1, 900, 900}), windowEntry(kEditor, kBig)}},
      {"no bounds", {noBounds, windowEntry(kEditor, kBig)}},
      {"not finite", {windowEntry(kEditor, {0, 0, INFINITY, 400}), windowEntry(kEditor, kBig)}},
      {"beyond 64 bits", {windowEntry(kEditor, {-1e20, 0, 400, 400}), windowEntry(kEditor, kBig)}},
      {"any layer", {windowEntry(kEditor, kBig, 8), windowEntry(kEditor, {5, 5, 60, 60})}},
  };
  for (const auto& [name, windows] : cases) {
    model().apps.windows = windows;
    EXPECT_EQ(frontWindowBounds(p(), kEditor), "10,20,800,600") << name;
  }
  model().apps.windows = {windowEntry(kEditor, {0, 0, 51, 51})};
  EXPECT_EQ(frontWindowBounds(p(), kEditor), "0,0,51,51");
  EXPECT_EQ(frontWindowBounds(p(), 0), "");
  model().apps.windows = {windowEntry(kEditor, {0, 0, 50, 50})};
  EXPECT_EQ(frontWindowBounds(p(), kEditor), "");
}

TEST_F(ForegroundTest, FgAnswersPidTokenAndBounds) {
  handleFg(p(), s(), "1");
  model().apps.activePid = kEditor;
  handleFg(p(), s(), "2");
  model().apps.windows = {windowEntry(kEditor, {-10.5, 10.5, 640.5, 480})};
  handleFg(p(), s(), "3");
  model().apps.activePid = kMail;
  handleFg(p(), s(), "4");
  EXPECT_EQ(responses(),
            (std::vector<std::string>{"OK:1;0;;", "OK:2;100;Editor;",
                                      "OK:3;100;Editor;-11,11,641,480", "OK:4;300;outlook;"}));
}

TEST_F(ForegroundTest, FgExternalReportsTheTopmostSizeableWindowOfAnotherApplication) {
  WindowEntry stringOwner = windowEntry(kMail, kBig);
  stringOwner.ownerPid = std::string("300");
  const std::pair<const char*, std::vector<WindowEntry>> passedOver[] = {
      {"79 wide", {windowEntry(kMail, {0, 0, 79, 60})}},
      {"59 tall", {windowEntry(kMail, {0, 0, 80, 59})}},
      {"layer 3", {windowEntry(kMail, kBig, 3)}},
      {"the helper", {windowEntry(helper(), kBig)}},
      {"owner text", {stringOwner}},
      {"the host's bundle", {windowEntry(host(), kBig)}},
      {"the Dock", {windowEntry(kDock, kBig)}},
  };
  for (const auto& [name, windows] : passedOver) {
    model().apps.windows = windows;
    model().apps.windows.push_back(windowEntry(kEditor, {0, 0, 80, 60}));
    handleFgExternal(p(), s(), "7", "0");
    EXPECT_EQ(lastResponse(), "F:7;100;Editor") << name;
  }
}

TEST_F(ForegroundTest, FgExternalPassesOverSystemSurfacesByBundlePrefixIgnoringCase) {
  const std::pair<const char*, bool> bundles[] = {
      {"com.apple.dock.extra", true},
      {"com.apple.ControlCenter", true},
      {"com.apple.notificationcenterui.agent", true},
      {"COM.QUORVEL.DESKTOP", true},
      {"com.quorvel.desktop.helper", false},
      {"com.apple.do", false},
  };
  for (const auto& [bundleId, skipped] : bundles) {
    s().appInfo().entries.clear();
    addApp(500, bundleId, "Surface");
    model().apps.windows = {windowEntry(500, kBig), windowEntry(kEditor, kBig)};
    handleFgExternal(p(), s(), "1", "");
    EXPECT_EQ(lastResponse(), skipped ? "F:1;100;Editor" : "F:1;500;Surface") << bundleId;
  }
}

TEST_F(ForegroundTest, FgExternalExcludesTheNamedPidOnly) {
  model().apps.windows = {windowEntry(kMail, kBig), windowEntry(kEditor, kBig)};
  const std::pair<const char*, const char*> cases[] = {
      {"300", "F:1;100;Editor"},
      {"+300", "F:1;100;Editor"},
      {"300x", "F:1;300;outlook"},
      {"", "F:1;300;outlook"},
      {"-300", "F:1;300;outlook"},
      {"4294967596", "F:1;300;outlook"},  // 2^32 + 300 is not a 32-bit pid
  };
  for (const auto& [excluded, expected] : cases) {
    handleFgExternal(p(), s(), "1", excluded);
    EXPECT_EQ(lastResponse(), expected) << excluded;
  }
}

TEST_F(ForegroundTest, FgExternalNeverNamesTheHostWhateverItsBundleId) {
  for (const char* bundleId : {"com.quorvel.desktop.beta", "com.example.renamed-host", ""}) {
    s().appInfo().entries.clear();
    addApp(host(), bundleId, "Quorvel Beta");
    model().apps.windows = {windowEntry(host(), kBig), windowEntry(kEditor, kBig)};
    handleFgExternal(p(), s(), "1", "");
    EXPECT_EQ(lastResponse(), "F:1;100;Editor") << bundleId;
  }
}

TEST_F(ForegroundTest, FgExternalAnswersZeroWhenNothingQualifies) {
  model().apps.windows = {windowEntry(host(), kBig), windowEntry(kEditor, {0, 0, 10, 10})};
  handleFgExternal(p(), s(), "1", "0");
  model().apps.windows.push_back(sim::nonDictionaryEntry());
  model().apps.windows.push_back(windowEntry(kEditor, kBig));
  handleFgExternal(p(), s(), "2", "0");
  model().apps.windowListAvailable = false;
  handleFgExternal(p(), s(), "3", "0");
  EXPECT_EQ(responses(), (std::vector<std::string>{"F:1;0;", "F:2;0;", "F:3;0;"}));
}

TEST_F(ForegroundTest, FgExternalLooksUpOnlyWindowsThatPassTheCheapTests) {
  model().apps.windows = {windowEntry(kMail, {0, 0, 10, 10}), windowEntry(kDock, kBig, 20),
                          windowEntry(kEditor, kBig)};
  handleFgExternal(p(), s(), "1", "0");
  EXPECT_EQ(lastResponse(), "F:1;100;Editor");
  EXPECT_EQ(s().appInfo().entries.size(), 1u);
}

}  // namespace
}  // namespace mh::apps
