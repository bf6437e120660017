#include "sim/apps/office_apps.h"

#include "sim/model/desktop.h"

namespace mh::sim {

WordApp& addWord(Model& model, platform::Pid pid) {
  SimApp& app = model.apps.apps[pid];
  app.pid = pid;
  app.bundleId = kWordBundleId;
  app.localizedName = "Microsoft Word";
  return model.office.word[pid];
}

PowerPointApp& addPowerPoint(Model& model, platform::Pid pid) {
  SimApp& app = model.apps.apps[pid];
  app.pid = pid;
  app.bundleId = kPowerPointBundleId;
  app.localizedName = "Microsoft PowerPoint";
  return model.office.powerPoint[pid];
}

}  // namespace mh::sim
