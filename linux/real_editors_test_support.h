// Real editors for the tests and benchmarks that drive the helper in them:
// how to start each on a document of two lines, and the person at the
// keyboard. Each started plainly, with a home of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/events.h"

struct _XDisplay;  // Xlib's Display

namespace mh::linux_backend {
class X11Clipboard;
}  // namespace mh::linux_backend

namespace mh::linux_backend::testing {

inline constexpr const char* kFirstLine = "teh cat sat";
inline constexpr const char* kSecondLine = "second line";

// Whether the test runs on a Wayland desktop (WAYLAND_DISPLAY is set).
bool onWayland();

// The person at the keyboard, paced as a person types: on X11 keys through
// the core XTest device, as any other client's would come; on Wayland
// through a virtual keyboard of its own (wtype's chords do not select in
// GTK: its Shift reaches no one).
class User {
 public:
  User();
  ~User();
  User(const User&) = delete;
  User& operator=(const User&) = delete;

  // Presses the keys (X keysyms) in order and releases them in reverse.
  void chord(std::initializer_list<unsigned long> keysyms);
  // Lower-case letters and spaces.
  void type(const std::string& text);

 private:
  ::_XDisplay* d_ = nullptr;
  std::unique_ptr<platform::Events> keyboard_;
};

// The host's clipboard writes, through a client of their own: on X11 this
// object owns the selection for as long as it lives; on Wayland wl-copy
// serves it in the background.
class HostClipboard {
 public:
  HostClipboard();
  ~HostClipboard();
  // False when it could not be written.
  bool put(const std::string& text);

 private:
  std::unique_ptr<X11Clipboard> x11_;
};

// One application: how to start it on a document of its own in `dir`,
// holding kFirstLine and kSecondLine.
struct Editor {
  std::string name;
  std::string program;
  std::function<std::vector<std::string>(const std::filesystem::path& dir)> start;
  // Seconds a cold start may take before the text shows.
  int startSeconds = 20;
  // Whether text beyond the BMP can be written: Firefox takes no
  // editable-text writes, and follows typed emoji with a U+FEFF of its own;
  // Chromium's Wayland side takes a typed one as its low 16 bits.
  bool writesEmoji = true;
  // Whether a selection over two lines is placed line by line, measured:
  // Qt's plain text editor gives every line the first line's place on
  // screen and has no line boundaries to walk; LibreOffice's two
  // paragraphs are two objects, and a pin holds one.
  bool placesEachLine = true;
  // Why the editor is left out on Wayland; empty when it runs there.
  std::string notOnWayland = {};
};

// mousepad, FeatherPad, LibreOffice Writer, Firefox ESR, Chromium.
const std::vector<Editor>& editors();

// The command line that starts the editor without the variables a test
// session sets to make applications join the accessibility bus.
std::vector<std::string> startedPlainly(const Editor& editor, const std::filesystem::path& dir);

}  // namespace mh::linux_backend::testing
