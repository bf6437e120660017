// The platform contract on the real X server and AT-SPI bus, with zenity
// entries as the applications. Skips without a desktop session.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "linux/atspi/gtk_app_test_support.h"
#include "linux/linux_platform.h"
#include "tests/contract/platform_contract.h"

namespace mh::contract {
namespace {

using atspi::testing::ChildApp;
using atspi::testing::waitUntil;

constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kSettleLimit = std::chrono::seconds(5);
constexpr auto kActivationRetry = std::chrono::seconds(1);

class LinuxContractDesktop final : public ContractDesktop {
 public:
  std::string unavailable() override {
    if (const std::string missing = atspi::testing::desktopMissing(); !missing.empty())
      return missing + ": run under scripts/desktop-session.sh";
    if (!backend_.hasDisplay()) return "the X display does not open";
    if (!atspi::testing::programInstalled("zenity")) return "zenity is not installed";
    if (!p().ax.isProcessTrusted()) return "the AT-SPI bus does not answer";
    return {};
  }

  platform::Platform& platform() override { return p(); }

  std::optional<platform::Pid> openTextApp(std::string_view utf8) override {
    const auto pid = start({"zenity", "--entry", "--entry-text=" + std::string(utf8)});
    if (!pid) return std::nullopt;
    // The window manager may pass over a request made while the window maps.
    const bool active = waitUntil(
        [&] {
          p().workspace.activate(*pid, platform::kActivateAllWindows);
          return waitUntil([&] { return isActive(*pid); }, kActivationRetry);
        },
        kStartLimit);
    if (!active) return std::nullopt;
    const platform::AxElement app = p().ax.createApplication(*pid);
    const bool shown = waitUntil(
        [&] {
          platform::AxValue focused;
          if (p().ax.copyAttribute(app, "AXFocusedUIElement", &focused) != platform::kAxSuccess)
            return false;
          const auto* field = std::get_if<platform::AxElement>(&focused);
          platform::AxValue value;
          if (!field || p().ax.copyAttribute(*field, "AXValue", &value) != platform::kAxSuccess)
            return false;
          const auto* text = std::get_if<std::string>(&value);
          return text && *text == utf8;
        },
        kStartLimit);
    if (!shown) return std::nullopt;
    return pid;
  }

  std::optional<platform::Pid> openOtherApp() override {
    return start({"zenity", "--entry", "--entry-text=other"});
  }

  bool settle(const std::function<bool()>& done) override { return waitUntil(done, kSettleLimit); }

  // The CLIPBOARD selection and the XInput 2 listener.
  bool hasClipboard() override { return true; }
  bool hasListener() override { return true; }

  std::string describe() override {
    std::string out = "windows, front to back (owner, layer):\n";
    const auto windows = p().windows.copyWindowList(platform::kWindowListOnScreenOnly, 0);
    if (!windows) return out + "  no list\n";
    for (const auto& w : *windows) {
      const auto* owner = std::get_if<int64_t>(&w.ownerPid);
      const auto* layer = std::get_if<int64_t>(&w.layer);
      out += "  " + (owner ? std::to_string(*owner) : "?") + ", " +
             (layer ? std::to_string(*layer) : "?") + (owner && isActive(*owner) ? " active" : "") +
             "\n";
    }
    return out;
  }

 private:
  platform::Platform& p() { return backend_.platform(); }

  bool isActive(int64_t pid) {
    const auto app = p().workspace.runningApplication(static_cast<platform::Pid>(pid));
    return app && app->active;
  }

  bool listsWindowOf(platform::Pid pid) {
    const auto windows = p().windows.copyWindowList(platform::kWindowListOnScreenOnly, 0);
    if (!windows) return false;
    for (const auto& w : *windows)
      if (w.ownerPid == platform::WindowNumber(int64_t{pid})) return true;
    return false;
  }

  // The application, once a window of its own is on screen.
  std::optional<platform::Pid> start(const std::vector<std::string>& argv) {
    apps_.push_back(std::make_unique<ChildApp>(argv));
    const platform::Pid pid = apps_.back()->pid();
    if (pid <= 0 || !waitUntil([&] { return listsWindowOf(pid); }, kStartLimit))
      return std::nullopt;
    return pid;
  }

  linux_backend::LinuxPlatform backend_;
  std::vector<std::unique_ptr<ChildApp>> apps_;  // ended before the backend
};

INSTANTIATE_TEST_SUITE_P(LinuxDesktop, PlatformContract,
                         ::testing::Values(ContractBackend{
                             "Linux",
                             []() -> std::unique_ptr<ContractDesktop> {
                               return std::make_unique<LinuxContractDesktop>();
                             }}),
                         contractBackendName);

}  // namespace
}  // namespace mh::contract
