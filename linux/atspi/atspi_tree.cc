#include "linux/atspi/atspi_tree.h"

#include <deque>

#include "linux/atspi/atspi_session.h"
#include "linux/atspi/gerror_result.h"

namespace mh::atspi {

namespace {

using platform::AxError;
using platform::kAxErrorNoValue;
using platform::kAxSuccess;

// Bounds on walks over other processes' trees: a huge or cyclic tree must
// not hold the helper.
constexpr int kMaxApplications = 256;
constexpr int kMaxWindows = 64;
constexpr int kMaxChildren = 4096;
constexpr int kMaxWalk = 3000;

platform::Pid pidOf(AtspiAccessible* accessible) {
  return static_cast<platform::Pid>(atspi_accessible_get_process_id(accessible, nullptr));
}

// Toolkits mark several objects focused at once (Qt: the text, a child of
// it and a tab of the tab bar; LibreOffice: a panel and the paragraph).
constexpr int kMaxFocused = 16;
// The caret holder under a focused object that holds no text: LibreOffice
// focuses a panel above the paragraphs of a document just opened.
constexpr int kMaxCaretSearch = 300;
constexpr int kMaxManagedChildren = 64;

std::vector<Accessible> findFocusedByCollection(AtspiAccessible* root, AxError* error,
                                                bool* supported) {
  *supported = false;
  std::vector<Accessible> found;
  AtspiCollection* collection = atspi_accessible_get_collection_iface(root);
  if (!collection) return found;
  GObjectPtr<AtspiCollection> holder(collection);
  GObjectPtr<AtspiStateSet> states(atspi_state_set_new(nullptr));
  atspi_state_set_add(states.get(), ATSPI_STATE_FOCUSED);
  GObjectPtr<AtspiMatchRule> rule(atspi_match_rule_new(
      states.get(), ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, nullptr,
      ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, FALSE));
  CallError call;
  GArray* matches = atspi_collection_get_matches(
      collection, rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL, kMaxFocused, TRUE, call.out());
  if (call.failed()) {
    const AxError code = call.code();
    if (code == platform::kAxErrorAttributeUnsupported) return found;
    *supported = true;
    *error = code;
    return found;
  }
  *supported = true;
  if (matches) {
    for (guint i = 0; i < matches->len; ++i) {
      Accessible match(g_array_index(matches, AtspiAccessible*, i));
      if (match) found.push_back(std::move(match));
    }
    g_array_free(matches, TRUE);
  }
  return found;
}

// Breadth first: an object comes after its ancestors, as in document order.
std::vector<Accessible> findFocusedByWalk(AtspiAccessible* root, AxError* error) {
  std::vector<Accessible> found;
  std::deque<Accessible> queue;
  queue.push_back(Accessible::retain(root));
  for (int visited = 0; !queue.empty() && visited < kMaxWalk; ++visited) {
    Accessible current = std::move(queue.front());
    queue.pop_front();
    GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(current.get()));
    if (!states) continue;
    if (atspi_state_set_contains(states.get(), ATSPI_STATE_FOCUSED)) {
      found.push_back(current);
      if (found.size() == kMaxFocused) break;
    }
    // Lists and tables that manage their descendants may hold millions; what
    // is not on screen (closed menus, other tabs) holds no focus worth the
    // round trips.
    if (atspi_state_set_contains(states.get(), ATSPI_STATE_MANAGES_DESCENDANTS) ||
        (visited > 0 && !atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING)))
      continue;
    AxError childError = kAxSuccess;
    for (Accessible& child : childrenOf(current.get(), &childError))
      queue.push_back(std::move(child));
    if (childError == platform::kAxErrorCannotComplete) {
      *error = childError;
      return {};
    }
  }
  return found;
}

// Text the user types into: showing, and editable or holding the caret.
bool holdsTypedText(AtspiAccessible* accessible) {
  GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
  if (!states || !atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING)) return false;
  AtspiText* text = atspi_accessible_get_text_iface(accessible);
  if (!text) return false;
  GObjectPtr<AtspiText> holder(text);
  if (atspi_state_set_contains(states.get(), ATSPI_STATE_EDITABLE)) return true;
  return atspi_text_get_caret_offset(text, nullptr) >= 0;
}

// The first object under `root` (breadth first, bounded) that is editable,
// showing and holds the caret.
Accessible caretHolderBelow(AtspiAccessible* root) {
  std::deque<Accessible> queue;
  queue.push_back(Accessible::retain(root));
  for (int visited = 0; !queue.empty() && visited < kMaxCaretSearch; ++visited) {
    Accessible current = std::move(queue.front());
    queue.pop_front();
    if (visited > 0 && hasState(current.get(), ATSPI_STATE_EDITABLE) &&
        hasState(current.get(), ATSPI_STATE_SHOWING)) {
      if (AtspiText* text = atspi_accessible_get_text_iface(current.get())) {
        GObjectPtr<AtspiText> holder(text);
        if (atspi_text_get_caret_offset(text, nullptr) >= 0) return current;
      }
    }
    if (visited > 0 && !hasState(current.get(), ATSPI_STATE_SHOWING)) continue;
    AxError childError = kAxSuccess;
    std::vector<Accessible> children = childrenOf(current.get(), &childError);
    if (childError == platform::kAxErrorCannotComplete) return {};
    // Of a container that manages its descendants, only the first few (the
    // ones on screen, where LibreOffice lists its paragraphs).
    if (hasState(current.get(), ATSPI_STATE_MANAGES_DESCENDANTS) &&
        children.size() > static_cast<size_t>(kMaxManagedChildren))
      children.resize(kMaxManagedChildren);
    for (Accessible& child : children) queue.push_back(std::move(child));
  }
  return {};
}

