#include "sim/scenario/scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/support/helper_process.h"

namespace mh::sim {
namespace {

using platform::WindowEntry;

Model loaded(std::string_view text) {
  ScenarioResult result = parseScenario(text);
  EXPECT_TRUE(result.model) << ::testing::PrintToString(result.problems);
  return result.model ? std::move(*result.model) : Model{};
}

std::vector<std::string> problems(std::string_view text) {
  ScenarioResult result = parseScenario(text);
  EXPECT_FALSE(result.model) << text;
  return result.problems;
}

TEST(Scenario, ReadsApplicationsPidsAndPermissions) {
  const Model m = loaded(R"({
    "helperPid": 900,
    "permissions": {"inputMonitoring": "unknown", "inputMonitoringAfterRequest": "denied",
                    "accessibility": false},
    "apps": [
      {"pid": 10, "bundleId": "com.example.A", "name": "A", "active": true},
      {"pid": 11, "bundleId": null, "hidden": true, "activation": "systemEventsOnly",
       "activationDelaySeconds": 0.25},
      {"pid": 12, "name": "Gone", "terminated": true},
      {"pid": 901, "bundleId": "com.quorvel.desktop", "host": true}
    ]
  })");
  EXPECT_EQ(m.apps.helperPid, 900);
  EXPECT_EQ(m.apps.hostPid, 901);
  EXPECT_EQ(m.apps.activePid, 10);
  EXPECT_EQ(m.input.listenAccess, platform::ListenAccess::kUnknown);
  EXPECT_EQ(m.input.listenAccessAfterRequest, platform::ListenAccess::kDenied);
  EXPECT_FALSE(m.ax.trusted);
  ASSERT_EQ(m.apps.apps.size(), 4u);
  const SimApp& b = m.apps.apps.at(11);
  EXPECT_EQ(b.bundleId, std::nullopt);
  EXPECT_EQ(b.localizedName, std::nullopt);
  EXPECT_TRUE(b.hidden);
  EXPECT_EQ(b.activation, Activation::kSystemEventsOnly);
  EXPECT_EQ(b.activationDelaySeconds, 0.25);
  EXPECT_TRUE(m.apps.apps.at(12).terminated);
  EXPECT_EQ(m.apps.apps.at(10).localizedName, "A");
}

TEST(Scenario, ReadsWindowsFrontToBackWithTheirMalformedForms) {
  const Model m = loaded(R"({
    "hostPid": 50,
    "windows": [
      {"owner": 7, "layer": 3, "bounds": [1.5, -2, 300, 200]},
      {"owner": "host", "bounds": null},
      {"owner": "helper", "layer": null, "bounds": ["inf", "-inf", "nan", 1e300]},
      {"owner": {"real": 7.0}, "layer": {"text": "0"}, "bounds": [0, 0, 1, 1]},
      {"owner": null, "layer": {"real": 0}, "bounds": [0, 0, 1, 1]},
      {"owner": 9223372036854775807, "bounds": [0, 0, 1, 1]},
      "not-a-dictionary"
    ]
  })");
  ASSERT_EQ(m.apps.windows.size(), 7u);
  const auto& w = m.apps.windows;
  EXPECT_EQ(w[0].layer, platform::WindowNumber{int64_t{3}});
  EXPECT_EQ(w[0].bounds, (platform::Rect{1.5, -2, 300, 200}));
  EXPECT_EQ(w[1].ownerPid, platform::WindowNumber{int64_t{50}});
  EXPECT_EQ(w[1].layer, platform::WindowNumber{int64_t{0}});
  EXPECT_FALSE(w[1].bounds);
  EXPECT_EQ(w[2].ownerPid, platform::WindowNumber{int64_t{4242}});
  EXPECT_EQ(w[2].layer, platform::WindowNumber{});
  EXPECT_TRUE(std::isinf(w[2].bounds->x) && w[2].bounds->y < 0 && std::isnan(w[2].bounds->width));
  EXPECT_EQ(w[3].ownerPid, platform::WindowNumber{7.0});
  EXPECT_EQ(w[3].layer, platform::WindowNumber{std::string("0")});
  EXPECT_EQ(w[4].ownerPid, platform::WindowNumber{});
  EXPECT_EQ(w[4].layer, platform::WindowNumber{0.0});
  EXPECT_EQ(w[5].ownerPid, platform::WindowNumber{INT64_MAX});
  EXPECT_FALSE(w[6].isDictionary);
  EXPECT_TRUE(m.apps.windowListAvailable);
  EXPECT_FALSE(loaded(R"({"windows": null})").apps.windowListAvailable);
}

