#include "sim/model/ax_builder.h"

#include <algorithm>
#include <functional>

#include "sim/model/ax_tree_parts.h"
#include "sim/model/desktop.h"
#include "text/unicode.h"

namespace mh::sim {

namespace {

std::unique_lock<std::recursive_mutex> lockOf(std::recursive_mutex* mutex) {
  return mutex ? std::unique_lock(*mutex) : std::unique_lock<std::recursive_mutex>();
}

ElementId addElement(Model& model, platform::Pid pid, ElementId parent, std::string role) {
  const ElementId id = model.ax.nextId++;
  SimElement& e = model.ax.elements[id];
  e.id = id;
  e.pid = pid;
  e.parent = parent;
  e.role = std::move(role);
  SimAppAx& app = ensureAppAx(model, pid);
  // The application's children are its windows; the first is focused.
  if (parent == app.applicationElement) {
    app.windows.push_back(id);
    if (app.focusedWindow == kNoElement) app.focusedWindow = id;
  } else {
    model.ax.elements.at(parent).children.push_back(id);
  }
  return id;
}

template <typename T>
void erase(std::vector<T>& list, const T& value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

std::unique_lock<std::recursive_mutex> AxNode::lock() const { return lockOf(mutex_); }
std::unique_lock<std::recursive_mutex> AxApp::lock() const { return lockOf(mutex_); }

platform::Pid AxNode::pid() const { return element().pid; }

SimElement& AxNode::element() const {
  auto held = lock();
  return model_->ax.elements.at(id_);
}

AxNode AxNode::child(std::string role) const {
  auto held = lock();
  return AxNode(*model_, mutex_, addElement(*model_, element().pid, id_, std::move(role)));
}

AxNode AxNode::webArea(std::string_view utf8) const {
  AxNode area = child("AXWebArea");
  area.text(utf8).textMarkers();
  return area;
}

AxNode AxNode::parent() const { return AxNode(*model_, mutex_, element().parent); }

const AxNode& AxNode::text(std::string_view utf8) const { return text(text::toUtf16(utf8)); }

const AxNode& AxNode::text(std::u16string units) const {
  auto held = lock();
  SimElement& e = element();
  e.hasText = true;
  e.text = std::move(units);
  e.selection = {static_cast<int64_t>(e.text.size()), 0};
  return *this;
}

const AxNode& AxNode::select(int64_t location, int64_t length) const {
  auto held = lock();
  element().selection = {location, length};
  return *this;
}

const AxNode& AxNode::layout(const SimTextLayout& layout) const {
  auto held = lock();
  element().layout = layout;
  return *this;
}

const AxNode& AxNode::origin(double x, double y) const {
  auto held = lock();
  element().layout.origin = {x, y};
  return *this;
}

const AxNode& AxNode::wrap(int64_t columns) const {
  auto held = lock();
  element().layout.wrapColumns = columns;
  return *this;
}

const AxNode& AxNode::textMarkers(bool on) const {
  auto held = lock();
  element().textMarkers = on;
  return *this;
}

const AxNode& AxNode::frame(platform::Rect frame) const {
  auto held = lock();
  element().frame = frame;
  return *this;
}

const AxNode& AxNode::selectedTextWrites(Writes writes) const {
  auto held = lock();
  SimElement& e = element();
  e.acceptsSelectedTextWrites = writes != Writes::kIgnore;
  e.rejectsSelectedTextWrites = writes == Writes::kRefuse;
  return *this;
}

const AxNode& AxNode::keepsSelectionAfterInsert(bool keeps) const {
  auto held = lock();
  element().keepsSelectionAfterInsert = keeps;
  return *this;
}

const AxNode& AxNode::refusesRangeWrites(bool refuses) const {
  auto held = lock();
  element().rejectsSelectedRangeWrites = refuses;
  return *this;
}

const AxNode& AxNode::attribute(const std::string& name, platform::AxValue value,
                                bool settable) const {
  auto held = lock();
  element().attributes[name] = SimAttribute{std::move(value), platform::kAxSuccess, settable};
  return *this;
}

const AxNode& AxNode::error(const std::string& name, platform::AxError error) const {
  auto held = lock();
  element().attributes[name] = SimAttribute{std::monostate{}, error, false};
  return *this;
}

const AxNode& AxNode::parameterized(const std::string& name, platform::AxValue value) const {
  auto held = lock();
  element().parameterized[name] = SimAttribute{std::move(value), platform::kAxSuccess, false};
  return *this;
}

const AxNode& AxNode::parameterizedError(const std::string& name, platform::AxError error) const {
  auto held = lock();
  element().parameterized[name] = SimAttribute{std::monostate{}, error, false};
  return *this;
}

const AxNode& AxNode::focus() const {
  auto held = lock();
  AxApp(*model_, mutex_, element().pid).focus(*this);
  return *this;
}

void AxNode::remove() const {
  auto held = lock();
  AxModel& ax = model_->ax;
  const SimElement& e = element();
  SimAppAx& app = ensureAppAx(*model_, e.pid);
  if (e.parent == app.applicationElement) {
    erase(app.windows, id_);
  } else if (auto parent = ax.elements.find(e.parent); parent != ax.elements.end()) {
    erase(parent->second.children, id_);
  }
  std::function<void(ElementId)> drop = [&](ElementId id) {
    auto it = ax.elements.find(id);
    if (it == ax.elements.end()) return;
    const std::vector<ElementId> children = it->second.children;
    ax.elements.erase(it);
    if (app.focused == id) app.focused = kNoElement;
    if (app.focusedWindow == id) app.focusedWindow = kNoElement;
    for (ElementId child : children) drop(child);
  };
  drop(id_);
}

AxNode AxApp::node() const { return AxNode(*model_, mutex_, state().applicationElement); }

SimAppAx& AxApp::state() const {
  auto held = lock();
  return ensureAppAx(*model_, pid_);
}

AxNode AxApp::window(std::string title, std::optional<platform::Rect> frame) const {
  const AxNode window = node().child("AXWindow");
  if (!title.empty()) window.attribute("AXTitle", std::move(title));
  if (frame) window.frame(*frame);
  return window;
}

AxNode AxApp::windowAt(size_t index) const {
  auto held = lock();
  while (state().windows.size() <= index) window();
  return AxNode(*model_, mutex_, state().windows[index]);
}

const AxApp& AxApp::focus(const AxNode& node) const {
  auto held = lock();
  SimAppAx& app = state();
  app.focused = node.id();
  // Its window: the ancestor that is one of the application's windows.
  for (ElementId id = node.id(); id != kNoElement;) {
    if (std::find(app.windows.begin(), app.windows.end(), id) != app.windows.end()) {
      app.focusedWindow = id;
      break;
    }
    auto it = model_->ax.elements.find(id);
    id = it == model_->ax.elements.end() ? kNoElement : it->second.parent;
  }
  return *this;
}

const AxApp& AxApp::noFocus() const {
  auto held = lock();
  state().focused = kNoElement;
  return *this;
}

const AxApp& AxApp::lazyTree(double buildSeconds) const {
  auto held = lock();
  state().lazyTree = true;
  state().treeBuildSeconds = buildSeconds;
  return *this;
}

const AxApp& AxApp::chromiumLike(bool accepts) const {
  auto held = lock();
  state().acceptsManualAccessibility = accepts;
  return *this;
}

const AxApp& AxApp::slow(bool slow) const {
  auto held = lock();
  state().slow = slow;
  return *this;
}

const AxApp& AxApp::hiddenUntil(AxSwitch which, double delaySeconds) const {
  auto held = lock();
  state().hiddenUntil = which;
  state().switchDelaySeconds = delaySeconds;
  return *this;
}

AxBuilder::AxBuilder(Desktop& desktop) : model_(&desktop.model), mutex_(&desktop.mutex) {}

AxApp AxBuilder::app(platform::Pid pid) const {
  auto held = lockOf(mutex_);
  if (!model_->apps.apps.count(pid)) model_->apps.apps[pid].pid = pid;
  ensureAppAx(*model_, pid);
  return AxApp(*model_, mutex_, pid);
}

}  // namespace mh::sim
