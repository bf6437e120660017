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
  // A request it honours takes effect this long after it was made.
  double activationDelaySeconds = 0;
};

struct AppsModel {
  platform::Pid helperPid = 4242;  // the helper itself
  platform::Pid hostPid = 4241;    // its parent, the host application
  std::map<platform::Pid, SimApp> apps;
  platform::Pid activePid = 0;  // 0: no application is active
  // Front to back, as the window server reports on-screen windows. Windows of
  // hidden or terminated applications stay here but are not on screen.
  std::vector<platform::WindowEntry> windows;
  bool windowListAvailable = true;
};

inline SimApp runningApp(platform::Pid pid, std::optional<std::string> bundleId = std::nullopt,
                         std::optional<std::string> localizedName = std::nullopt) {
  SimApp app;
  app.pid = pid;
  app.bundleId = std::move(bundleId);
  app.localizedName = std::move(localizedName);
  return app;
}

// A well-formed window dictionary.
inline platform::WindowEntry windowEntry(platform::Pid owner, platform::Rect bounds,
                                         int64_t layer = 0) {
  return platform::WindowEntry{true, layer, int64_t{owner}, bounds};
}

// An entry of some other type than a dictionary.
inline platform::WindowEntry nonDictionaryEntry() {
  platform::WindowEntry entry;
  entry.isDictionary = false;
  return entry;
}

}  // namespace mh::sim
