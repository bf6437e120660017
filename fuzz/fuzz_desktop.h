// What the fuzz targets share: a small desktop with one application of each
// kind the handlers tell apart, and a platform whose scripts answer with
// whatever text the fuzzer gives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sim/model/desktop.h"

namespace mh::fuzz {

// Applications of the scene, by pid.
inline constexpr platform::Pid kEditorPid = 501;
inline constexpr platform::Pid kBrowserPid = 502;
inline constexpr platform::Pid kWordPid = 503;
inline constexpr platform::Pid kPowerPointPid = 504;
inline constexpr platform::Pid kScenePids[] = {kEditorPid, kBrowserPid, kWordPid, kPowerPointPid};

// A text editor with a selection, a Chromium-like browser with a selected web
// area, Word and PowerPoint with a document; `front` is active.
void buildScene(sim::Desktop& desktop, platform::Pid front);

// Every script made from it answers `answer` as its text.
class FixedAnswerScripting final : public platform::Scripting {
 public:
  std::string answer;
  bool fails = false;  // answer with an error instead
  std::unique_ptr<platform::Script> create(const std::string& source) override;
};

// Splits the input into lines as the stdin reader does (LF, CR LF).
std::vector<std::string_view> splitLines(std::string_view input);

}  // namespace mh::fuzz
