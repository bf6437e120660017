// The simulated Microsoft PowerPoint: answers its one script, about the shape
// being edited, for the running application with bundle identifier
// "com.microsoft.Powerpoint".
#include "sim/apps/applescript_values.h"
#include "sim/apps/office_apps.h"
#include "sim/apps/office_parts.h"
#include "sim/model/desktop.h"
#include "text/unicode.h"

namespace mh::sim {

namespace {

constexpr std::string_view kAppName = "Microsoft PowerPoint";

constexpr std::string_view kCurrentWordScript = R"AS(tell application id "com.microsoft.Powerpoint"
    set d to character id 31
    set sel to selection of active window
    set tr to text range of sel
    set caret to «class TRst» of tr
    set shp to shape 1 of shape range of sel
    set fullText to content of text range of text frame of shp
    set shpLeft to left position of shp
    set shpTop to top of shp
    set fSize to 18.0
    try
        set fSize to font size of font of text range of text frame of shp
    end try
    set z to zoom of view of active window
    set slideW to slide width of page setup of presentation of active window
    return (caret as text) & d & (shpLeft as text) & d & (shpTop as text) & d & (fSize as text) & d & (z as text) & d & (slideW as text) & d & fullText
end tell)AS";

platform::ScriptOutcome cannotGet(std::string_view what) {
  return errorAnswer(-1728,
                     std::string(kAppName) + " got an error: Can't get " + std::string(what) + ".");
}

}  // namespace

std::optional<platform::ScriptOutcome> runPowerPointScript(Desktop& desktop,
                                                           const std::string& source) {
  if (source != kCurrentWordScript) return std::nullopt;
  const Model& model = desktop.model;
  const auto pid = runningPidWithBundleId(model.apps, kPowerPointBundleId);
  if (!pid) return notRunningAnswer(kAppName);
  const auto it = model.office.powerPoint.find(*pid);
  if (it == model.office.powerPoint.end() || !it->second.hasActiveWindow)
    return cannotGet("selection of active window");
  const PowerPointApp& app = it->second;
  if (app.failWith) return errorAnswer(-10000, *app.failWith);
  if (!app.editing) return cannotGet("text range of selection");
  const PowerPointShape& shape = *app.editing;
  const auto real = [&](double v) { return realText(v, app.decimalComma); };
  const std::string d = "\x1f";
  // A font size PowerPoint cannot report fails inside the script's try.
  return textAnswer(std::to_string(shape.caret) + d + real(shape.left) + d + real(shape.top) + d +
                    real(shape.fontSize.value_or(18.0)) + d + std::to_string(app.zoomPercent) + d +
                    real(app.slideWidth) + d + text::toUtf8(shape.text));
}

}  // namespace mh::sim
