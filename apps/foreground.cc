#include "apps/foreground.h"

#include <array>
#include <cmath>
#include <string_view>

#include "apps/app_info.h"
#include "apps/front_app.h"
#include "apps/window_list.h"
#include "channel/line_protocol.h"
#include "channel/output.h"
#include "text/coordinates.h"
#include "text/unicode.h"

namespace mh::apps {

namespace {

// Sides measured as CoreGraphics does: a negative size counts by its length.
double widthOf(const platform::Rect& r) { return std::fabs(r.width); }
double heightOf(const platform::Rect& r) { return std::fabs(r.height); }

bool isExcludedBundle(const std::string& bundleId) {
  static constexpr std::string_view kSystemSurfaces[] = {
      "com.apple.dock", "com.apple.controlcenter", "com.apple.notificationcenterui"};
  const std::string lowered = text::toLower(bundleId);
  if (lowered == kHostBundleId) return true;
  for (auto prefix : kSystemSurfaces)
    if (lowered.starts_with(prefix)) return true;
  return false;
}

// The helper's parent is the host: a build whose bundle id the table does not
// know (a beta) must not be named as the application outside it.
bool qualifiesForExternal(const platform::WindowEntry& w, platform::Pid excluded, platform::Pid own,
                          platform::Pid parent) {
  if (!isLayerZero(w)) return false;
  const auto owner = ownerPid(w);
  if (!owner || *owner <= 0 || *owner == excluded || *owner == own || *owner == parent)
    return false;
  return w.bounds && widthOf(*w.bounds) >= kExternalMinWidth &&
         heightOf(*w.bounds) >= kExternalMinHeight;
}

}  // namespace

std::optional<std::string> boundsText(const platform::Rect& rect) {
  const std::array<double, 4> values = {rect.x, rect.y, rect.width, rect.height};
  std::string out;
  for (double value : values) {
    const auto rounded = text::roundCoordinate(value);
    if (!rounded) return std::nullopt;
    if (!out.empty()) out.push_back(',');
    out += std::to_string(*rounded);
  }
  return out;
}

std::string frontWindowBounds(platform::Platform& p, platform::Pid pid) {
  if (pid <= 0) return {};
  const auto windows = copyWindowDictionaries(p);
  if (!windows) return {};
  for (const auto& window : *windows) {
    if (ownerPid(window) != pid || !window.bounds) continue;
    const platform::Rect& r = *window.bounds;
    if (!(widthOf(r) > kFgMinSideExclusive && heightOf(r) > kFgMinSideExclusive)) continue;
    if (auto text = boundsText(r)) return *text;
  }
  return {};
}

void handleFg(platform::Platform& p, State& s, const std::string& id) {
  const platform::Pid pid = frontmostPid(p).value_or(0);
  const std::string token = pid > 0 ? getAppInfo(p, s, pid).token : std::string();
  s.output().respond("OK", id, {std::to_string(pid), token, frontWindowBounds(p, pid)});
}

void handleFgExternal(platform::Platform& p, State& s, const std::string& id,
                      const std::string& excludedPidText) {
  const platform::Pid excluded = channel::parsePidToken(excludedPidText).value_or(0);
  const platform::Pid own = p.workspace.ownPid();
  const platform::Pid parent = p.workspace.parentPid();
  if (const auto windows = copyWindowDictionaries(p)) {
    for (const auto& window : *windows) {
      if (!qualifiesForExternal(window, excluded, own, parent)) continue;
      const platform::Pid owner = *ownerPid(window);
      const CachedAppInfo info = getAppInfo(p, s, owner);
      if (isExcludedBundle(info.bundleId)) continue;
      s.output().respond("F", id, {std::to_string(owner), info.token});
      return;
    }
  }
  s.output().respond("F", id, {"0", ""});
}

}  // namespace mh::apps
