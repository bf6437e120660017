// The simulated scriptable applications: Microsoft Word and PowerPoint, each
// kept per process id and addressed by scripts through its bundle identifier
// ("com.microsoft.Word", "com.microsoft.Powerpoint"). System Events lives
// with activation (scripts_activation.cc).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace mh::sim {

// The scripts Word tells apart, so that a test can make one of them fail.
enum class WordScript {
  kSelection,         // read the selection and its start
  kSelectRange,       // set the end, the start, the end, answer "start:end"
  kPrefix,            // the 512 characters before the selection's start
  kCaretGeometry,     // caret on its page, pages, window, zoom, scroll
  kReplaceSelection,  // replace the selection, keeping a final paragraph mark
  kReplaceWord,       // replace the word before the caret, with the live-word probe
};

// One open document. Positions count UTF-16 units, as Word's do.
struct WordDocument {
  std::u16string text;  // paragraph marks are "\r"
  int64_t selectionStart = 0;
  int64_t selectionEnd = 0;  // equal to the start: the bare caret
  // Page layout, stated rather than computed: it stays as set when the text
  // or the selection changes.
  double pageWidth = 612;  // points
  double pageHeight = 792;
  int64_t pageCount = 1;
  int64_t caretPage = 1;                // the page of the selection's end
  platform::Point caretOnPage{72, 72};  // the selection relative to its page
};

// The document's window.
struct WordWindow {
  int64_t left = 0;  // screen points
  int64_t top = 25;
  int64_t width = 1200;
  int64_t height = 800;
  int64_t zoomPercent = 100;
  int64_t verticalPercentScrolled = 0;
};

struct WordApp {
  std::optional<WordDocument> document = WordDocument{};  // absent: none open
  WordWindow window;
  bool decimalComma = false;  // reals written the way some locales do: 612,0
  // Scripts answered with an error carrying this message instead of running.
  std::map<WordScript, std::string> failing;
};

// The shape whose text is being edited.
struct PowerPointShape {
  std::u16string text;  // paragraphs end in "\r", line breaks within one are "\v"
  int64_t caret = 1;    // «class TRst»: 1 is before the first character
  double left = 50;     // on the slide, points
  double top = 40;
  std::optional<double> fontSize = 18.0;  // absent: PowerPoint reports none (mixed sizes)
};

struct PowerPointApp {
  bool hasActiveWindow = true;
  std::optional<PowerPointShape> editing = PowerPointShape{};  // absent: no text selected
  int64_t zoomPercent = 100;
  double slideWidth = 960;  // points; slides are 16:9
  bool decimalComma = false;
  std::optional<std::string> failWith;  // the script is answered with this error
};

struct OfficeModel {
  bool scriptCreationFails = false;
  std::vector<std::string> scriptsRun;  // every script source executed, in order
  std::map<platform::Pid, WordApp> word;
  std::map<platform::Pid, PowerPointApp> powerPoint;
};

}  // namespace mh::sim