// A focused container a document's text may sit in, which is worth a search
// below it; a focused button or list is not.
bool holdsDocument(AtspiAccessible* accessible) {
  switch (atspi_accessible_get_role(accessible, nullptr)) {
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_SCROLL_PANE:
    case ATSPI_ROLE_VIEWPORT:
    case ATSPI_ROLE_DOCUMENT_FRAME:
    case ATSPI_ROLE_DOCUMENT_TEXT:
      return true;
    default:
      return false;
  }
}

// The object among the focused ones that holds what the user types: the
// deepest that holds text; failing that (for a container), the caret holder
// under the deepest; failing that, the first, as the toolkit reports it.
Accessible typedInto(const std::vector<Accessible>& focused) {
  if (focused.empty()) return {};
  for (auto it = focused.rbegin(); it != focused.rend(); ++it)
    if (holdsTypedText(it->get())) return *it;
  if (holdsDocument(focused.back().get())) {
    if (Accessible below = caretHolderBelow(focused.back().get())) return below;
  }
  return focused.front();
}

// Sets *activeWindow when the object was found in the active top-level.
Accessible searchFocusedObject(AtspiAccessible* application, AxError* error,
                               Accessible* activeWindow);

Accessible focusedIn(AtspiAccessible* root, AxError* error) {
  bool supported = false;
  std::vector<Accessible> found = findFocusedByCollection(root, error, &supported);
  if (!supported) found = findFocusedByWalk(root, error);
  return typedInto(found);
}

}  // namespace

std::vector<Accessible> childrenOf(AtspiAccessible* parent, AxError* error) {
  std::vector<Accessible> children;
  CallError call;
  const gint count = atspi_accessible_get_child_count(parent, call.out());
  if (call.failed()) {
    *error = call.code();
    return children;
  }
  // libatspi gives -1 without an error when the application did not answer.
  if (count < 0) {
    *error = platform::kAxErrorCannotComplete;
    return children;
  }
  for (gint i = 0; i < count && i < kMaxChildren; ++i) {
    Accessible child(atspi_accessible_get_child_at_index(parent, i, call.out()));
    if (call.failed()) {
      *error = call.code();
      if (*error == platform::kAxErrorCannotComplete) break;
      continue;
    }
    if (child) children.push_back(std::move(child));
  }
  return children;
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state) {
  GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
  return states && atspi_state_set_contains(states.get(), state);
}

// libatspi asks for the role again each time where the toolkit serves its
// objects over a connection of its own (Chromium): a climb through a page's
// ancestors asked each one twice.
ObjectKind kindOf(AtspiAccessible* accessible) {
  static constexpr char kKey[] = "mh-object-kind";
  if (const gpointer kept = g_object_get_data(G_OBJECT(accessible), kKey))
    return static_cast<ObjectKind>(GPOINTER_TO_INT(kept) - 1);
  CallError call;
  const AtspiRole role = atspi_accessible_get_role(accessible, call.out());
  if (call.failed() || role == ATSPI_ROLE_INVALID) return ObjectKind::kOther;
  const ObjectKind kind = role == ATSPI_ROLE_DESKTOP_FRAME ? ObjectKind::kDesktop
                          : role == ATSPI_ROLE_APPLICATION ? ObjectKind::kApplication
                                                           : ObjectKind::kOther;
  g_object_set_data(G_OBJECT(accessible), kKey, GINT_TO_POINTER(static_cast<int>(kind) + 1));
  return kind;
}

AxError checkAnswers(AtspiAccessible* accessible) {
  CallError call;
  // A method call that reaches the application itself: libatspi answers
  // property reads and attributes of a stopped application from its cache,
  // or times out without reporting it (measured).
  GMallocPtr<gchar> role(atspi_accessible_get_localized_role_name(accessible, call.out()));
  const AxError code = call.code();
  if (code == platform::kAxErrorCannotComplete || code == platform::kAxErrorInvalidElement)
    return code;
  // Any other answer counts, a refusal too. Chromium started plainly builds
  // the tree of its pages once it is asked for its attributes (measured).
  GHashTable* attributes = atspi_accessible_get_attributes(accessible, nullptr);
  if (attributes) g_hash_table_unref(attributes);
  return kAxSuccess;
}

