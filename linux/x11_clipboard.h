// The pasteboard over the X11 CLIPBOARD selection. X holds one item: its
// types are the owner's targets (meta targets left out), UTF8_STRING shown
// as the plain-text type. The change count moves with every change of the
// selection's owner that XFixes reports, ours included. Writing takes the
// selection and serves it from a service thread (x11_clipboard_owner.h);
// clearing takes it with no data targets, so desktops whose clipboard
// managers refill an ownerless clipboard leave it empty. Every wait for
// another client ends after half a second without progress.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pasteboard.h"

union _XEvent;  // Xlib's XEvent: X stays out of this header, its macros clash

namespace mh::linux_backend {

class ClipboardDisplay;
class ClipboardOwner;
struct ClipboardTarget;

class X11Clipboard final : public platform::Pasteboard {
 public:
  // Opens connections to the display named by `displayName` (DISPLAY when
  // null). Without one, it is the empty clipboard that refuses writes.
  // `noProgress` bounds every wait for another client.
  static constexpr std::chrono::milliseconds kNoProgress{500};
  explicit X11Clipboard(const char* displayName = nullptr,
                        std::chrono::milliseconds noProgress = kNoProgress);
  ~X11Clipboard() override;
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  bool connected();

  int64_t changeCount() override;
  std::optional<std::vector<std::vector<std::string>>> itemTypes() override;
  std::optional<std::string> dataForType(size_t item, const std::string& type) override;
  std::optional<std::string> plainText() override;
  int64_t clearContents() override;
  // X has one item: the types of every item are served together, the
  // first item's data winning for a type several items hold.
  bool writeItems(const std::vector<platform::PasteboardItem>& items) override;
  // The process of the client that owns the selection, as the server knows
  // it (X-Resource); absent for a remote client or without the extension.
  std::optional<platform::Pid> writerPid() override;
  // The PRIMARY selection's text, when `owner` owns it.
  std::optional<std::string> selectionOfferedBy(platform::Pid owner) override;

  // For a window that pastes only PRIMARY (xterm): offers the clipboard's
  // content as PRIMARY, runs `press` (the window's paste key) and waits for
  // the window to take the content, then offers PRIMARY's earlier content
  // again (the helper serving it from then on), or leaves PRIMARY without
  // an owner if it had none. Nothing is pressed when the clipboard is empty
  // or cannot be read, or PRIMARY cannot be taken. True once the window
  // took the content.
  bool pasteThroughPrimary(const std::function<void()>& press);

  // Hands what the helper owns on CLIPBOARD to the desktop's clipboard
  // manager (the owner of CLIPBOARD_MANAGER, asked to SAVE_TARGETS), so the
  // user's clipboard outlives the helper; waits while the manager keeps
  // taking data. Runs when the process exits, and on destruction. True once
  // the manager said it saved them.
  bool handOverToManager();

  // A read larger than this is given up as absent.
  static constexpr size_t kMaxBytes = size_t{256} << 20;

 private:
  // Xlib's Atom, Window and Time.
  using Atom = unsigned long;
  using Window = unsigned long;
  using Time = unsigned long;
  enum class Outcome { kData, kRefused, kNoAnswer };
  struct Reply {
    Outcome outcome = Outcome::kNoAnswer;
    Atom type = 0;
    int format = 8;
    std::string bytes;
  };

  std::chrono::milliseconds noProgress_;

  // All below with mutex_ held.
  bool usable();
  Reply convert(Atom target, Atom selection);
  std::optional<platform::Pid> ownerPid(Atom selection);
  std::optional<std::string> plainTextOf(Atom selection);
  bool readIncrementally(Reply& reply);
  // Reads events until `match` takes one, half a second at most without
  // one; counts owner-change notices on the way.
  bool waitForEvent(const std::function<bool(const _XEvent&)>& match, _XEvent& found);
  void noteEvent(const _XEvent& event);
  void drainEvents();
  Time serverTime();
  bool own(std::vector<ClipboardTarget> content);
  std::optional<std::string> readTarget(Atom target, const std::string& name, Outcome* outcome,
                                        Atom selection);
  // The data targets a selection's owner lists; empty without an owner,
  // nothing when the owner does not answer.
  std::optional<std::vector<std::pair<Atom, std::string>>> offeredTargets(Atom selection);
  // Every data target a selection's owner offers, as it serves them; empty
  // without an owner, nothing when the owner does not answer.
  std::optional<std::vector<ClipboardTarget>> contentOf(Atom selection);

  std::mutex mutex_;
  std::unique_ptr<ClipboardDisplay> display_;
  Window window_ = 0;
  Atom clipboard_ = 0, primary_ = 0, targets_ = 0, incr_ = 0, utf8_ = 0, string_ = 0,
       textPlainUtf8_ = 0, transfer_ = 0, timeProbe_ = 0, manager_ = 0, saveTargets_ = 0;
  int xfixesEventBase_ = -1;
  bool hasXRes_ = false;
  int64_t changeCount_ = 0;
  // The property type and format each target came with, so data read here
  // is served again as it was.
  std::map<std::string, std::pair<Atom, int>> formats_;
  std::unique_ptr<ClipboardOwner> owner_;
  std::unique_ptr<ClipboardOwner> primaryOwner_;
  int exitHook_ = -1;  // opened on the first paste through PRIMARY
};

}  // namespace mh::linux_backend
