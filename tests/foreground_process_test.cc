// FG and FGEXTERNAL through mac-helper-sim on scenario desktops, and how the
// simulator refuses a bad scenario file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/helper_process.h"

namespace mh {
namespace {

using testing::binaryPath;
using testing::HelperProcess;
using testing::sourcePath;

// Every stdout line of a run that sends the commands and then EXIT.
std::vector<std::string> run(const std::vector<std::string>& args,
                             const std::vector<std::string>& commands) {
  HelperProcess helper(binaryPath("mac-helper-sim"), args);
  for (const auto& command : commands) helper.sendLine(command);
  helper.sendLine("EXIT");
  auto lines = helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
  return lines;
}

std::vector<std::string> runScenario(const std::string& name,
                                     const std::vector<std::string>& commands) {
  return run({sourcePath("tests/scenarios/" + name)}, commands);
}

using Lines = std::vector<std::string>;

TEST(ForegroundProcess, HostInFrontLetsTheWindowListDecide) {
  EXPECT_EQ(runScenario("host_in_front.json", {"FG 1", "FGEXTERNAL 0 2", "FGEXTERNAL 501 3"}),
            (Lines{"PERMS im=granted", "READY 1", "OK:1;501;Text Editor;-11,11,641,480",
                   "F:2;501;Text Editor", "F:3;502;chrome"}));
}

TEST(ForegroundProcess, OnlyHostAndOtherLayersMeansNothingInFront) {
  EXPECT_EQ(runScenario("only_host_windows.json", {"fg 1", "FGEXTERNAL 0 2", "FG"}),
            (Lines{"PERMS im=granted", "READY 1", "OK:1;0;;", "F:2;0;", "OK:0;0;;"}));
}

TEST(ForegroundProcess, UntrustedHelperReadsTheWindowListOnly) {
  EXPECT_EQ(runScenario("untrusted.json", {"FG 1", "FGEXTERNAL x 2"}),
            (Lines{"PERMS im=unknown", "PERMS im-after-request=denied", "READY 0",
                   "OK:1;600;outlook;200,150,1000,700", "F:2;501;Text Editor"}));
}

TEST(ForegroundProcess, FgExternalPassesOverSystemSurfacesTheHostAndSmallWindows) {
  EXPECT_EQ(runScenario("system_surfaces.json", {"FG 1", "FGEXTERNAL 0 2", "FGEXTERNAL 502 3"}),
            (Lines{"PERMS im=granted", "READY 1", "OK:1;700;Palette;10,10,79,400", "F:2;502;brave",
                   "F:3;700;Palette"}));
}

TEST(ForegroundProcess, TheExampleDesktopRunsInVirtualTimeToo) {
  EXPECT_EQ(run({"--virtual-time", sourcePath("examples/desktop.json")}, {"FG 1"}),
            (Lines{"PERMS im=granted", "READY 1", "OK:1;501;Text Editor;121,80,900,700"}));
}

TEST(ForegroundProcess, WithoutAFileTheDesktopIsEmpty) {
  EXPECT_EQ(run({}, {"FG 1", "FGEXTERNAL 0 2"}),
            (Lines{"PERMS im=granted", "READY 1", "OK:1;0;;", "F:2;0;"}));
}

TEST(ForegroundProcess, ABadScenarioIsRefusedBeforeTheHelperStarts) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("mh-bad-scenario-" + std::to_string(::getpid()) + ".json");
  std::ofstream(path) << R"({"apps": [{"pid": 1, "nmae": "Editor"}], "windows": [{"owner": 1}]})";
  HelperProcess helper(binaryPath("mac-helper-sim"), {path.string()});
  EXPECT_EQ(helper.readAll(), Lines{});
  EXPECT_EQ(helper.waitExit(), 2);
  EXPECT_EQ(helper.stderrText(), path.string() + ": /apps/0/nmae: unknown key\n" + path.string() +
                                     ": /windows/0: a window needs \"bounds\"\n");
  std::filesystem::remove(path);
}

TEST(ForegroundProcess, BadArgumentsAreRefusedWithTheUsage) {
  for (const Lines& args : {Lines{"--fast"}, Lines{"a.json", "b.json"}}) {
    HelperProcess helper(binaryPath("mac-helper-sim"), args);
    EXPECT_EQ(helper.readAll(), Lines{});
    EXPECT_EQ(helper.waitExit(), 2);
    EXPECT_NE(helper.stderrText().find("usage: mac-helper-sim"), std::string::npos);
  }
}

}  // namespace
}  // namespace mh
