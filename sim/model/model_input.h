// The simulated user and event system, and the pasteboard.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/pasteboard.h"
#include "platform/permissions.h"
#include "platform/types.h"

namespace mh::sim {

// What an application puts on the pasteboard for Command+C.
enum class CopyBehaviour {
  kSelection,                // the selection as plain text plus rich text; nothing when none
  kIgnores,                  // nothing at all (no menu item, or a busy application)
  kImageOnly,                // only an image of the selection, no text flavour
  kLineWhenNothingSelected,  // like kSelection, but the caret's whole line when none
};

// How an application reacts to key events delivered to it.
struct AppKeys {
  CopyBehaviour copy = CopyBehaviour::kSelection;
  bool ignoresPaste = false;
  bool ignoresTyping = false;  // text keys, Return and Delete change nothing
};

// One event that reached the HID tap, as the desktop delivered it.
struct PostedEvent {
  double at = 0;  // uptime when it was posted
  platform::Event event;
  platform::Pid deliveredTo = 0;  // the active application then; 0: none
};

struct InputModel {
  platform::ListenAccess listenAccess = platform::ListenAccess::kGranted;
  // What a request for Input Monitoring access turns the state into.
  platform::ListenAccess listenAccessAfterRequest = platform::ListenAccess::kGranted;
  int listenAccessRequests = 0;

  // The user: modifiers held on the keyboard, mouse buttons held (0 left,
  // 1 right, 2 middle), and where the pointer is.
  uint64_t heldModifiers = 0;
  std::set<int> heldButtons;
  platform::Point mouseLocation{400, 300};

  // The event system refusing to make things.
  bool sourceCreationFails = false;
  bool eventCreationFails = false;
  bool tapCreationFails = false;  // also refused without Input Monitoring access

  std::map<platform::Pid, AppKeys> appKeys;  // absent: the defaults

  // Every event posted to the HID tap, oldest first; only the newest
  // kPostedEventLimit are kept.
  std::deque<PostedEvent> posted;
  static constexpr size_t kPostedEventLimit = 4096;
};

struct PasteboardModel {
  int64_t changeCount = 0;
  std::vector<platform::PasteboardItem> items;
  // Types whose data cannot be read back (a promise whose provider is gone).
  std::set<std::string> unreadableTypes;
  bool itemsUnavailable = false;  // the items call gives nothing
  // Who wrote the content: the application that copied, the helper, or the
  // program the control channel named; absent when nobody said.
  std::optional<platform::Pid> writer;
  // A watcher (a clipboard manager) that takes the pasteboard and writes these
  // items right after the next plain-text read; fires once.
  std::optional<std::vector<platform::PasteboardItem>> writtenAfterNextTextRead;
};

}  // namespace mh::sim
