// A simulated desktop with an application in front, for the text commands.
#pragma once

#include <string>

#include "sim/model/ax_builder.h"
#include "sim/model/model_apps.h"
#include "tests/support/sim_fixture.h"
#include "text/base64.h"

namespace mh::commands {

class CommandsTest : public testing::SimTest {
 protected:
  // A running application with a tree, made active (so it is in front).
  sim::AxApp front(platform::Pid pid, std::string bundleId, std::string name) {
    sim::AxApp app = ax.app(pid);
    auto& model = desktop().model;
    model.apps.apps[pid].bundleId = std::move(bundleId);
    model.apps.apps[pid].localizedName = std::move(name);
    model.apps.activePid = pid;
    return app;
  }
  sim::AxApp editor(platform::Pid pid = 501) { return front(pid, "com.example.editor", "Editor"); }
  void window(platform::Pid pid, platform::Rect bounds) {
    desktop().model.apps.windows.push_back(sim::windowEntry(pid, bounds));
  }
  static std::string b64(const std::string& text) { return text::b64encode(text); }
  std::u16string textOf(const sim::AxNode& node) { return node.element().text; }
  platform::Range selectionOf(const sim::AxNode& node) { return node.element().selection; }

  sim::AxBuilder ax{desktop()};
};

}  // namespace mh::commands
