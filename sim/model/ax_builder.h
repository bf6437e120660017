// Describing simulated accessibility trees in a few lines:
//
//   AxBuilder ax(desktop);
//   AxApp app = ax.app(501);
//   AxNode field = app.window("Notes").textArea("hello world").select(6, 5).focus();
//   AxNode web = app.window().child("AXScrollArea").webArea("some page text").caret(4);
//
// Every call locks the desktop (when built over one), so a scene may change
// while the logic runs on other threads.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/accessibility.h"
#include "sim/model/model_ax.h"

namespace mh::sim {

class Desktop;
struct Model;

class AxNode {
 public:
  AxNode(Model& model, std::recursive_mutex* mutex, ElementId id)
      : model_(&model), mutex_(mutex), id_(id) {}

  ElementId id() const { return id_; }
  platform::Pid pid() const;
  // Direct access for anything the builder does not cover; hold the
  // desktop's mutex while other threads run.
  SimElement& element() const;

  // A new last child.
  AxNode child(std::string role) const;
  AxNode textField(std::string_view utf8) const { return child("AXTextField").text(utf8); }
  AxNode textArea(std::string_view utf8) const { return child("AXTextArea").text(utf8); }
  // A web area answers the text-marker attributes over its text.
  AxNode webArea(std::string_view utf8) const;
  AxNode parent() const;

  // Makes it a text element (caret at the end); UTF-16 for lone surrogates.
  const AxNode& text(std::string_view utf8) const;
  const AxNode& text(std::u16string units) const;
  const AxNode& select(int64_t location, int64_t length) const;
  const AxNode& caret(int64_t at) const { return select(at, 0); }
  const AxNode& layout(const SimTextLayout& layout) const;
  const AxNode& origin(double x, double y) const;
  const AxNode& wrap(int64_t columns) const;
  const AxNode& textMarkers(bool on = true) const;
  const AxNode& frame(platform::Rect frame) const;
  // Writes of "AXSelectedText": applied, accepted but ignored, or refused.
  enum class Writes { kApply, kIgnore, kRefuse };
  const AxNode& selectedTextWrites(Writes writes) const;
  const AxNode& keepsSelectionAfterInsert(bool keeps = true) const;
  const AxNode& refusesRangeWrites(bool refuses = true) const;

  // Explicit answers, winning over what the element derives.
  const AxNode& attribute(const std::string& name, platform::AxValue value,
                          bool settable = false) const;
  const AxNode& error(const std::string& name, platform::AxError error) const;
  const AxNode& parameterized(const std::string& name, platform::AxValue value) const;
  const AxNode& parameterizedError(const std::string& name, platform::AxError error) const;

  // The application's focused element, and its window the focused window.
  const AxNode& focus() const;
  // Gone with its subtree: handles to it fail from now on.
  void remove() const;

 private:
  std::unique_lock<std::recursive_mutex> lock() const;
  Model* model_;
  std::recursive_mutex* mutex_;
  ElementId id_;
};

class AxApp {
 public:
  AxApp(Model& model, std::recursive_mutex* mutex, platform::Pid pid)
      : model_(&model), mutex_(mutex), pid_(pid) {}

  platform::Pid pid() const { return pid_; }
  AxNode node() const;  // the application element
  SimAppAx& state() const;

  // A new window (focused when it is the first).
  AxNode window(std::string title = {}, std::optional<platform::Rect> frame = {}) const;
  // The window at this position (the first by default), made when missing.
  AxNode windowAt(size_t index = 0) const;
  const AxApp& focus(const AxNode& node) const;
  const AxApp& noFocus() const;

  const AxApp& lazyTree(double buildSeconds = 0) const;
  const AxApp& chromiumLike(bool accepts = true) const;  // accepts "AXManualAccessibility"
  const AxApp& slow(bool slow = true) const;
  const AxApp& hiddenUntil(AxSwitch which, double delaySeconds = 0) const;

 private:
  std::unique_lock<std::recursive_mutex> lock() const;
  Model* model_;
  std::recursive_mutex* mutex_;
  platform::Pid pid_;
};

class AxBuilder {
 public:
  explicit AxBuilder(Desktop& desktop);
  explicit AxBuilder(Model& model) : model_(&model), mutex_(nullptr) {}

  // The application's tree, made on first use; a running application with
  // this pid is added when there is none.
  AxApp app(platform::Pid pid) const;
  AxNode node(ElementId id) const { return AxNode(*model_, mutex_, id); }

 private:
  Model* model_;
  std::recursive_mutex* mutex_;
};

}  // namespace mh::sim
