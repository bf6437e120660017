// Tests on the session's sway: real applications, each test on a workspace
// of its own, and the desktop read back through swaymsg, a process of its
// own, never through the code under test. Tests skip without SWAYSOCK;
// scripts/wayland-session.sh provides one.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "linux/atspi/gtk_app_test_support.h"
#include "linux/wayland/sway_ipc.h"

namespace mh::wayland::testing {

// A view as swaymsg shows it.
struct ShownView {
  int64_t conId = 0;
  std::string workspace;  // its workspace's name; "__i3_scratch" while hidden there
  nlohmann::json node;    // sway's own description
  bool focused() const { return node.value("focused", false); }
  bool visible() const { return node.value("visible", false); }
};

// Polls until `condition` holds, at most `limit`: other clients act in their
// own time.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  return atspi::testing::waitUntil(condition, limit);
}

class SwayDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts a program found on PATH; it is ended when the test ends.
  std::optional<pid_t> spawn(std::vector<std::string> args);
  // Starts a program and waits for its first view; absent when none comes.
  std::optional<pid_t> launch(std::vector<std::string> args);

  // sway's tree as `swaymsg -t get_tree` prints it.
  std::optional<nlohmann::json> tree();
  // The views sway lists for that pid.
  std::vector<ShownView> viewsOf(pid_t pid);
  bool waitForViews(pid_t pid, size_t count);
  // The workspaces sway's outputs show.
  std::vector<std::string> shownWorkspaces();
  // Runs a command through swaymsg, as the user's key bindings would.
  bool swaymsg(const std::string& command);

  std::shared_ptr<SwayIpc> ipc_;
  std::string workspace_;  // this test's own, shown when it starts

 private:
  std::vector<pid_t> children_;
};

}  // namespace mh::wayland::testing
