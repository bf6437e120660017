#include "linux/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <iterator>

#include "linux/x11_clipboard_data.h"
#include "linux/x11_clipboard_display.h"
#include "linux/x11_clipboard_owner.h"
#include "platform/process.h"
#include "text/unicode.h"

namespace mh::linux_backend {

namespace {

// Reads a whole property; false when it is not there (or too large).
bool readProperty(Display* d, Window w, Atom property, Atom& type, int& format,
                  std::string& bytes) {
  constexpr long kLongsPerRead = 1 << 20;
  bytes.clear();
  long offset = 0;
  for (;;) {
    int itemFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Atom itemType = None;
    const int status =
        XGetWindowProperty(d, w, property, offset, kLongsPerRead, False, AnyPropertyType, &itemType,
                           &itemFormat, &count, &after, &data);
    if (status != Success || itemType == None) {
      if (data) XFree(data);
      return false;
    }
    const std::string part = packPropertyItems(data, count, itemFormat);
    if (data) XFree(data);
    type = itemType;
    format = itemFormat;
    if (bytes.size() + part.size() > X11Clipboard::kMaxBytes) return false;
    bytes += part;
    if (after == 0) return true;
    // Offsets count 32-bit units of the property's data.
    offset += static_cast<long>(part.size() / 4);
    if (part.empty()) return false;
  }
}

}  // namespace

X11Clipboard::X11Clipboard(const char* displayName, std::chrono::milliseconds noProgress)
    : noProgress_(noProgress), display_(std::make_unique<ClipboardDisplay>(displayName)) {
  Display* d = display_->get();
  if (!d) return;
  window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  // Chunks of large transfers arrive as property changes on our window.
  XSelectInput(d, window_, PropertyChangeMask);
  const char* names[] = {"CLIPBOARD",
                         "PRIMARY",
                         "TARGETS",
                         "INCR",
                         kUtf8TargetName,
                         "STRING",
                         "text/plain;charset=utf-8",
                         "_MH_CLIPBOARD_TRANSFER",
                         "_MH_CLIPBOARD_TIME",
                         "CLIPBOARD_MANAGER",
                         "SAVE_TARGETS"};
  Atom* slots[] = {&clipboard_,     &primary_,  &targets_,   &incr_,    &utf8_,       &string_,
                   &textPlainUtf8_, &transfer_, &timeProbe_, &manager_, &saveTargets_};
  static_assert(std::size(names) == std::size(slots));
  Atom atoms[std::size(names)] = {};
  XInternAtoms(d, const_cast<char**>(names), std::size(names), False, atoms);
  for (size_t i = 0; i < std::size(slots); ++i) *slots[i] = atoms[i];
  int errorBase = 0, major = 5, minor = 0;
  if (XFixesQueryExtension(d, &xfixesEventBase_, &errorBase) &&
      XFixesQueryVersion(d, &major, &minor)) {
    XFixesSelectSelectionInput(d, window_, clipboard_,
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  } else {
    xfixesEventBase_ = -1;
  }
  // Client ids (and with them pids) came with X-Resource 1.2.
  int xresEvents = 0, xresErrors = 0, xresMajor = 0, xresMinor = 0;
  hasXRes_ = XResQueryExtension(d, &xresEvents, &xresErrors) &&
             XResQueryVersion(d, &xresMajor, &xresMinor) &&
             (xresMajor > 1 || (xresMajor == 1 && xresMinor >= 2));
  XSync(d, False);
  owner_ = ClipboardOwner::open(displayName);
  // The process ends by _exit, so no destructor would run.
  if (owner_) exitHook_ = platform::addProcessExitHook([this] { handOverToManager(); });
}

X11Clipboard::~X11Clipboard() {
  if (exitHook_ >= 0) platform::removeProcessExitHook(exitHook_);
  handOverToManager();
  owner_.reset();
  primaryOwner_.reset();
  std::lock_guard lock(mutex_);
  if (usable() && window_) {
    XDestroyWindow(display_->get(), window_);
    XFlush(display_->get());
  }
}

bool X11Clipboard::connected() {
  std::lock_guard lock(mutex_);
  return usable();
}

bool X11Clipboard::usable() { return display_->usable(); }

std::optional<platform::Pid> X11Clipboard::writerPid() {
  std::lock_guard lock(mutex_);
  return ownerPid(clipboard_);
}

std::optional<std::string> X11Clipboard::selectionOfferedBy(platform::Pid owner) {
  std::lock_guard lock(mutex_);
  // Without the owner's pid, a selection left over from another program
  // could pass for the application's own.
  if (ownerPid(primary_) != owner) return std::nullopt;
  return plainTextOf(primary_);
}

std::optional<platform::Pid> X11Clipboard::ownerPid(Atom selection) {
  if (!usable() || !hasXRes_) return std::nullopt;
  Display* d = display_->get();
  const Window owner = XGetSelectionOwner(d, selection);
  if (owner == None) return std::nullopt;
  XResClientIdSpec ownerClient{owner, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  if (XResQueryClientIds(d, 1, &ownerClient, &count, &ids) != Success) return std::nullopt;
  std::optional<platform::Pid> pid;
  for (long i = 0; i < count && !pid; ++i) {
    if (XResGetClientIdType(&ids[i]) != XRES_CLIENT_ID_PID) continue;
    const pid_t found = XResGetClientPid(&ids[i]);
    if (found > 0) pid = found;
  }
  XResClientIdsDestroy(count, ids);
  return pid;
}

int64_t X11Clipboard::changeCount() {
  std::lock_guard lock(mutex_);
  if (usable()) drainEvents();
  return changeCount_;
}

std::optional<std::vector<std::vector<std::string>>> X11Clipboard::itemTypes() {
  std::lock_guard lock(mutex_);
  std::vector<std::vector<std::string>> items;
  if (!usable()) return items;
  const auto offered = offeredTargets(clipboard_);
  if (!offered) return std::nullopt;
  std::vector<std::string> types;
  for (const auto& [atom, target] : *offered) {
    std::string type = typeNameForTarget(target);
    if (std::find(types.begin(), types.end(), type) == types.end())
      types.push_back(std::move(type));
  }
  if (!types.empty()) items.push_back(std::move(types));
  return items;
}

std::optional<std::vector<std::pair<X11Clipboard::Atom, std::string>>> X11Clipboard::offeredTargets(
    Atom selection) {
  std::vector<std::pair<Atom, std::string>> offered;
  Display* d = display_->get();
  if (XGetSelectionOwner(d, selection) == None) return offered;
  const Reply reply = convert(targets_, selection);
  if (reply.outcome == Outcome::kNoAnswer) return std::nullopt;
  if (reply.outcome != Outcome::kData || reply.format != 32) return offered;
  const std::vector<long> listed = unpackFormat32(reply.bytes);
  std::vector<Atom> atoms(listed.begin(), listed.end());
  std::vector<char*> names(atoms.size(), nullptr);
  if (!atoms.empty()) XGetAtomNames(d, atoms.data(), static_cast<int>(atoms.size()), names.data());
  for (size_t i = 0; i < atoms.size(); ++i) {
    if (!names[i]) continue;
    std::string target = names[i];
    XFree(names[i]);
    if (isUsableTargetName(target)) offered.emplace_back(atoms[i], std::move(target));
  }
  return offered;
}

std::optional<std::vector<ClipboardTarget>> X11Clipboard::contentOf(Atom selection) {
  const auto offered = offeredTargets(selection);
  if (!offered) return std::nullopt;
  std::vector<ClipboardTarget> content;
  size_t total = 0;
  for (const auto& [atom, target] : *offered) {
    if (std::any_of(content.begin(), content.end(),
                    [atom](const ClipboardTarget& t) { return t.target == atom; }))
      continue;
    Reply reply = convert(atom, selection);
    if (reply.outcome == Outcome::kNoAnswer) return std::nullopt;
    if (reply.outcome != Outcome::kData || !fitsFormat(reply.bytes.size(), reply.format)) continue;
    total += reply.bytes.size();
    if (total > kMaxBytes) return std::nullopt;
    content.push_back(ClipboardTarget{atom, reply.type, reply.format, std::move(reply.bytes)});
  }
  return content;
}

bool X11Clipboard::handOverToManager() {
  std::lock_guard lock(mutex_);
  if (!usable() || !owner_) return false;
  const std::vector<Atom> targets = owner_->ownedTargets();
  if (targets.empty()) return false;
  Display* d = display_->get();
  if (XGetSelectionOwner(d, manager_) == None) return false;
  // The targets to save; the manager converts each from our owner.
  const std::vector<long> listed(targets.begin(), targets.end());
  XChangeProperty(d, window_, transfer_, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(listed.data()),
                  static_cast<int>(listed.size()));
  XConvertSelection(d, manager_, saveTargets_, transfer_, window_, serverTime());
  XFlush(d);
  for (;;) {
    const uint64_t progress = owner_->progress();
    XEvent event;
    const bool answered = waitForEvent(
        [&](const XEvent& e) {
          return e.type == SelectionNotify && e.xselection.requestor == window_ &&
                 e.xselection.selection == manager_;
        },
        event);
    if (answered) return event.xselection.property != None;
    // A manager still taking large data is waited for.
    if (display_->lost() || owner_->progress() == progress) return false;
  }
}

bool X11Clipboard::pasteThroughPrimary(const std::function<void()>& press) {
  // How long a window may take to ask for the selection once its key went.
  constexpr auto kTakeWait = std::chrono::seconds(1);
  std::unique_lock lock(mutex_);
  if (!usable()) return false;
  const auto pasted = contentOf(clipboard_);
  if (!pasted || pasted->empty()) return false;
  // The user's own PRIMARY is kept to be offered again: middle-click keeps
  // pasting what it pasted. An owner that does not answer has nothing to
  // keep.
  const auto earlier = contentOf(primary_);
  if (!primaryOwner_)
    primaryOwner_ = ClipboardOwner::open(DisplayString(display_->get()), "PRIMARY");
  if (!primaryOwner_) return false;
  if (!primaryOwner_->own(std::make_shared<const ClipboardContent>(*pasted), serverTime()))
    return false;
  const uint64_t seen = primaryOwner_->deliveries();
  // The window's paste goes through the key connection: no lock of ours
  // may be held while it takes its own.
  lock.unlock();
  press();
  const bool taken = primaryOwner_->waitForDelivery(seen, kTakeWait);
  lock.lock();
  if (!usable()) return taken;
  if (earlier && !earlier->empty())
    primaryOwner_->own(std::make_shared<const ClipboardContent>(std::move(*earlier)), serverTime());
  else
    primaryOwner_->release(serverTime());
  return taken;
}

std::optional<std::string> X11Clipboard::dataForType(size_t item, const std::string& type) {
  std::lock_guard lock(mutex_);
  if (item != 0 || !usable()) return std::nullopt;
  const std::string name = targetNameForType(type);
  if (!isUsableTargetName(name)) return std::nullopt;
  // A target nobody has named cannot be on offer.
  const Atom target = XInternAtom(display_->get(), name.c_str(), True);
  if (target == None) return std::nullopt;
  return readTarget(target, name, nullptr, clipboard_);
}

std::optional<std::string> X11Clipboard::plainText() {
  std::lock_guard lock(mutex_);
  return plainTextOf(clipboard_);
}

std::optional<std::string> X11Clipboard::plainTextOf(Atom selection) {
  if (!usable() || XGetSelectionOwner(display_->get(), selection) == None) return std::nullopt;
  // An owner that does not answer is not asked again in other forms.
  Outcome outcome = Outcome::kNoAnswer;
  if (auto text = readTarget(utf8_, kUtf8TargetName, &outcome, selection)) return text;
  if (outcome == Outcome::kNoAnswer) return std::nullopt;
  if (auto text = readTarget(string_, "STRING", &outcome, selection))
    return text::latin1ToUtf8(*text);
  if (outcome == Outcome::kNoAnswer) return std::nullopt;
  return readTarget(textPlainUtf8_, "text/plain;charset=utf-8", &outcome, selection);
}

int64_t X11Clipboard::clearContents() {
  std::lock_guard lock(mutex_);
  if (!usable()) return changeCount_;
  own({});
  drainEvents();
  return changeCount_;
}

bool X11Clipboard::writeItems(const std::vector<platform::PasteboardItem>& items) {
  std::lock_guard lock(mutex_);
  if (!usable() || !owner_) return false;
  std::vector<std::string> names;
  std::vector<const std::string*> data;
  for (const auto& item : items) {
    for (const auto& [type, bytes] : item) {
      std::string name = targetNameForType(type);
      if (!isUsableTargetName(name) || std::find(names.begin(), names.end(), name) != names.end())
        continue;
      names.push_back(std::move(name));
      data.push_back(&bytes);
    }
  }
  std::vector<char*> raw;
  for (auto& name : names) raw.push_back(name.data());
  std::vector<Atom> atoms(names.size(), None);
  if (!names.empty())
    XInternAtoms(display_->get(), raw.data(), static_cast<int>(raw.size()), False, atoms.data());
  ClipboardContent content;
  for (size_t i = 0; i < names.size(); ++i) {
    ClipboardTarget& target = content.emplace_back();
    target.target = atoms[i];
    target.type = atoms[i];
    target.bytes = *data[i];
    const auto known = formats_.find(names[i]);
    if (known != formats_.end() && fitsFormat(target.bytes.size(), known->second.second)) {
      target.type = known->second.first;
      target.format = known->second.second;
    }
  }
  return own(std::move(content));
}

bool X11Clipboard::own(std::vector<ClipboardTarget> content) {
  if (!owner_) return false;
  const Time time = serverTime();
  const bool owned =
      owner_->own(std::make_shared<const ClipboardContent>(std::move(content)), time);
  // Without XFixes only our own changes can be counted.
  if (owned && xfixesEventBase_ < 0) ++changeCount_;
  return owned;
}

std::optional<std::string> X11Clipboard::readTarget(Atom target, const std::string& name,
                                                    Outcome* outcome, Atom selection) {
  Reply reply = convert(target, selection);
  if (outcome) *outcome = reply.outcome;
  if (reply.outcome != Outcome::kData) return std::nullopt;
  // What the clipboard's data came as is what a write of it goes out as.
  if (selection == clipboard_) formats_[name] = {reply.type, reply.format};
  return std::move(reply.bytes);
}

X11Clipboard::Reply X11Clipboard::convert(Atom target, Atom selection) {
  Display* d = display_->get();
  Reply reply;
  XDeleteProperty(d, window_, transfer_);
  XConvertSelection(d, selection, target, transfer_, window_, CurrentTime);
  XFlush(d);
  XEvent event;
  const bool answered = waitForEvent(
      [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window_ &&
               e.xselection.selection == selection && e.xselection.target == target;
      },
      event);
  if (!answered) return reply;
  reply.outcome = Outcome::kRefused;
  const Atom property = event.xselection.property;
  if (property == None) return reply;
  const bool read = readProperty(d, window_, property, reply.type, reply.format, reply.bytes);
  // Deleting the property asks an INCR owner for the first chunk.
  XDeleteProperty(d, window_, property);
  XFlush(d);
  if (!read) return reply;
  if (reply.type == incr_ && !readIncrementally(reply)) {
    reply = Reply{};
    return reply;
  }
  reply.outcome = Outcome::kData;
  return reply;
}

bool X11Clipboard::readIncrementally(Reply& reply) {
  Display* d = display_->get();
  reply.bytes.clear();
  reply.type = None;
  reply.format = 8;
  for (;;) {
    XEvent event;
    const bool arrived = waitForEvent(
        [&](const XEvent& e) {
          return e.type == PropertyNotify && e.xproperty.window == window_ &&
                 e.xproperty.atom == transfer_ && e.xproperty.state == PropertyNewValue;
        },
        event);
    if (!arrived) return false;
    Atom type = None;
    int format = 8;
    std::string chunk;
    // A notice about a property already read and deleted.
    if (!readProperty(d, window_, transfer_, type, format, chunk)) continue;
    XDeleteProperty(d, window_, transfer_);
    XFlush(d);
    if (chunk.empty()) {
      if (reply.type == None) reply.type = type;
      return true;
    }
    if (reply.bytes.size() + chunk.size() > kMaxBytes) return false;
    reply.bytes += chunk;
    reply.type = type;
    reply.format = format;
  }
}

bool X11Clipboard::waitForEvent(const std::function<bool(const XEvent&)>& match, XEvent& found) {
  Display* d = display_->get();
  const auto deadline = std::chrono::steady_clock::now() + noProgress_;
  for (;;) {
    while (!display_->lost() && XPending(d) > 0) {
      XNextEvent(d, &found);
      noteEvent(found);
      if (match(found)) return true;
    }
    if (display_->lost()) return false;
    if (display_->waitReadable(deadline) != ClipboardDisplay::Wait::kReadable) return false;
  }
}

void X11Clipboard::noteEvent(const XEvent& event) {
  if (xfixesEventBase_ < 0 || event.type != xfixesEventBase_ + XFixesSelectionNotify) return;
  const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
  if (notice.selection == clipboard_) ++changeCount_;
}

void X11Clipboard::drainEvents() {
  Display* d = display_->get();
  // The round trip brings every notice the server sent before it answered.
  XSync(d, False);
  while (!display_->lost() && XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    noteEvent(event);
  }
}

Time X11Clipboard::serverTime() {
  // An empty append changes nothing but reports the server's time.
  Display* d = display_->get();
  XChangeProperty(d, window_, timeProbe_, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XFlush(d);
  XEvent event;
  const bool reported = waitForEvent(
      [&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == window_ &&
               e.xproperty.atom == timeProbe_;
      },
      event);
  return reported ? event.xproperty.time : CurrentTime;
}

}  // namespace mh::linux_backend
