// Adding a running Word or PowerPoint to a simulated desktop in one line:
//
//   WordApp& word = addWord(desktop.model, 501);
//   word.document->text = u"Dear cat";
//
// Hold the desktop's mutex while other threads run.
#pragma once

#include "platform/types.h"
#include "sim/model/model_apps.h"
#include "sim/model/model_office.h"

namespace mh::sim {

struct Model;

inline constexpr const char* kWordBundleId = "com.microsoft.Word";
inline constexpr const char* kPowerPointBundleId = "com.microsoft.Powerpoint";

// A running application with Word's bundle identifier and an empty document.
WordApp& addWord(Model& model, platform::Pid pid);
// A running PowerPoint editing an empty shape.
PowerPointApp& addPowerPoint(Model& model, platform::Pid pid);

}  // namespace mh::sim