TEST(Scenario, ReadsEachFormOfTheFocusedApplication) {
  using Kind = FocusedApplication::Kind;
  const std::tuple<const char*, Kind, platform::Pid> cases[] = {
      {R"("frontmost")", Kind::kFrontmost, 0},
      {R"(123)", Kind::kPid, 123},
      {R"(-4)", Kind::kPid, -4},
      {R"("host")", Kind::kPid, 4241},
      {R"("helper")", Kind::kPid, 4242},
      {R"("not-an-element")", Kind::kNonElement, 0},
      {R"({"error": "cannotComplete"})", Kind::kError, 0},
  };
  for (const auto& [value, kind, pid] : cases) {
    const Model m = loaded(std::string(R"({"focusedApplication": )") + value + "}");
    EXPECT_EQ(m.ax.focusedApplication.kind, kind) << value;
    EXPECT_EQ(m.ax.focusedApplication.pid, pid) << value;
  }
  EXPECT_EQ(
      loaded(R"({"focusedApplication": {"error": "apiDisabled"}})").ax.focusedApplication.error,
      platform::kAxErrorApiDisabled);
}

TEST(Scenario, CommentsAreAllowedAndAnEmptyObjectIsTheDefaultDesktop) {
  const Model m = loaded("// nothing here\n{ /* really */ }");
  EXPECT_EQ(m.apps.hostPid, Model{}.apps.hostPid);
  EXPECT_TRUE(m.apps.apps.empty());
}

TEST(Scenario, NamesThePlaceAndProblemOfEachMistake) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([])", "/: a scenario is a JSON object"},
      {R"({"colour": 1})", "/colour: unknown key"},
      {R"({"apps": [{"pid": 1, "nmae": "x"}]})", "/apps/0/nmae: unknown key"},
      {R"({"apps": [{"pid": 1, "name": "a", "name": "b"}]})",
       "/apps/0/name: the key appears more than once"},
      {R"({"apps": {}})", "/apps: expected a list of applications"},
      {R"({"apps": [3]})", "/apps/0: expected an object"},
      {R"({"apps": [{"name": "x"}]})", "/apps/0: an application needs a \"pid\""},
      {R"({"apps": [{"pid": 0}]})", "/apps/0/pid: expected a pid from 1 to 2147483647"},
      {R"({"apps": [{"pid": 2147483648}]})", "/apps/0/pid: expected a pid from 1 to 2147483647"},
      {R"({"apps": [{"pid": "7"}]})", "/apps/0/pid: expected a pid from 1 to 2147483647"},
      {R"({"apps": [{"pid": 7}, {"pid": 7}]})",
       "/apps/1/pid: another application already has pid 7"},
      {R"({"apps": [{"pid": 7, "bundleId": 5}]})",
       "/apps/0/bundleId: expected a text, or null for none"},
      {R"({"apps": [{"pid": 7, "active": "yes"}]})", "/apps/0/active: expected true or false"},
      {R"({"apps": [{"pid": 7, "active": true}, {"pid": 8, "active": true}]})",
       "/apps/1/active: only one application is active; /apps/0 already is"},
      {R"({"apps": [{"pid": 7, "active": true, "hidden": true}]})",
       "/apps/0/active: a hidden or terminated application is not active"},
      {R"({"apps": [{"pid": 7, "host": true}, {"pid": 8, "host": true}]})",
       "/apps/1/host: only one application is the host; /apps/0 already is"},
      {R"({"hostPid": 9, "apps": [{"pid": 7, "host": true}]})",
       "/apps/0/host: the host's pid differs from /hostPid"},
      {R"({"hostPid": 4242})", "/helperPid: the helper and the host need different pids"},
      {R"({"apps": [{"pid": 7, "activation": "always"}]})",
       "/apps/0/activation: expected one of onRequest, bundleScriptOnly, systemEventsOnly, never"},
      {R"({"apps": [{"pid": 7, "activationDelaySeconds": -1}]})",
       "/apps/0/activationDelaySeconds: expected a number of seconds, 0 or more"},
      {R"({"permissions": {"inputMonitoring": "yes"}})",
       "/permissions/inputMonitoring: expected \"granted\", \"denied\" or \"unknown\""},
      {R"({"permissions": {"camera": true}})", "/permissions/camera: unknown key"},
      {R"({"windows": {}})",
       "/windows: expected a list of windows, front to back, or null for no list"},
      {R"({"windows": [{"bounds": [0, 0, 1, 1]}]})", "/windows/0: a window needs an \"owner\""},
      {R"({"windows": [{"owner": 1}]})", "/windows/0: a window needs \"bounds\""},
      {R"({"windows": [{"owner": 1, "bounds": [0, 0, 1, 1], "title": "x"}]})",
       "/windows/0/title: unknown key"},
      {R"({"windows": [{"owner": 1, "bounds": [0, 0, 1]}]})",
       "/windows/0/bounds: expected [x, y, width, height] (numbers, \"inf\", \"-inf\", \"nan\") "
       "or null"},
      {R"({"windows": [{"owner": 1, "bounds": [0, 0, 1, "big"]}]})",
       "/windows/0/bounds/3: expected [x, y, width, height] (numbers, \"inf\", \"-inf\", \"nan\") "
       "or null"},
      {R"({"windows": [{"owner": "hots", "bounds": null}]})",
       "/windows/0/owner: expected a pid, \"host\", \"helper\", null, {\"real\": number} or "
       "{\"text\": string}"},
      {R"({"windows": [{"owner": 18446744073709551615, "bounds": null}]})",
       "/windows/0/owner: expected a pid, \"host\", \"helper\", null, {\"real\": number} or "
       "{\"text\": string}"},
      {R"({"windows": ["not a dictionary"]})", "/windows/0: expected an object"},
      {R"({"focusedApplication": "front"})",
       "/focusedApplication: expected \"frontmost\", a pid, \"host\", \"helper\", "
       "\"not-an-element\" or {\"error\": name}"},
      {R"({"focusedApplication": {"error": "timeout"}})",
       "/focusedApplication/error: expected one of failure, illegalArgument, invalidElement, "
       "cannotComplete, attributeUnsupported, noValue, notImplemented, apiDisabled"},
      {R"({"a/b~": 1})", "/a~1b~0: unknown key"},
      {R"({"windows": [{"owner": 1, "bounds": null}, {"owner": 1, "owner": 2, "bounds": null}]})",
       "/windows/1/owner: the key appears more than once"},
  };
  for (const auto& [text, problem] : cases)
    EXPECT_EQ(problems(text), std::vector<std::string>{problem}) << text;
}

