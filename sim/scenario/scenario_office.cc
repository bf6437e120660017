// The "word" and "powerpoint" parts of each application in a scenario file:
// the document, window and behaviours of a scriptable Office application
// (docs/sim-office.md).
#include <limits>
#include <map>

#include "sim/scenario/scenario_sections.h"
#include "text/unicode.h"

namespace mh::sim {

namespace {

using nlohmann::json;

const std::map<std::string, WordScript>& wordScriptNames() {
  static const auto* names = new std::map<std::string, WordScript>{
      {"selection", WordScript::kSelection},
      {"selectRange", WordScript::kSelectRange},
      {"prefix", WordScript::kPrefix},
      {"caretGeometry", WordScript::kCaretGeometry},
      {"replaceSelection", WordScript::kReplaceSelection},
      {"replaceWord", WordScript::kReplaceWord},
  };
  return *names;
}

class OfficeLoader {
 public:
  explicit OfficeLoader(ScenarioErrors& errors) : errors_(errors) {}

  void word(const json& given, WordApp& app, const std::string& place) {
    if (!expectObject(given, place)) return;
    WordDocument doc;
    bool noDocument = false;
    std::optional<std::vector<int64_t>> selection;
    std::string selectionPlace;
    for (const auto& [key, value] : given.items()) {
      const std::string at = place + "/" + key;
      if (key == "noDocument") {
        noDocument = boolean(value, at);
      } else if (key == "text") {
        if (auto t = string(value, at)) doc.text = text::toUtf16(*t);
      } else if (key == "selection") {
        selection = integers(value, 2, at);
        selectionPlace = at;
      } else if (key == "pageSize") {
        if (auto size = positiveNumbers(value, 2, at)) {
          doc.pageWidth = (*size)[0];
          doc.pageHeight = (*size)[1];
        }
      } else if (key == "pageCount") {
        if (auto n = integer(value, at)) doc.pageCount = *n;
      } else if (key == "caretPage") {
        if (auto n = integer(value, at)) doc.caretPage = *n;
      } else if (key == "caretOnPage") {
        if (auto point = numbers(value, 2, at)) doc.caretOnPage = {(*point)[0], (*point)[1]};
      } else if (key == "window") {
        window(value, app.window, at);
      } else if (key == "decimalComma") {
        app.decimalComma = boolean(value, at);
      } else if (key == "fail") {
        failures(value, app, at);
      } else {
        errors_.add(at, "unknown key");
      }
    }
    if (!selection) {
      doc.selectionStart = doc.selectionEnd = static_cast<int64_t>(doc.text.size());
    } else if ((*selection)[0] < 0 || (*selection)[0] > (*selection)[1] ||
               (*selection)[1] > static_cast<int64_t>(doc.text.size())) {
      errors_.add(selectionPlace, "expected [start, end] with 0 <= start <= end <= text length");
    } else {
      doc.selectionStart = (*selection)[0];
      doc.selectionEnd = (*selection)[1];
    }
    if (noDocument) {
      app.document.reset();
    } else {
      app.document = std::move(doc);
    }
  }

  void powerPoint(const json& given, PowerPointApp& app, const std::string& place) {
    if (!expectObject(given, place)) return;
    PowerPointShape shape;
    bool noTextSelected = false;
    bool caretGiven = false;
    for (const auto& [key, value] : given.items()) {
      const std::string at = place + "/" + key;
      if (key == "noWindow") {
        app.hasActiveWindow = !boolean(value, at);
      } else if (key == "noTextSelected") {
        noTextSelected = boolean(value, at);
      } else if (key == "text") {
        if (auto t = string(value, at)) shape.text = text::toUtf16(*t);
      } else if (key == "caret") {
        if (auto n = integer(value, at)) shape.caret = *n;
        caretGiven = true;
      } else if (key == "shapePosition") {
        if (auto point = numbers(value, 2, at)) {
          shape.left = (*point)[0];
          shape.top = (*point)[1];
        }
      } else if (key == "fontSize") {
        if (value.is_null()) {
          shape.fontSize.reset();
        } else if (auto size = positiveNumbers(json::array({value}), 1, at)) {
          shape.fontSize = (*size)[0];
        }
      } else if (key == "zoom") {
        if (auto n = integer(value, at)) app.zoomPercent = *n;
      } else if (key == "slideWidth") {
        if (auto w = positiveNumbers(json::array({value}), 1, at)) app.slideWidth = (*w)[0];
      } else if (key == "decimalComma") {
        app.decimalComma = boolean(value, at);
      } else if (key == "fail") {
        app.failWith = string(value, at);
      } else {
        errors_.add(at, "unknown key");
      }
    }
    if (!caretGiven) shape.caret = static_cast<int64_t>(shape.text.size()) + 1;
    if (noTextSelected) {
      app.editing.reset();
    } else {
      app.editing = std::move(shape);
    }
  }

