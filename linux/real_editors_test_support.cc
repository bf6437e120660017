#include "linux/real_editors_test_support.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "linux/key_mapping.h"
#include "linux/wayland/virtual_keyboard_events.h"
#include "linux/x11_clipboard.h"

namespace mh::linux_backend::testing {

namespace fs = std::filesystem;

bool onWayland() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland && *wayland;
}

namespace {

// Single-quoted for the shell; the tests' own texts only.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

uint64_t flagFor(unsigned long keysym) {
  switch (keysym) {
    case XK_Control_L:
    case XK_Control_R:
      return platform::kFlagCommand;  // Control, the shortcut modifier here
    case XK_Shift_L:
    case XK_Shift_R:
      return platform::kFlagShift;
    case XK_Alt_L:
    case XK_Alt_R:
      return platform::kFlagOption;
    default:
      return 0;
  }
}

}  // namespace

User::User() {
  if (onWayland())
    keyboard_ = wayland::VirtualKeyboardEvents::create([] { return std::nullopt; });
  else
    d_ = XOpenDisplay(nullptr);
}

User::~User() {
  if (d_) XCloseDisplay(d_);
}

void User::chord(std::initializer_list<unsigned long> keysyms) {
  if (keyboard_) {
    uint64_t flags = 0;
    std::optional<platform::Event> stroke;
    for (unsigned long k : keysyms) {
      flags |= flagFor(k);
      if (!flagFor(k))
        stroke = keyboard_->createKeyboardEvent(nullptr, virtualKeyForKeysym(k), true);
    }
    if (!stroke) return;
    stroke->flags = flags;
    keyboard_->postToHidTap(*stroke);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    return;
  }
  if (!d_) return;
  std::vector<KeyCode> codes;
  for (unsigned long k : keysyms) codes.push_back(XKeysymToKeycode(d_, k));
  for (KeyCode c : codes) XTestFakeKeyEvent(d_, c, True, CurrentTime);
  for (auto c = codes.rbegin(); c != codes.rend(); ++c)
    XTestFakeKeyEvent(d_, *c, False, CurrentTime);
  XSync(d_, False);
  // Some applications drop keys sent back to back.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void User::type(const std::string& text) {
  if (keyboard_) {
    for (char c : text) {
      auto key = keyboard_->createKeyboardEvent(nullptr, 0, true);
      if (!key) return;
      key->unicode = std::u16string(1, static_cast<char16_t>(c));
      keyboard_->postToHidTap(*key);
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    return;
  }
  for (char c : text) chord({c == ' ' ? static_cast<KeySym>(XK_space) : static_cast<KeySym>(c)});
}

namespace {

void write(const fs::path& path, const std::string& contents) { std::ofstream(path) << contents; }

fs::path plainText(const fs::path& dir) {
  write(dir / "doc.txt", std::string(kFirstLine) + "\n" + kSecondLine + "\n");
  return dir / "doc.txt";
}

fs::path page(const fs::path& dir) {
  write(dir / "page.html", std::string("<!doctype html><meta charset=utf-8><title>page</title>"
                                       "<textarea autofocus rows=6 cols=40>") +
                               kFirstLine + "\n" + kSecondLine + "</textarea>");
  return dir / "page.html";
}

const std::vector<Editor>& all() {
  static const std::vector<Editor> editors = {
      {"Gtk", "mousepad",
       [](const fs::path& dir) {
         return std::vector<std::string>{"mousepad", "--disable-server", plainText(dir)};
       }},
      {"Qt", "featherpad",
       [](const fs::path& dir) {
         return std::vector<std::string>{"featherpad", "--standalone", plainText(dir)};
       },
       20, true, false},
      {"LibreOffice", "libreoffice",
       [](const fs::path& dir) {
         // A profile of its own that shows no tip of the day at start.
         fs::create_directories(dir / "lo/user");
         write(dir / "lo/user/registrymodifications.xcu",
               R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)");
         write(dir / "doc.fodt", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text"><office:body><office:text><text:p>)") +
                                     kFirstLine + "</text:p><text:p>" + kSecondLine +
                                     "</text:p></office:text></office:body></office:document>\n");
         return std::vector<std::string>{"libreoffice",
                                         "-env:UserInstallation=file://" + (dir / "lo").string(),
                                         "--writer", "--norestore", (dir / "doc.fodt").string()};
       },
       40, true, false},
      {"Firefox", "firefox-esr",
       [](const fs::path& dir) {
         fs::create_directories(dir / "profile");
         return std::vector<std::string>{"firefox-esr", "--no-remote", "--profile",
                                         (dir / "profile").string(),
                                         "file://" + page(dir).string()};
       },
       40, false},
      {"Chromium", "chromium",
       [](const fs::path& dir) {
         return std::vector<std::string>{
             "chromium", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
             "--disable-gpu", "--password-store=basic",
             "--user-data-dir=" + (dir / "chromium").string(), "--window-size=700,500",
             // Its Wayland side in a Wayland session: its own
             // guess looks at XDG_SESSION_TYPE, which is unset.
             onWayland() ? "--ozone-platform=wayland" : "--ozone-platform=x11",
             "--app=file://" + page(dir).string()};
       },
       40, !onWayland(), true},
  };
  return editors;
}

}  // namespace

const std::vector<Editor>& editors() { return all(); }

HostClipboard::HostClipboard() {
  if (!onWayland()) x11_ = std::make_unique<X11Clipboard>();
}

HostClipboard::~HostClipboard() = default;

bool HostClipboard::put(const std::string& text) {
  if (!x11_) return std::system(("wl-copy -- " + quoted(text)).c_str()) == 0;
  return x11_->writeItems({{{platform::kPasteboardTypeString, text}}});
}

std::vector<std::string> startedPlainly(const Editor& editor, const fs::path& dir) {
  std::vector<std::string> argv = {"env",
                                   "-u",
                                   "ACCESSIBILITY_ENABLED",
                                   "-u",
                                   "GTK_MODULES",
                                   "-u",
                                   "NO_AT_BRIDGE",
                                   "-u",
                                   "GNOME_ACCESSIBILITY",
                                   "-u",
                                   "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"};
  for (std::string& arg : editor.start(dir)) argv.push_back(std::move(arg));
  return argv;
}

}  // namespace mh::linux_backend::testing