Accessible applicationForPid(platform::Pid pid) {
  if (pid <= 0) return {};
  Accessible root = desktop();
  if (!root) return {};
  CallError call;
  const gint count = atspi_accessible_get_child_count(root.get(), call.out());
  for (gint i = 0; i < count && i < kMaxApplications; ++i) {
    Accessible app(atspi_accessible_get_child_at_index(root.get(), i, nullptr));
    if (app && pidOf(app.get()) == pid) return app;
  }
  return {};
}

std::optional<platform::Pid> activeApplicationPid() {
  Accessible root = desktop();
  if (!root) return std::nullopt;
  AxError error = kAxSuccess;
  std::vector<Accessible> apps = childrenOf(root.get(), &error);
  if (apps.size() > static_cast<size_t>(kMaxApplications)) apps.resize(kMaxApplications);
  for (const Accessible& app : apps) {
    // A stopped application must not cost a timeout per window.
    if (checkAnswers(app.get()) != kAxSuccess) continue;
    AxError windowError = kAxSuccess;
    std::vector<Accessible> windows = childrenOf(app.get(), &windowError);
    for (size_t i = 0; i < windows.size() && i < static_cast<size_t>(kMaxWindows); ++i) {
      if (hasState(windows[i].get(), ATSPI_STATE_ACTIVE)) return pidOf(app.get());
    }
  }
  return std::nullopt;
}

std::vector<ApplicationWindows> applicationWindows() {
  std::vector<ApplicationWindows> found;
  Accessible root = desktop();
  if (!root) return found;
  AxError error = kAxSuccess;
  std::vector<Accessible> apps = childrenOf(root.get(), &error);
  if (apps.size() > static_cast<size_t>(kMaxApplications)) apps.resize(kMaxApplications);
  for (const Accessible& app : apps) {
    // A stopped application must not cost a timeout per window.
    if (checkAnswers(app.get()) != kAxSuccess) continue;
    ApplicationWindows entry{pidOf(app.get()), {}};
    AxError windowError = kAxSuccess;
    std::vector<Accessible> windows = childrenOf(app.get(), &windowError);
    for (size_t i = 0; i < windows.size() && i < static_cast<size_t>(kMaxWindows); ++i) {
      if (auto title = takeString(atspi_accessible_get_name(windows[i].get(), nullptr)))
        entry.titles.push_back(std::move(*title));
    }
    if (entry.pid > 0) found.push_back(std::move(entry));
  }
  return found;
}

Accessible focusedWindowOf(AtspiAccessible* application, AxError* error) {
  std::vector<Accessible> windows = childrenOf(application, error);
  if (windows.empty()) return {};
  for (size_t i = 0; i < windows.size() && i < static_cast<size_t>(kMaxWindows); ++i) {
    if (hasState(windows[i].get(), ATSPI_STATE_ACTIVE)) return windows[i];
  }
  return windows.front();
}

FocusMemory::Found FocusMemory::recall(platform::Pid pid) const {
  const auto found = found_.find(pid);
  return found == found_.end() ? Found() : found->second;
}

void FocusMemory::keep(platform::Pid pid, Found found) {
  if (!found_.contains(pid) && found_.size() >= kMaxApplications) found_.clear();
  found_[pid] = std::move(found);
}

Accessible focusedObjectOf(AtspiAccessible* application, AxError* error, FocusMemory* memory) {
  if (const AxError answers = checkAnswers(application); answers != kAxSuccess) {
    *error = answers;
    return {};
  }
  const platform::Pid pid = pidOf(application);
  if (memory) {
    FocusMemory::Found last = memory->recall(pid);
    if (last.object && hasState(last.window.get(), ATSPI_STATE_ACTIVE) &&
        hasState(last.object.get(), ATSPI_STATE_FOCUSED) && holdsTypedText(last.object.get()))
      return last.object;
  }
  Accessible activeWindow;
  Accessible found = searchFocusedObject(application, error, &activeWindow);
  if (memory && found && activeWindow && holdsTypedText(found.get()))
    memory->keep(pid, {std::move(activeWindow), found});
  return found;
}

namespace {

Accessible searchFocusedObject(AtspiAccessible* application, AxError* error,
                               Accessible* activeWindow) {
  AxError windowError = kAxSuccess;
  std::vector<Accessible> windows = childrenOf(application, &windowError);
  if (windows.size() > static_cast<size_t>(kMaxWindows)) windows.resize(kMaxWindows);
  // The active window first; the others only when none is active (a toolkit
  // may keep the focused state while its window is in the background).
  for (const Accessible& window : windows) {
    if (!hasState(window.get(), ATSPI_STATE_ACTIVE)) continue;
    Accessible found = focusedIn(window.get(), error);
    if (!found && *error == kAxSuccess) *error = kAxErrorNoValue;
    *activeWindow = window;
    return found;
  }
  for (const Accessible& window : windows) {
    Accessible found = focusedIn(window.get(), error);
    if (found || *error == platform::kAxErrorCannotComplete) return found;
  }
  if (*error == kAxSuccess) *error = kAxErrorNoValue;
  return {};
}

}  // namespace

}  // namespace mh::atspi
