#include "sim/sim_command_line.h"

#include <gtest/gtest.h>

namespace mh::sim {
namespace {

TEST(SimCommandLine, ReadsOptionsAndOneScenario) {
  auto line = std::get<SimCommandLine>(parseSimCommandLine({}));
  EXPECT_FALSE(line.virtualTime || line.help || line.scenarioPath);

  line = std::get<SimCommandLine>(parseSimCommandLine({"a.json", "--virtual-time"}));
  EXPECT_TRUE(line.virtualTime);
  EXPECT_EQ(line.scenarioPath, "a.json");

  line = std::get<SimCommandLine>(parseSimCommandLine({"--", "--odd name.json"}));
  EXPECT_EQ(line.scenarioPath, "--odd name.json");

  EXPECT_EQ(std::get<SimCommandLine>(parseSimCommandLine({"-"})).scenarioPath, "-");
  EXPECT_TRUE(std::get<SimCommandLine>(parseSimCommandLine({"--help"})).help);
}

TEST(SimCommandLine, RefusesUnknownOptionsAndASecondScenario) {
  EXPECT_EQ(std::get<std::string>(parseSimCommandLine({"--fast"})), "unknown option --fast");
  EXPECT_EQ(std::get<std::string>(parseSimCommandLine({"a.json", "b.json"})),
            "only one scenario file, not a.json and b.json");
}

}  // namespace
}  // namespace mh::sim
