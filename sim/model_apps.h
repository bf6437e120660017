// The simulated desktop's applications, the helper's own identity, and the
// window server's list.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "platform/workspace.h"

namespace mh::sim {

// How an application answers requests to come to the front.
enum class Activation {
  kOnRequest,         // any of the activation steps works
  kBundleScriptOnly,  // only the "tell application id ... to activate" script
  kSystemEventsOnly,  // only the System Events "set frontmost" script
  kNever,             // stays in the background whatever is asked
};

struct SimApp {
  platform::Pid pid = 0;
  std::optional<std::string> bundleId;
  std::optional<std::string> localizedName;
  bool hidden = false;
  bool terminated = false;
  Activation activation = Activation::kOnRequest;
};

struct AppsModel {
  platform::Pid helperPid = 4242;  // the helper itself
  platform::Pid hostPid = 4241;    // its parent, the host application
  std::map<platform::Pid, SimApp> apps;
  platform::Pid activePid = 0;  // 0: no application is active
  // Front to back, as the window server reports on-screen windows.
  std::vector<platform::WindowEntry> windows;
  bool windowListAvailable = true;
};

}  // namespace mh::sim
