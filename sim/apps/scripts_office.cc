// Word and PowerPoint scripts understood by the simulated desktop.
#include "sim/apps/desktop_script_parts.h"
#include "sim/apps/office_parts.h"
#include "sim/model/desktop.h"
#include "text/unicode.h"

namespace mh::sim {

std::optional<platform::ScriptOutcome> runOfficeScript(Desktop& desktop,
                                                       const std::string& source) {
  if (auto outcome = runWordScript(desktop, source)) return outcome;
  return runPowerPointScript(desktop, source);
}

namespace {

// Control characters as escapes, so that every document stays on one line.
std::string visible(const std::u16string& text) {
  std::string out;
  for (char c : text::toUtf8(text)) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\v') {
      out += "\\v";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string number(double value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::string describeOffice(const Model& model) {
  const OfficeModel& office = model.office;
  std::string out;
  for (const auto& [pid, app] : office.word) {
    out += "word " + std::to_string(pid) + ":";
    if (!app.document) {
      out += " no document\n";
      continue;
    }
    const WordDocument& doc = *app.document;
    const WordWindow& w = app.window;
    out +=
        " text \"" + visible(doc.text) + "\" selection " + std::to_string(doc.selectionStart) +
        "-" + std::to_string(doc.selectionEnd) + ", page " + std::to_string(doc.caretPage) + "/" +
        std::to_string(doc.pageCount) + " " + number(doc.pageWidth) + "x" + number(doc.pageHeight) +
        " caret at (" + number(doc.caretOnPage.x) + ", " + number(doc.caretOnPage.y) +
        "), window (" + std::to_string(w.left) + ", " + std::to_string(w.top) + ") " +
        std::to_string(w.width) + "x" + std::to_string(w.height) + " zoom " +
        std::to_string(w.zoomPercent) + "% scrolled " + std::to_string(w.verticalPercentScrolled) +
        "%" + (app.decimalComma ? ", decimal comma" : "") +
        (app.failing.empty() ? "" : ", " + std::to_string(app.failing.size()) + " failing") + "\n";
  }
  for (const auto& [pid, app] : office.powerPoint) {
    out += "powerpoint " + std::to_string(pid) + ":";
    if (!app.hasActiveWindow) {
      out += " no window\n";
      continue;
    }
    if (app.editing) {
      const PowerPointShape& s = *app.editing;
      out += " text \"" + visible(s.text) + "\" caret " + std::to_string(s.caret) + " shape at (" +
             number(s.left) + ", " + number(s.top) + ") font " +
             (s.fontSize ? number(*s.fontSize) : std::string("none")) + ",";
    } else {
      out += " no text selected,";
    }
    out += " zoom " + std::to_string(app.zoomPercent) + "% slide width " + number(app.slideWidth) +
           (app.decimalComma ? ", decimal comma" : "") + (app.failWith ? ", failing" : "") + "\n";
  }
  out += "scripts run: " + std::to_string(office.scriptsRun.size()) + "\n";
  return out;
}

}  // namespace mh::sim
