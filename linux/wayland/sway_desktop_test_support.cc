#include "linux/wayland/sway_desktop_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace mh::wayland::testing {

namespace {

using Json = nlohmann::json;

// Runs a program to its end; its standard output, or absent when it failed.
std::optional<std::string> run(std::vector<std::string> args) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  if (spawned == 0) {
    char buffer[65536];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

void collectViews(const Json& node, const std::string& workspace, pid_t pid,
                  std::vector<ShownView>& out) {
  const std::string type = node.value("type", "");
  const std::string here = type == "workspace" ? node.value("name", "") : workspace;
  if ((type == "con" || type == "floating_con") && node.contains("pid") &&
      node["pid"].is_number_integer() && node["pid"].get<int64_t>() == pid)
    out.push_back({node.value("id", int64_t{0}), here, node});
  for (const char* key : {"nodes", "floating_nodes"})
    if (node.contains(key))
      for (const auto& child : node[key]) collectViews(child, here, pid, out);
}

}  // namespace

void SwayDesktopTest::SetUp() {
  if (!std::getenv("SWAYSOCK"))
    GTEST_SKIP() << "no sway: run the tests under scripts/wayland-session.sh";
  ipc_ = SwayIpc::connect();
  ASSERT_TRUE(ipc_) << "sway does not answer at " << std::getenv("SWAYSOCK");
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  workspace_ = std::string("mh-") + test->test_suite_name() + "." + test->name();
  ASSERT_TRUE(swaymsg("workspace " + workspace_));
}

void SwayDesktopTest::TearDown() {
  for (pid_t pid : children_) kill(pid, SIGTERM);
  for (pid_t pid : children_) {
    if (waitUntil([&] { return waitpid(pid, nullptr, WNOHANG) != 0; }, std::chrono::seconds(5)))
      continue;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // The next test starts with their views gone, the scratchpad's included.
  for (pid_t pid : children_) waitUntil([&] { return viewsOf(pid).empty(); });
}

std::optional<pid_t> SwayDesktopTest::spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The applications' chatter would bury the tests' own output.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return std::nullopt;
  children_.push_back(pid);
  return pid;
}

std::optional<pid_t> SwayDesktopTest::launch(std::vector<std::string> args) {
  const auto pid = spawn(std::move(args));
  if (!pid || !waitForViews(*pid, 1)) return std::nullopt;
  return pid;
}

std::optional<Json> SwayDesktopTest::tree() {
  const auto text = run({"swaymsg", "-r", "-t", "get_tree"});
  if (!text) return std::nullopt;
  Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

std::vector<ShownView> SwayDesktopTest::viewsOf(pid_t pid) {
  std::vector<ShownView> views;
  if (const auto t = tree()) collectViews(*t, "", pid, views);
  return views;
}

bool SwayDesktopTest::waitForViews(pid_t pid, size_t count) {
  return waitUntil([&] { return viewsOf(pid).size() >= count; }, std::chrono::seconds(20));
}

std::vector<std::string> SwayDesktopTest::shownWorkspaces() {
  std::vector<std::string> shown;
  const auto text = run({"swaymsg", "-r", "-t", "get_workspaces"});
  if (!text) return shown;
  const Json workspaces = Json::parse(*text, nullptr, false);
  if (!workspaces.is_array()) return shown;
  for (const auto& w : workspaces)
    if (w.value("visible", false)) shown.push_back(w.value("name", ""));
  return shown;
}

bool SwayDesktopTest::swaymsg(const std::string& command) {
  return run({"swaymsg", "-q", command}).has_value();
}

}  // namespace mh::wayland::testing
