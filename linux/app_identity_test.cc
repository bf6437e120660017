#include "linux/app_identity.h"

#include <gtest/gtest.h>

namespace mh::linux_backend {
namespace {

using Text = std::optional<std::string>;

struct Case {
  const char* what;
  std::optional<WindowIdentity> window;
  std::string comm;
  Text bundleId;
  Text name;
};

TEST(AppIdentity, ReverseDnsIdFirstThenWindowClassThenCommandName) {
  const Case cases[] = {
      {"GTK application id wins over the class",
       WindowIdentity{"org.gnome.TextEditor", std::nullopt, "gnome-text-editor",
                      "Gnome-text-editor"},
       "gnome-text-edit", "org.gnome.TextEditor", "Gnome-text-editor"},
      {"desktop file id without its suffix",
       WindowIdentity{std::nullopt, "org.kde.kate.desktop", "kate", "kate"}, "kate", "org.kde.kate",
       "kate"},
      {"a class holding dots is an application id",
       WindowIdentity{std::nullopt, std::nullopt, "mousepad", "org.xfce.mousepad"}, "mousepad",
       "org.xfce.mousepad", "org.xfce.mousepad"},
      {"plain class", WindowIdentity{std::nullopt, std::nullopt, "xterm", "XTerm"}, "xterm",
       "XTerm", "XTerm"},
      {"an id that is not reverse-DNS is passed over",
       WindowIdentity{"not an id", std::nullopt, "zenity", "Zenity"}, "zenity", "Zenity", "Zenity"},
      {"a dotted name with a space or an edge dot is not an id",
       WindowIdentity{".hidden", std::nullopt, "v 1.2", "Viewer"}, "viewer", "Viewer", "Viewer"},
      {"window without a class", WindowIdentity{}, "tool", std::nullopt, "tool"},
      {"no window at all", std::nullopt, "bash", std::nullopt, "bash"},
      {"nothing known", std::nullopt, "", std::nullopt, std::nullopt},
      // Chromium on Wayland (its app id as the class) and as a bare process.
      {"a name that reads as a browser's token",
       WindowIdentity{std::nullopt, std::nullopt, std::nullopt, "chromium"}, "chromium", "chromium",
       "Chromium"},
      {"a program name that reads as one", std::nullopt, "chrome", std::nullopt, "Chrome"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AppIdentity identity = identifyApplication(c.window, c.comm);
    EXPECT_EQ(identity.bundleId, c.bundleId);
    EXPECT_EQ(identity.localizedName, c.name);
  }
}

}  // namespace
}  // namespace mh::linux_backend
