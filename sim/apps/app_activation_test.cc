#include "sim/apps/app_activation.h"

#include <gtest/gtest.h>

#include "sim/model/desktop.h"

namespace mh::sim {
namespace {

using platform::Rect;

constexpr Rect kRect{0, 0, 400, 300};

platform::WindowNumber owner(const platform::WindowEntry& w) { return w.ownerPid; }

TEST(Activation, EachBehaviourHonoursItsPaths) {
  using P = ActivationPath;
  const P all[] = {P::kWorkspace, P::kAxFrontmost, P::kBundleScript, P::kSystemEventsScript};
  for (P path : all) {
    EXPECT_TRUE(honoursActivation(Activation::kOnRequest, path));
    EXPECT_FALSE(honoursActivation(Activation::kNever, path));
    EXPECT_EQ(honoursActivation(Activation::kBundleScriptOnly, path), path == P::kBundleScript);
    EXPECT_EQ(honoursActivation(Activation::kSystemEventsOnly, path),
              path == P::kSystemEventsScript);
  }
}

TEST(Activation, RaisesTheAppsNormalWindowsAboveTheOtherNormalWindows) {
  AppsModel apps;
  apps.apps[1] = runningApp(1);
  apps.apps[2] = runningApp(2);
  apps.apps[2].hidden = true;
  apps.windows = {windowEntry(9, kRect, 20), windowEntry(1, kRect),
                  windowEntry(2, kRect),     nonDictionaryEntry(),
                  windowEntry(2, kRect, 3),  windowEntry(2, {1, 1, 9, 9})};
  makeActive(apps, 2);
  EXPECT_EQ(apps.activePid, 2);
  EXPECT_FALSE(apps.apps[2].hidden);
  std::vector<platform::WindowNumber> owners, layers;
  for (const auto& w : apps.windows) {
    owners.push_back(w.ownerPid);
    layers.push_back(w.layer);
  }
  using N = platform::WindowNumber;
  EXPECT_EQ(owners,
            (std::vector<N>{int64_t{9}, int64_t{2}, int64_t{2}, int64_t{1}, N{}, int64_t{2}}));
  EXPECT_EQ(apps.windows[2].bounds, (Rect{1, 1, 9, 9}));
  EXPECT_EQ(layers[5], N{int64_t{3}});
}

TEST(Activation, ADelayedAppBecomesActiveOnlyWhenItsTimeComes) {
  Desktop desktop;
  desktop.model.apps.apps[7] = runningApp(7);
  desktop.model.apps.apps[7].activationDelaySeconds = 0.2;
  EXPECT_TRUE(desktop.activate(7, platform::kActivateAllWindows));
  EXPECT_FALSE(desktop.runningApplication(7)->active);
  desktop.clock().sleepMicros(150'000);
  EXPECT_FALSE(desktop.runningApplication(7)->active);
  desktop.clock().sleepMicros(60'000);
  EXPECT_TRUE(desktop.runningApplication(7)->active);
}

TEST(Activation, AnAppThatQuitsBeforeItsDelayStaysInactive) {
  Desktop desktop;
  desktop.model.apps.apps[7] = runningApp(7);
  desktop.model.apps.apps[7].activationDelaySeconds = 0.2;
  EXPECT_TRUE(desktop.activate(7, 0));
  desktop.model.apps.apps[7].terminated = true;
  desktop.clock().sleepMicros(300'000);
  EXPECT_EQ(desktop.model.apps.activePid, 0);
}

TEST(Activation, TheWorkspaceCallIsRefusedByAppsThatIgnoreIt) {
  Desktop desktop;
  desktop.model.apps.apps[7] = runningApp(7);
  desktop.model.apps.apps[7].activation = Activation::kBundleScriptOnly;
  desktop.model.apps.apps[8] = runningApp(8);
  desktop.model.apps.apps[8].terminated = true;
  EXPECT_FALSE(desktop.activate(7, 0));
  EXPECT_FALSE(desktop.activate(8, 0));
  EXPECT_FALSE(desktop.activate(9, 0));
  EXPECT_EQ(desktop.model.apps.activePid, 0);
  EXPECT_TRUE(requestActivation(desktop, 7, ActivationPath::kBundleScript));
  EXPECT_EQ(desktop.model.apps.activePid, 7);
}

TEST(WindowList, WindowsOfHiddenAndTerminatedAppsAreNotOnScreen) {
  Desktop desktop;
  desktop.model.apps.apps[1] = runningApp(1);
  desktop.model.apps.apps[2] = runningApp(2);
  desktop.model.apps.apps[2].hidden = true;
  desktop.model.apps.apps[3] = runningApp(3);
  desktop.model.apps.apps[3].terminated = true;
  platform::WindowEntry textOwner = windowEntry(2, kRect);
  textOwner.ownerPid = std::string("2");
  desktop.model.apps.windows = {windowEntry(1, kRect),
                                windowEntry(2, kRect),
                                windowEntry(3, kRect),
                                windowEntry(4, kRect),
                                textOwner,
                                windowEntry(2, kRect, 8)};
  auto onScreen = desktop.copyWindowList(platform::kWindowListOnScreenOnly, 0);
  ASSERT_TRUE(onScreen);
  std::vector<platform::WindowNumber> owners;
  for (const auto& w : *onScreen) owners.push_back(owner(w));
  EXPECT_EQ(owners,
            (std::vector<platform::WindowNumber>{int64_t{1}, int64_t{4}, std::string("2")}));
  EXPECT_EQ(desktop.copyWindowList(0, 0)->size(), 6u);
  desktop.model.apps.windowListAvailable = false;
  EXPECT_EQ(desktop.copyWindowList(platform::kWindowListOnScreenOnly, 0), std::nullopt);
}

}  // namespace
}  // namespace mh::sim
