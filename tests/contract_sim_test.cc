// The platform contract on the simulated desktop, in virtual time.
#include <memory>
#include <mutex>

#include "sim/model/ax_builder.h"
#include "sim/model/desktop.h"
#include "tests/contract/platform_contract.h"

namespace mh::contract {
namespace {

constexpr platform::Pid kTextPid = 501;
constexpr platform::Pid kOtherPid = 502;
constexpr int kSettlePolls = 100;
constexpr int64_t kSettleStepMicros = 50'000;

class SimContractDesktop final : public ContractDesktop {
 public:
  platform::Platform& platform() override { return desktop_.platform(); }

  std::optional<platform::Pid> openTextApp(std::string_view utf8) override {
    const platform::Rect frame{80, 60, 640, 200};
    openApp(kTextPid, "com.example.TextEdit", "TextEdit", frame);
    sim::AxBuilder ax(desktop_);
    sim::AxApp app = ax.app(kTextPid);
    app.window("Untitled", frame).textField(utf8).origin(100, 110).focus();
    std::lock_guard lock(desktop_.mutex);
    desktop_.model.apps.activePid = kTextPid;
    return kTextPid;
  }

  std::optional<platform::Pid> openOtherApp() override {
    const platform::Rect frame{300, 200, 500, 400};
    openApp(kOtherPid, "com.example.Notes", "Notes", frame);
    sim::AxBuilder(desktop_).app(kOtherPid).window("Notes", frame).textArea("other").focus();
    return kOtherPid;
  }

  bool settle(const std::function<bool()>& done) override {
    for (int i = 0; i < kSettlePolls; ++i) {
      if (done()) return true;
      desktop_.mainRunLoop().runPending();
      desktop_.clock().sleepMicros(kSettleStepMicros);
    }
    return done();
  }

  bool hasClipboard() override { return true; }
  bool hasListener() override { return true; }
  bool hasWindowFrames() override { return true; }
  std::string describe() override { return desktop_.describe(); }

 private:
  // Running, with its window on screen in front of the others.
  void openApp(platform::Pid pid, const char* bundleId, const char* name, platform::Rect frame) {
    std::lock_guard lock(desktop_.mutex);
    desktop_.model.apps.apps[pid] = sim::runningApp(pid, bundleId, name);
    auto& windows = desktop_.model.apps.windows;
    windows.insert(windows.begin(), sim::windowEntry(pid, frame));
  }

  sim::Desktop desktop_;
};

INSTANTIATE_TEST_SUITE_P(Simulator, PlatformContract,
                         ::testing::Values(ContractBackend{
                             "Simulator",
                             []() -> std::unique_ptr<ContractDesktop> {
                               return std::make_unique<SimContractDesktop>();
                             }}),
                         contractBackendName);

}  // namespace
}  // namespace mh::contract