TEST(Scenario, CollectsEveryProblemOfTheFile) {
  EXPECT_EQ(
      problems(R"({"apps": [{"pid": -1}, {"pid": 2, "hidden": 1}], "extra": 0,
                         "windows": [{"owner": 2}]})"),
      (std::vector<std::string>{
          "/extra: unknown key", "/apps/0/pid: expected a pid from 1 to 2147483647",
          "/apps/1/hidden: expected true or false", "/windows/0: a window needs \"bounds\""}));
}

TEST(Scenario, SyntaxErrorsNameTheLineAndColumn) {
  const auto found = problems("{\n  \"apps\": [,]\n}");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].starts_with("not valid JSON: parse error at line 2, column 12: "))
      << found[0];
}

TEST(Scenario, ANumberBeyondADoubleIsRefusedNotThrown) {
  const auto found = problems("{\"apps\": [{\"pid\": 1e400}]}");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].starts_with("not valid JSON: number overflow")) << found[0];
}

class ScenarioFileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& text) {
    const std::string path = dir_ / ("s" + std::to_string(count_++) + ".json");
    std::ofstream(path) << text;
    return path;
  }
  ~ScenarioFileTest() override { std::filesystem::remove_all(dir_); }

  const std::filesystem::path dir_ = [] {
    auto d = std::filesystem::temp_directory_path() /
             ("mh-scenario-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(d);
    return d;
  }();
  int count_ = 0;
};

TEST_F(ScenarioFileTest, ARefusedFileLeavesTheDesktopAsItWas) {
  Desktop desktop;
  desktop.model.apps.apps[5] = runningApp(5, "com.example.Before");
  const std::string bad = write(R"({"apps": [{"pid": 1}, {"pid": "x"}]})");
  EXPECT_EQ(loadScenarioFile(desktop, bad),
            bad + ": /apps/1/pid: expected a pid from 1 to 2147483647\n");
  EXPECT_EQ(desktop.model.apps.apps.size(), 1u);

  EXPECT_EQ(loadScenarioFile(desktop, write(R"({"apps": [{"pid": 1}]})")), std::nullopt);
  EXPECT_EQ(desktop.model.apps.apps.size(), 1u);
  EXPECT_TRUE(desktop.model.apps.apps.contains(1));
}

TEST_F(ScenarioFileTest, AnUnreadableFileIsNamed) {
  Desktop desktop;
  const std::string missing = (dir_ / "missing.json").string();
  EXPECT_EQ(loadScenarioFile(desktop, missing),
            missing + ": cannot be read: No such file or directory\n");
  EXPECT_EQ(loadScenarioFile(desktop, dir_.string()),
            dir_.string() + ": cannot be read: it is a directory\n");
  const std::string empty = write("");
  EXPECT_TRUE(loadScenarioFile(desktop, empty)->starts_with(empty + ": not valid JSON: "));
}

TEST(ScenarioExamples, EveryExampleDesktopLoads) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(testing::sourcePath("examples"))) {
    if (entry.path().extension() != ".json") continue;
    ++count;
    Desktop desktop;
    EXPECT_EQ(loadScenarioFile(desktop, entry.path().string()), std::nullopt);
  }
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace mh::sim
