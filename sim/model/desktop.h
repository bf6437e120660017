// The simulated desktop: an in-memory model of applications, windows,
// accessibility trees, events, pasteboard and scriptable applications that
// implements every platform interface. It behaves like the real services
// wherever the logic cares (errors, timeouts, lazy trees, ignored requests).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sim/model/clocks.h"
#include "sim/model/model_apps.h"
#include "sim/model/model_ax.h"
#include "sim/model/model_input.h"
#include "sim/model/model_office.h"
#include "sim/model/queue_run_loop.h"
#include "sim/model/tap_hub.h"

namespace mh::sim {

struct Model {
  AppsModel apps;
  AxModel ax;
  InputModel input;
  PasteboardModel pasteboard;
  OfficeModel office;
};

class Desktop final : public platform::Accessibility,
                      public platform::WindowServer,
                      public platform::Workspace,
                      public platform::Scripting,
                      public platform::Events,
                      public platform::Pasteboard,
                      public platform::Permissions {
 public:
  struct Options {
    bool virtualTime = true;
  };
  Desktop() : Desktop(Options{}) {}
  explicit Desktop(Options options);
  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  platform::Platform& platform() { return platform_; }
  platform::Clock& clock() { return *clock_; }
  QueueRunLoop& mainRunLoop() { return runLoop_; }
  bool virtualTime() const { return virtual_; }

  // Guards the model; every platform call and every control action takes it.
  std::recursive_mutex mutex;
  Model model;

  // Runs an action on the model once the clock reaches the given uptime
  // (checked on every platform call and every clock advance).
  void scheduleAt(double uptime, std::function<void(Desktop&)> action);
  void scheduleAfter(double seconds, std::function<void(Desktop&)> action);
  void runDueActions();

  // Listen-only taps handle events on their own threads. Waits (bounded,
  // real time) until each has handled everything posted to it; every virtual
  // clock advance does this too, as real time lets taps keep up.
  bool waitForTapsIdle() { return taps_.waitIdle(); }
  TapHub& taps() { return taps_; }

  // The whole state as text, for failing assertions and the control channel.
  std::string describe();

  // Accessibility
  bool isProcessTrusted() override;
  platform::AxElement createApplication(platform::Pid pid) override;
  platform::AxElement createSystemWide() override;
  platform::AxError setMessagingTimeout(const platform::AxElement& element, float seconds) override;
  platform::AxError getPid(const platform::AxElement& element, platform::Pid* pid) override;
  platform::AxError copyAttribute(const platform::AxElement& element, std::string_view name,
                                  platform::AxValue* value) override;
  platform::AxError copyParameterizedAttribute(const platform::AxElement& element,
                                               std::string_view name,
                                               const platform::AxValue& parameter,
                                               platform::AxValue* value) override;
  platform::AxError setAttribute(const platform::AxElement& element, std::string_view name,
                                 const platform::AxValue& value) override;

  // WindowServer
  std::optional<std::vector<platform::WindowEntry>> copyWindowList(
      uint32_t options, uint32_t relativeToWindow) override;

  // Workspace
  std::optional<platform::RunningApplication> runningApplication(platform::Pid pid) override;
  bool unhide(platform::Pid pid) override;
  bool activate(platform::Pid pid, uint32_t options) override;
  platform::Pid ownPid() override;
  platform::Pid parentPid() override;

  // Scripting
  std::unique_ptr<platform::Script> create(const std::string& source) override;

  // Events
  std::shared_ptr<platform::EventSource> createCombinedSessionSource() override;
  std::optional<platform::Event> createKeyboardEvent(const platform::EventSource* source,
                                                     uint16_t keyCode, bool keyDown) override;
  void postToHidTap(const platform::Event& event) override;
  std::unique_ptr<platform::EventTap> createListenOnlyTap(uint64_t eventMask,
                                                          platform::TapCallback callback) override;
  bool buttonState(int button) override;
  uint64_t flagsState() override;
  std::optional<platform::Point> currentMouseLocation() override;

  // Pasteboard
  int64_t changeCount() override;
  std::optional<std::vector<std::vector<std::string>>> itemTypes() override;
  std::optional<std::string> dataForType(size_t item, const std::string& type) override;
  std::optional<std::string> plainText() override;
  int64_t clearContents() override;
  bool writeItems(const std::vector<platform::PasteboardItem>& items) override;
  std::optional<platform::Pid> writerPid() override;

  // Permissions
  platform::ListenAccess checkListenAccess() override;
  bool requestListenAccess() override;

 private:
  struct Scheduled {
    double at;
    uint64_t order;
    std::function<void(Desktop&)> action;
  };

  const bool virtual_;
  std::unique_ptr<platform::Clock> clock_;
  QueueRunLoop runLoop_;
  platform::Platform platform_;
  std::vector<Scheduled> scheduled_;
  uint64_t scheduledOrder_ = 0;
  bool runningDue_ = false;
  TapHub taps_;  // last: shut down first, before the model they may read
};

// Per-domain parts of describe(), each beside its domain's implementation.
std::string describeApps(const Model& model);
std::string describeAccessibility(const Model& model);
std::string describeInput(const Model& model);
std::string describeOffice(const Model& model);

}  // namespace mh::sim
