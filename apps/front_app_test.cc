#include "apps/front_app.h"

#include <gtest/gtest.h>

#include <functional>

#include "sim/model/model_apps.h"
#include "tests/support/sim_fixture.h"

namespace mh::apps {
namespace {

using platform::Rect;
using platform::WindowEntry;
using sim::FocusedApplication;
using sim::windowEntry;

constexpr platform::Pid kEditor = 100;
constexpr platform::Pid kBrowser = 200;
constexpr Rect kBig{0, 0, 800, 600};

class FrontmostPidTest : public testing::SimTest {
 protected:
  FrontmostPidTest() {
    for (platform::Pid pid : {kEditor, kBrowser, host(), helper()})
      model().apps.apps[pid] = sim::runningApp(pid);
    model().apps.activePid = kEditor;
    // The browser's window is topmost among the others; the editor is active.
    model().apps.windows = {windowEntry(host(), kBig), windowEntry(kBrowser, kBig),
                            windowEntry(kEditor, kBig)};
  }
  platform::Pid host() { return model().apps.hostPid; }
  platform::Pid helper() { return model().apps.helperPid; }
  void focus(FocusedApplication::Kind kind, platform::Pid pid = 0) {
    model().ax.focusedApplication.kind = kind;
    model().ax.focusedApplication.pid = pid;
  }
};

TEST_F(FrontmostPidTest, UsesTheFocusedApplicationWhenItIsAnotherProcess) {
  EXPECT_EQ(frontmostPid(p()), kEditor);
  focus(FocusedApplication::Kind::kPid, 777);  // need not own a window
  EXPECT_EQ(frontmostPid(p()), 777);
}

TEST_F(FrontmostPidTest, FallsBackToTheWindowListWhenTheAnswerIsUnusable) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
  };
  const Case cases[] = {
      {"host active", [this] { model().apps.activePid = host(); }},
      {"host active, focus elsewhere",
       [this] {
         model().apps.activePid = host();
         focus(FocusedApplication::Kind::kPid, kEditor);
       }},
      {"focus is the host", [this] { focus(FocusedApplication::Kind::kPid, host()); }},
      {"focus is the helper", [this] { focus(FocusedApplication::Kind::kPid, helper()); }},
      {"focus pid 0", [this] { focus(FocusedApplication::Kind::kPid, 0); }},
      {"focus pid -5", [this] { focus(FocusedApplication::Kind::kPid, -5); }},
      {"error", [this] { focus(FocusedApplication::Kind::kError); }},
      {"not an element", [this] { focus(FocusedApplication::Kind::kNonElement); }},
      {"untrusted", [this] { model().ax.trusted = false; }},
      {"nothing active", [this] { model().apps.activePid = 0; }},
  };
  for (const auto& c : cases) {
    model().apps.activePid = kEditor;
    model().ax.trusted = true;
    focus(FocusedApplication::Kind::kFrontmost);
    c.setUp();
    EXPECT_EQ(frontmostPid(p()), kBrowser) << c.name;
  }
}

TEST_F(FrontmostPidTest, WindowListSkipsEverythingButOtherProcessesLayerZeroWindows) {
  model().apps.activePid = host();
  auto withLayer = [](platform::WindowNumber layer) {
    WindowEntry w = windowEntry(kEditor, kBig);
    w.layer = layer;
    return w;
  };
  auto withOwner = [](platform::WindowNumber owner) {
    WindowEntry w = windowEntry(kEditor, kBig);
    w.ownerPid = owner;
    return w;
  };
  const std::pair<const char*, WindowEntry> skipped[] = {
      {"layer 25", withLayer(int64_t{25})},
      {"layer -1", withLayer(int64_t{-1})},
      {"layer missing", withLayer(std::monostate{})},
      {"layer real 0.0", withLayer(0.0)},
      {"layer text", withLayer(std::string("0"))},
      {"owner missing", withOwner(std::monostate{})},
      {"owner real", withOwner(double{kEditor})},
      {"owner text", withOwner(std::string("100"))},
      {"owner 0", withOwner(int64_t{0})},
      {"owner negative", withOwner(int64_t{-3})},
      {"owner beyond 32 bits", withOwner(int64_t{kEditor} + (int64_t{1} << 32))},
      {"owner is the helper", windowEntry(helper(), kBig)},
      {"owner is the host", windowEntry(host(), kBig)},
  };
  for (const auto& [name, window] : skipped) {
    model().apps.windows = {window, windowEntry(kBrowser, kBig)};
    EXPECT_EQ(frontmostPid(p()), kBrowser) << name;
  }
}

TEST_F(FrontmostPidTest, IsAbsentWhenNoWindowQualifiesOrThereIsNoUsableList) {
  model().apps.activePid = host();
  model().apps.windows = {windowEntry(host(), kBig), windowEntry(kEditor, kBig, 3),
                          windowEntry(0, kBig)};
  EXPECT_EQ(frontmostPid(p()), std::nullopt) << "only the host and other layers";

  model().apps.windows = {windowEntry(kEditor, kBig), sim::nonDictionaryEntry()};
  EXPECT_EQ(frontmostPid(p()), std::nullopt) << "one entry is not a dictionary";

  model().apps.windows = {windowEntry(kEditor, kBig)};
  model().apps.windowListAvailable = false;
  EXPECT_EQ(frontmostPid(p()), std::nullopt) << "no list";
}

TEST_F(FrontmostPidTest, ASlowFocusedApplicationCostsOnlyTheShortTimeout) {
  model().ax.apps[kEditor].slow = true;
  const double before = p().clock.uptime();
  EXPECT_EQ(frontmostPid(p()), kBrowser);
  EXPECT_NEAR(p().clock.uptime() - before, kSystemWideTimeoutSeconds, 1e-3);
}

TEST_F(FrontmostPidTest, IsAppActiveNeedsARunningActiveApplication) {
  EXPECT_TRUE(isAppActive(p(), kEditor));
  EXPECT_FALSE(isAppActive(p(), kBrowser));
  EXPECT_FALSE(isAppActive(p(), 999));
  model().apps.apps[kEditor].terminated = true;
  EXPECT_FALSE(isAppActive(p(), kEditor));
}

}  // namespace
}  // namespace mh::apps
