#include "apps/app_info.h"

#include <gtest/gtest.h>

#include "apps/app_classification.h"
#include "tests/support/sim_fixture.h"

namespace mh::apps {
namespace {

TEST(BrowserToken, MatchesTheWholeBundleIdIgnoringCase) {
  const std::pair<const char*, const char*> rows[] = {
      {"com.google.Chrome", "chrome"},          {"com.google.Chrome.canary", "chrome"},
      {"com.google.Chrome.beta", "chrome"},     {"com.microsoft.edgemac", "msedge"},
      {"com.microsoft.edgemac.Beta", "msedge"}, {"com.microsoft.edgemac.Dev", "msedge"},
      {"com.brave.Browser", "brave"},           {"com.brave.Browser.beta", "brave"},
      {"com.brave.Browser.nightly", "brave"},   {"com.operasoftware.Opera", "opera"},
      {"com.operasoftware.OperaNext", "opera"}, {"com.vivaldi.Vivaldi", "vivaldi"},
      {"org.chromium.Chromium", "chromium"},    {"company.thebrowser.Browser", "arc"},
      {"COM.GOOGLE.CHROME", "chrome"},
  };
  for (const auto& [bundleId, token] : rows)
    EXPECT_EQ(browserToken(std::string(bundleId)), token) << bundleId;
  for (const char* other : {"com.google.chrome.dev", "com.google", "com.apple.Safari", ""})
    EXPECT_EQ(browserToken(std::string(other)), std::nullopt) << other;
  EXPECT_EQ(browserToken(std::nullopt), std::nullopt);
}

TEST(BrowserToken, SetHoldsTheSevenFamilies) {
  EXPECT_EQ(browserTokens(), (std::unordered_set<std::string>{"chrome", "msedge", "brave", "opera",
                                                              "vivaldi", "chromium", "arc"}));
}

using Flag = bool CachedAppInfo::*;
constexpr Flag kBrowser = &CachedAppInfo::isBrowser;
constexpr Flag kOutlook = &CachedAppInfo::isOutlook;

CachedAppInfo record(std::string bundleId, std::string name, std::string token,
                     std::initializer_list<Flag> flags = {}) {
  CachedAppInfo info;
  info.bundleId = std::move(bundleId);
  info.localizedName = std::move(name);
  info.token = std::move(token);
  for (Flag flag : flags) info.*flag = true;
  return info;
}

struct ClassCase {
  const char* name;
  std::optional<std::string> bundleId;
  std::optional<std::string> localizedName;
  CachedAppInfo expected;
};

TEST(ClassifyApp, AppliesEachRuleToTheReportedFacts) {
  const ClassCase cases[] = {
      {"plain editor", "com.example.Editor", "Editor",
       record("com.example.Editor", "Editor", "Editor")},
      {"nothing known", std::nullopt, std::nullopt, record("", "", "")},
      {"chrome with a capital C", "com.google.Chrome", "Google Chrome",
       record("com.google.Chrome", "Google Chrome", "chrome", {kBrowser})},
      {"Outlook by name", "com.example.mail", "Outlook",
       record("com.example.mail", "Outlook", "outlook", {kOutlook})},
      {"Outlook by bundle id", "com.microsoft.Outlook", std::nullopt,
       record("com.microsoft.Outlook", "", "outlook", {kOutlook})},
      {"browser named Outlook", "com.microsoft.edgemac", "Outlook (PWA)",
       record("com.microsoft.edgemac", "Outlook (PWA)", "outlook", {kBrowser, kOutlook})},
      // KELVIN SIGN lower-cases to "k" only with full Unicode case mapping.
      {"Outlook with a Kelvin sign", std::nullopt, "OUTLOO\u212A",
       record("", "OUTLOO\u212A", "outlook", {kOutlook})},
      {"Word", "com.microsoft.Word", "Microsoft Word",
       record("com.microsoft.Word", "Microsoft Word", "Microsoft Word", {&CachedAppInfo::isWord})},
      {"Word id in lower case", "com.microsoft.word", "Microsoft Word",
       record("com.microsoft.word", "Microsoft Word", "Microsoft Word")},
      {"PowerPoint", "com.microsoft.Powerpoint", "PowerPoint",
       record("com.microsoft.Powerpoint", "PowerPoint", "PowerPoint",
              {&CachedAppInfo::isPowerPoint})},
      {"PowerPoint id with a capital P", "com.microsoft.PowerPoint", "PowerPoint",
       record("com.microsoft.PowerPoint", "PowerPoint", "PowerPoint")},
      {"OneNote", "com.microsoft.onenote.mac", "OneNote",
       record("com.microsoft.onenote.mac", "OneNote", "OneNote", {&CachedAppInfo::isOneNote})},
      {"iWork with a capital W", "com.apple.iWork.Pages", "Pages",
       record("com.apple.iWork.Pages", "Pages", "Pages", {&CachedAppInfo::isIWork})},
      {"iWork with a Kelvin sign", "com.apple.iwor\u212A.Keynote", "Keynote",
       record("com.apple.iwor\u212A.Keynote", "Keynote", "Keynote", {&CachedAppInfo::isIWork})},
      {"iWork without the dot", "com.apple.iworkshop", "Shop",
       record("com.apple.iworkshop", "Shop", "Shop")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(classifyApp(c.bundleId, c.localizedName), c.expected) << c.name;
}

class AppInfoCacheTest : public testing::SimTest {
 protected:
  void addApp(platform::Pid pid, std::string bundleId, std::string name) {
    model().apps.apps[pid] = sim::runningApp(pid, std::move(bundleId), std::move(name));
  }
};

TEST_F(AppInfoCacheTest, PidsBelowOneGiveTheEmptyRecordWithoutTouchingTheCache) {
  addApp(0, "com.example.zero", "Zero");
  addApp(-1, "com.example.minus", "Minus");
  EXPECT_EQ(getAppInfo(p(), s(), 0), CachedAppInfo{});
  EXPECT_EQ(getAppInfo(p(), s(), -1), CachedAppInfo{});
  EXPECT_TRUE(s().appInfo().entries.empty());
}

TEST_F(AppInfoCacheTest, APidWithNoApplicationIsNotCachedSoALaterLaunchIsSeen) {
  EXPECT_EQ(getAppInfo(p(), s(), 300), CachedAppInfo{});
  EXPECT_TRUE(s().appInfo().entries.empty());
  addApp(300, "com.google.Chrome", "Chrome");
  EXPECT_EQ(getAppInfo(p(), s(), 300).token, "chrome");
  EXPECT_EQ(s().appInfo().entries.size(), 1u);
}

TEST_F(AppInfoCacheTest, ACachedRecordIsKeptWhenThePidIsReused) {
  addApp(300, "com.microsoft.Word", "Microsoft Word");
  EXPECT_TRUE(isWord(p(), s(), 300));
  addApp(300, "com.microsoft.onenote.mac", "OneNote");
  EXPECT_TRUE(isWord(p(), s(), 300));
  EXPECT_FALSE(isOneNote(p(), s(), 300));
}

TEST_F(AppInfoCacheTest, IsEmptiedWhenANewPidArrivesPast128Entries) {
  for (platform::Pid pid = 1000; pid < 1130; ++pid) addApp(pid, "com.example.app", "App");
  for (platform::Pid pid = 1000; pid < 1129; ++pid) getAppInfo(p(), s(), pid);
  EXPECT_EQ(s().appInfo().entries.size(), 129u);
  getAppInfo(p(), s(), 1000);  // already cached: no emptying
  EXPECT_EQ(s().appInfo().entries.size(), 129u);
  getAppInfo(p(), s(), 5);  // no application: empties, stores nothing
  EXPECT_EQ(s().appInfo().entries.size(), 0u);
  for (platform::Pid pid = 1000; pid < 1129; ++pid) getAppInfo(p(), s(), pid);
  getAppInfo(p(), s(), 1129);
  EXPECT_EQ(s().appInfo().entries.size(), 1u);
  EXPECT_TRUE(s().appInfo().entries.contains(1129));
}

TEST_F(AppInfoCacheTest, ClassLookupsReadTheRecord) {
  addApp(1, "com.microsoft.Outlook", "Outlook");
  addApp(2, "com.microsoft.Powerpoint", "PowerPoint");
  addApp(3, "com.apple.iWork.Numbers", "Numbers");
  EXPECT_TRUE(isOutlook(p(), s(), 1));
  EXPECT_TRUE(isPowerPoint(p(), s(), 2));
  EXPECT_TRUE(isIWork(p(), s(), 3));
  EXPECT_FALSE(isOutlook(p(), s(), 2) || isPowerPoint(p(), s(), 3) || isIWork(p(), s(), 1) ||
               isWord(p(), s(), 4));
}

TEST_F(AppInfoCacheTest, FrontAppPairsTheFrontPidWithItsToken) {
  EXPECT_EQ(frontApp(p(), s()), FrontApp{});
  addApp(300, "com.brave.Browser", "Brave");
  model().apps.activePid = 300;
  EXPECT_EQ(frontApp(p(), s()), (FrontApp{"brave", 300}));
}

}  // namespace
}  // namespace mh::apps
