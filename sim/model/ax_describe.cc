// The accessibility trees as text, for failing assertions.
#include <set>
#include <sstream>

#include "sim/model/desktop.h"
#include "sim/model/sim_element.h"
#include "text/unicode.h"

namespace mh::sim {

namespace {

constexpr size_t kShownTextUnits = 60;

std::string quoted(const std::u16string& units) {
  std::string shown = text::toUtf8(units.substr(0, kShownTextUnits));
  std::string out = "\"";
  for (char c : shown) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out + (units.size() > kShownTextUnits ? "...\"" : "\"");
}

std::string describeValue(const platform::AxValue& value) {
  struct {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(const std::string& s) const { return "string \"" + s + "\""; }
    std::string operator()(int64_t n) const { return "integer " + std::to_string(n); }
    std::string operator()(double d) const {
      std::ostringstream out;
      out << "real " << d;
      return out.str();
    }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const platform::Range& r) const {
      return "range " + std::to_string(r.location) + "+" + std::to_string(r.length);
    }
    std::string operator()(const platform::Rect& r) const {
      std::ostringstream out;
      out << "rect " << r.x << "," << r.y << " " << r.width << "x" << r.height;
      return out.str();
    }
    std::string operator()(const platform::Point& p) const {
      std::ostringstream out;
      out << "point " << p.x << "," << p.y;
      return out.str();
    }
    std::string operator()(const platform::AxElement&) const { return "element"; }
    std::string operator()(const std::vector<platform::AxElement>& l) const {
      return "element list of " + std::to_string(l.size());
    }
    std::string operator()(const platform::TextMarker&) const { return "text marker"; }
    std::string operator()(const platform::TextMarkerRange&) const { return "text marker range"; }
  } visitor;
  return std::visit(visitor, value);
}

std::string describeSlot(const std::string& name, const SimAttribute& slot) {
  if (slot.error != platform::kAxSuccess) return name + ": error " + std::to_string(slot.error);
  return name + ": " + describeValue(slot.value) + (slot.settable ? " (settable)" : "");
}

class TreeWriter {
 public:
  explicit TreeWriter(const AxModel& ax) : ax_(ax) {}

  void app(platform::Pid pid, const SimAppAx& app) {
    out_ << "  app " << pid << ":";
    if (app.lazyTree)
      out_ << " lazy tree (" << (app.treeRead ? "read" : "unread") << ", builds in "
           << app.treeBuildSeconds << " s)";
    if (app.acceptsManualAccessibility) out_ << " chromium-like";
    if (app.manualAccessibility) out_ << " manual-accessibility";
    if (app.enhancedUserInterface) out_ << " enhanced-ui";
    if (app.hiddenUntil != AxSwitch::kNone)
      out_ << " hidden until "
           << (app.hiddenUntil == AxSwitch::kManualAccessibility ? "AXManualAccessibility"
                                                                 : "AXEnhancedUserInterface")
           << (app.switchedAt ? " (set)" : " (unset)");
    if (app.slow) out_ << " slow";
    out_ << " focused #" << app.focused << ", focused window #" << app.focusedWindow << "\n";
    element(app.applicationElement, 2, app);
    for (ElementId window : app.windows) element(window, 3, app);
  }

  void orphans() {
    bool first = true;
    for (const auto& [id, e] : ax_.elements) {
      if (seen_.count(id)) continue;
      if (first) out_ << "  unattached:\n";
      first = false;
      element(id, 2, SimAppAx{});
    }
  }

  std::string text() const { return out_.str(); }

 private:
  void element(ElementId id, int depth, const SimAppAx& app) {
    auto it = ax_.elements.find(id);
    if (it == ax_.elements.end() || !seen_.insert(id).second) return;
    const SimElement& e = it->second;
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out_ << indent << "#" << id << " " << (e.role.empty() ? "(no role)" : e.role);
    if (e.hasText) {
      out_ << " text " << quoted(e.text) << " selection " << e.selection.location << "+"
           << e.selection.length << " origin " << e.layout.origin.x << "," << e.layout.origin.y;
      if (e.layout.wrapColumns > 0) out_ << " wrap " << e.layout.wrapColumns;
      if (e.textMarkers) out_ << " markers";
      if (e.rejectsSelectedTextWrites)
        out_ << " refuses-writes";
      else if (!e.acceptsSelectedTextWrites)
        out_ << " ignores-writes";
      if (e.keepsSelectionAfterInsert) out_ << " keeps-selection";
    }
    if (e.frame) out_ << " frame " << describeValue(*e.frame).substr(5);
    if (app.focused == id) out_ << " [focused]";
    out_ << "\n";
    for (const auto& [name, slot] : e.attributes)
      out_ << indent << "  " << describeSlot(name, slot) << "\n";
    for (const auto& [name, slot] : e.parameterized)
      out_ << indent << "  (parameterized) " << describeSlot(name, slot) << "\n";
    for (ElementId child : e.children) element(child, depth + 1, app);
  }

  const AxModel& ax_;
  std::ostringstream out_;
  std::set<ElementId> seen_;
};

}  // namespace

std::string describeAccessibility(const Model& model) {
  const AxModel& ax = model.ax;
  std::ostringstream head;
  head << "accessibility: " << (ax.trusted ? "trusted" : "not trusted") << ", "
       << ax.elements.size() << " element(s), " << ax.calls << " call(s), "
       << SimElementRef::liveCount() << " live handle(s)\n";
  TreeWriter writer(ax);
  for (const auto& [pid, app] : ax.apps) writer.app(pid, app);
  writer.orphans();
  return head.str() + writer.text();
}

}  // namespace mh::sim
