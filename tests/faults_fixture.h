// Faults injected into a simulated desktop while the host's requests go
// through dispatch as the main loop runs them: one request at a time, each
// checked to be answered exactly once.
#pragma once

#include <string>

#include "channel/command_queue.h"
#include "channel/line_protocol.h"
#include "helper/dispatch.h"
#include "sim/model/ax_builder.h"
#include "sim/model/desktop.h"
#include "tests/support/sim_fixture.h"
#include "text/base64.h"

namespace mh::testing {

class FaultTest : public SimTest {
 protected:
  static constexpr platform::Pid kEditor = 501;

  // A running application, made active (so it is in front), with a window.
  sim::AxApp front(platform::Pid pid, const std::string& bundleId, const std::string& name) {
    sim::AxApp app = ax.app(pid);
    std::lock_guard lock(desktop().mutex);
    model().apps.apps[pid].bundleId = bundleId;
    model().apps.apps[pid].localizedName = name;
    model().apps.activePid = pid;
    model().apps.windows.push_back(sim::windowEntry(pid, {100, 80, 900, 700}));
    return app;
  }
  sim::AxNode editorField(const std::string& text) {
    return front(kEditor, "com.example.editor", "Editor").window("Notes").textArea(text).focus();
  }

  // The one answer to a request line; a test failure when there is not
  // exactly one.
  std::string request(const std::string& line) {
    const size_t before = responses().size();
    std::vector<std::string> parts = channel::tokenize(line);
    helper::dispatchCommand(p(), s(), {channel::verbOf(parts[0]), parts, false, {}});
    const auto after = responses();
    EXPECT_EQ(after.size(), before + 1) << line << "\n" << desktop().describe();
    return after.size() > before ? after.back() : std::string();
  }

  // Virtual seconds a request took.
  double timed(const std::string& line) {
    const double start = p().clock.uptime();
    request(line);
    return p().clock.uptime() - start;
  }

  void quitAfter(double seconds, platform::Pid pid) {
    desktop().scheduleAfter(seconds, [pid](sim::Desktop& d) {
      d.model.apps.apps[pid].terminated = true;
      if (d.model.apps.activePid == pid) d.model.apps.activePid = 0;
    });
  }

  std::u16string textOf(const sim::AxNode& node) {
    std::lock_guard lock(desktop().mutex);
    return node.element().text;
  }
  static std::string b64(const std::string& text) { return text::b64encode(text); }

  sim::AxBuilder ax{desktop()};
};

}  // namespace mh::testing
