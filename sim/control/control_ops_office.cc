// The user editing a Word document or a PowerPoint shape.
#include "sim/control/control_message.h"
#include "sim/model/desktop.h"
#include "text/unicode.h"

namespace mh::sim {

using nlohmann::json;

namespace {

// [first, second] with 0 <= first <= second <= size (or from 1 to size + 1).
std::optional<std::pair<int64_t, int64_t>> span(ControlArgs& args, const char* key, int64_t size) {
  const json* value = args.find(key);
  if (!value) return std::nullopt;
  // Values beyond int64 read as negative and are refused.
  const bool pair = value->is_array() && value->size() == 2 && (*value)[0].is_number_integer() &&
                    (*value)[1].is_number_integer();
  const int64_t start = pair ? (*value)[0].get<int64_t>() : -1;
  const int64_t end = pair ? (*value)[1].get<int64_t>() : -1;
  if (start < 0 || end < start || end > size) {
    args.fail(std::string("\"") + key +
              "\": expected [start, end] with 0 <= start <= end <= " + std::to_string(size));
    return std::nullopt;
  }
  return std::make_pair(start, end);
}

void word(Desktop& d, ControlArgs& args, json& reply) {
  const platform::Pid pid = args.pid();
  const auto utf8 = args.optionalText("text");
  if (!args.ok()) return;
  const auto app = d.model.office.word.find(pid);
  if (app == d.model.office.word.end() || !app->second.document) {
    args.fail("application " + std::to_string(pid) + " is no Word with an open document");
    return;
  }
  WordDocument& doc = *app->second.document;
  const std::u16string units = utf8 ? text::toUtf16(*utf8) : doc.text;
  const auto selection = span(args, "selection", static_cast<int64_t>(units.size()));
  if (!args.ok()) return;
  if (!utf8 && !selection) {
    args.fail("give \"text\", \"selection\" or both");
    return;
  }
  doc.text = units;
  if (selection) {
    doc.selectionStart = selection->first;
    doc.selectionEnd = selection->second;
  } else {
    doc.selectionStart = doc.selectionEnd = static_cast<int64_t>(units.size());
  }
  reply["text"] = replyText(doc.text);
  reply["selection"] = {doc.selectionStart, doc.selectionEnd};
}

void powerPoint(Desktop& d, ControlArgs& args, json& reply) {
  const platform::Pid pid = args.pid();
  const auto utf8 = args.optionalText("text");
  if (!args.ok()) return;
  const auto app = d.model.office.powerPoint.find(pid);
  if (app == d.model.office.powerPoint.end() || !app->second.editing) {
    args.fail("application " + std::to_string(pid) + " is no PowerPoint editing a shape");
    return;
  }
  PowerPointShape& shape = *app->second.editing;
  const std::u16string units = utf8 ? text::toUtf16(*utf8) : shape.text;
  const int64_t last = static_cast<int64_t>(units.size()) + 1;
  const auto caret = args.optionalInteger("caret", 1, last);
  if (!args.ok()) return;
  if (!utf8 && !caret) {
    args.fail("give \"text\", \"caret\" or both");
    return;
  }
  shape.text = units;
  shape.caret = caret.value_or(last);
  reply["text"] = replyText(shape.text);
  reply["caret"] = shape.caret;
}

}  // namespace

json officeStateJson(const Model& model) {
  json word = json::array();
  for (const auto& [pid, app] : model.office.word) {
    json entry = {{"pid", pid}, {"document", nullptr}};
    if (app.document) {
      entry["document"] = {
          {"text", replyText(app.document->text)},
          {"selection", {app.document->selectionStart, app.document->selectionEnd}}};
    }
    word.push_back(std::move(entry));
  }
  json powerPoint = json::array();
  for (const auto& [pid, app] : model.office.powerPoint) {
    json entry = {{"pid", pid}, {"editing", nullptr}};
    if (app.editing)
      entry["editing"] = {{"text", replyText(app.editing->text)}, {"caret", app.editing->caret}};
    powerPoint.push_back(std::move(entry));
  }
  return {{"word", word}, {"powerpoint", powerPoint}};
}

std::vector<ControlOp> officeControlOps() {
  return {
      {"word",
       {"pid", "text", "selection"},
       "the user edits Word's document: its text and [start, end] selection",
       word,
       nullptr},
      {"powerpoint",
       {"pid", "text", "caret"},
       "the user edits PowerPoint's shape: its text and caret (1 is before the first character)",
       powerPoint,
       nullptr},
  };
}

}  // namespace mh::sim