 private:
  void window(const json& given, WordWindow& w, const std::string& place) {
    if (!expectObject(given, place)) return;
    for (const auto& [key, value] : given.items()) {
      const std::string at = place + "/" + key;
      if (key == "frame") {
        if (auto f = integers(value, 4, at)) {
          w.left = (*f)[0];
          w.top = (*f)[1];
          w.width = (*f)[2];
          w.height = (*f)[3];
        }
      } else if (key == "zoom") {
        if (auto n = integer(value, at)) w.zoomPercent = *n;
      } else if (key == "scrolled") {
        if (auto n = integer(value, at)) w.verticalPercentScrolled = *n;
      } else {
        errors_.add(at, "unknown key");
      }
    }
  }

  void failures(const json& given, WordApp& app, const std::string& place) {
    if (!expectObject(given, place)) return;
    for (const auto& [key, value] : given.items()) {
      const std::string at = place + "/" + key;
      const auto it = wordScriptNames().find(key);
      if (it == wordScriptNames().end()) {
        errors_.add(at,
                    "unknown script; expected selection, selectRange, prefix, "
                    "caretGeometry, replaceSelection or replaceWord");
      } else if (auto message = string(value, at)) {
        app.failing[it->second] = *message;
      }
    }
  }

  std::optional<std::string> string(const json& v, const std::string& at) {
    if (v.is_string()) return v.get<std::string>();
    errors_.add(at, "expected a string");
    return std::nullopt;
  }

  std::optional<int64_t> integer(const json& v, const std::string& at) {
    if (v.is_number_integer()) return v.get<int64_t>();
    errors_.add(at, "expected an integer");
    return std::nullopt;
  }

  std::optional<std::vector<int64_t>> integers(const json& v, size_t count, const std::string& at) {
    std::vector<int64_t> out;
    for (size_t i = 0; v.is_array() && v.size() == count && i < count; ++i) {
      if (!v[i].is_number_integer()) break;
      out.push_back(v[i].get<int64_t>());
    }
    if (out.size() == count) return out;
    errors_.add(at, "expected " + std::to_string(count) + " integers");
    return std::nullopt;
  }

  std::optional<std::vector<double>> numbers(const json& v, size_t count, const std::string& at) {
    std::vector<double> out;
    for (size_t i = 0; v.is_array() && v.size() == count && i < count; ++i) {
      if (!v[i].is_number()) break;
      out.push_back(v[i].get<double>());
    }
    if (out.size() == count) return out;
    errors_.add(at, "expected " + std::to_string(count) + " numbers");
    return std::nullopt;
  }

  std::optional<std::vector<double>> positiveNumbers(const json& v, size_t count,
                                                     const std::string& at) {
    std::vector<double> out;
    for (size_t i = 0; v.is_array() && v.size() == count && i < count; ++i) {
      if (!v[i].is_number() || !(v[i].get<double>() > 0)) break;
      out.push_back(v[i].get<double>());
    }
    if (out.size() == count) return out;
    errors_.add(at, count == 1 ? "expected a number above 0"
                               : "expected " + std::to_string(count) + " numbers above 0");
    return std::nullopt;
  }

  bool boolean(const json& v, const std::string& at) {
    if (v.is_boolean()) return v.get<bool>();
    errors_.add(at, "expected true or false");
    return false;
  }

  bool expectObject(const json& v, const std::string& at) {
    if (v.is_object()) return true;
    errors_.add(at, "expected an object");
    return false;
  }

  ScenarioErrors& errors_;
};

void loadOffice(const json& doc, Model& model, ScenarioErrors& errors) {
  if (!doc.is_object() || !doc.contains("apps") || !doc["apps"].is_array()) return;
  OfficeLoader loader(errors);
  const json& apps = doc["apps"];
  for (size_t i = 0; i < apps.size(); ++i) {
    const json& entry = apps[i];
    if (!entry.is_object() || !(entry.contains("word") || entry.contains("powerpoint"))) continue;
    const std::string place = "/apps/" + std::to_string(i);
    const json& pid = entry.contains("pid") ? entry["pid"] : json();
    if (!pid.is_number_integer() || pid.get<int64_t>() < 1 ||
        pid.get<int64_t>() > std::numeric_limits<platform::Pid>::max()) {
      errors.add(place + "/pid",
                 "an application with \"word\" or \"powerpoint\" needs a pid from 1");
      continue;
    }
    const auto id = static_cast<platform::Pid>(pid.get<int64_t>());
    if (entry.contains("word")) loader.word(entry["word"], model.office.word[id], place + "/word");
    if (entry.contains("powerpoint"))
      loader.powerPoint(entry["powerpoint"], model.office.powerPoint[id], place + "/powerpoint");
  }
}

}  // namespace

ScenarioSection officeScenarioSection() {
  return {"office", {}, {"word", "powerpoint"}, loadOffice};
}

}  // namespace mh::sim
