// The platform contract on a real Linux desktop (X11 or Wayland) and the
// AT-SPI bus, with zenity entries as the applications. Skips without that
// desktop's session.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "linux/atspi/gtk_app_test_support.h"
#include "linux/linux_platform.h"
#include "linux/wayland/sway_ipc.h"
#include "tests/contract/platform_contract.h"

namespace mh::contract {

class LinuxContractDesktop final : public ContractDesktop {
 public:
  explicit LinuxContractDesktop(linux_backend::Desktop desktop) : desktop_(desktop) {}

  std::string unavailable() override {
    if (desktop_ == linux_backend::Desktop::kX11) {
      if (const std::string missing = atspi::testing::desktopMissing(); !missing.empty())
        return missing + ": run under scripts/desktop-session.sh";
      if (backend_.desktop() != desktop_) return "the X display does not open";
    } else if (backend_.desktop() != desktop_) {
      return "no wlroots compositor the backend runs on: run under scripts/wayland-session.sh";
    }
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

  // A dialog like the text app's: without sway's IPC its owner is told only
  // once the first dialog has its own.
  std::optional<platform::Pid> openOtherApp() override {
    return start({"zenity", "--entry", "--entry-text=other"});
  }

  bool settle(const std::function<bool()>& done) override { return waitUntil(done, kSettleLimit); }

  // The clipboard on both; the listener is XInput 2 on X11, the
  // accessibility registry on Wayland.
  bool hasClipboard() override { return true; }
  bool hasListener() override { return true; }
  // Frames come from X11 and sway's tree; on Wayland without sway's IPC the
  // backend lists foreign toplevels, which have none.
  bool hasWindowFrames() override {
    return desktop_ == linux_backend::Desktop::kX11 || wayland::SwayIpc::connect() != nullptr;
  }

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
  static constexpr auto kStartLimit = std::chrono::seconds(20);
  static constexpr auto kSettleLimit = std::chrono::seconds(5);
  static constexpr auto kActivationRetry = std::chrono::seconds(1);
  using ChildApp = atspi::testing::ChildApp;

  static bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return atspi::testing::waitUntil(done, limit);
  }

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

  linux_backend::Desktop desktop_;
  linux_backend::LinuxPlatform backend_;
  std::vector<std::unique_ptr<ChildApp>> apps_;  // ended before the backend
};

}  // namespace mh::contract
