#include "linux/atspi/gtk_app_test_support.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

extern char** environ;

namespace mh::atspi::testing {

std::string desktopMissing() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return "no DISPLAY";
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* a11y = std::getenv("AT_SPI_BUS_ADDRESS");
  if ((!bus || !*bus) && (!a11y || !*a11y)) return "no D-Bus session";
  return {};
}

std::string realAppsLeftOut() {
  const char* wanted = std::getenv("MH_REAL_APPS");
  if (wanted && std::string_view(wanted) == "0")
    return "real applications left out (MH_REAL_APPS=0)";
  return {};
}

bool programInstalled(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= dirs.size()) {
    const size_t to = dirs.find(':', from);
    const std::string dir =
        dirs.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return false;
}

ChildApp::ChildApp(const std::vector<std::string>& argv, bool privateHome) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env;
  if (privateHome) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mh-atspi-home-XXXXXX").string();
    if (mkdtemp(pattern.data())) home_ = pattern;
  }
  const std::vector<std::string> overridden = {
      "HOME=",           "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",
      "XDG_CACHE_HOME=", "XDG_STATE_HOME=",  "GSETTINGS_BACKEND="};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const bool replaced = !home_.empty() && std::any_of(overridden.begin(), overridden.end(),
                                                        [&](const std::string& prefix) {
                                                          return entry.starts_with(prefix);
                                                        });
    if (!replaced) env.push_back(entry);
  }
  if (!home_.empty()) {
    env.push_back("HOME=" + home_);
    for (const char* dir : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      env.push_back(std::string(dir) + "=" + home_ + "/" + dir);
    env.push_back("GSETTINGS_BACKEND=memory");
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  if (posix_spawnp(&pid_, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
}

ChildApp::~ChildApp() {
  if (pid_ > 0) {
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    int status = 0;
    const bool gone =
        waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(5));
    if (!gone) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  if (!home_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
}

void ChildApp::stop() { kill(pid_, SIGSTOP); }
void ChildApp::resume() { kill(pid_, SIGCONT); }

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace mh::atspi::testing
