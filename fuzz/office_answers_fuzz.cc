// Whatever Word or PowerPoint answers a script with, the adapters give a
// sound result or nothing: no crash, no overflow, texts stay UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/diagnostics.h"
#include "fuzz/fuzz_desktop.h"
#include "office/powerpoint_word.h"
#include "office/word_current_word.h"
#include "office/word_replace.h"
#include "office/word_selection.h"
#include "state/state.h"
#include "text/unicode.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkWord(const std::optional<mh::office::CurrentWordResult>& result) {
  if (!result) return;
  for (const auto& field : *result) check(mh::text::isValidUtf8(field));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    mh::channel::setDiagnosticSinkForTesting([](std::string_view) {});
    return true;
  }();
  (void)once;
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  mh::State s;
  mh::sim::Desktop desktop;
  const mh::platform::Pid front = choice & 1 ? mh::fuzz::kWordPid : mh::fuzz::kPowerPointPid;
  mh::fuzz::buildScene(desktop, front);
  mh::fuzz::FixedAnswerScripting scripting;
  // Script results arrive as text, so always as UTF-8.
  scripting.answer =
      mh::text::sanitizeUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  scripting.fails = choice & 2;
  mh::platform::Platform real = desktop.platform();
  mh::platform::Platform p{real.ax,          real.windows, real.workspace,
                           scripting,        real.events,  real.pasteboard,
                           real.permissions, real.clock,   real.mainRunLoop};
  const bool allowSpace = choice & 4;
  switch ((choice >> 3) % 5) {
    case 0:
      checkWord(mh::office::powerPointCurrentWord(p, s, allowSpace));
      break;
    case 1:
      if (auto selection = mh::office::wordSelection(p, s, mh::fuzz::kWordPid))
        check(mh::text::isValidUtf8(selection->text));
      break;
    case 2:
      checkWord(mh::office::wordCurrentWord(p, s, std::nullopt, allowSpace));
      break;
    case 3:
      mh::office::wordCaretAnchor(p, s);
      mh::office::selectWordRange(p, {choice, choice >> 4});
      break;
    default:
      mh::office::replaceWordCurrentWord(p, s, choice >> 5, "aGVsbG8=", mh::fuzz::kWordPid);
      break;
  }
  return 0;
}
