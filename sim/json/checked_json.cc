#include "sim/json/checked_json.h"

#include <set>
#include <string>

namespace mh::sim {

namespace {

using nlohmann::json;

// Without the library's "[json.exception.parse_error.101] " prefix.
std::string withoutPrefix(const std::string& what) {
  const size_t bracket = what.find("] ");
  return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// Reads events only, building nothing: frames of the open objects and arrays
// with the keys seen in each.
class Checker final : public nlohmann::json_sax<json> {
 public:
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(false); }
  bool start_array(std::size_t) override { return open(true); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& key) override {
    Frame& frame = frames_.back();
    frame.key = key;
    if (!frame.keys.insert(key).second)
      problem(place() + "/" + jsonPointerToken(key), "the key appears more than once");
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    syntaxError_ = withoutPrefix(e.what());
    return false;
  }

  const std::string& syntaxError() const { return syntaxError_; }
  std::vector<std::string> problems() && {
    if (dropped_ > 0) problems_.push_back(std::to_string(dropped_) + " more problems");
    return std::move(problems_);
  }

 private:
  struct Frame {
    bool isArray;
    int64_t index = -1;
    std::string key;
    std::set<std::string> keys;
  };

  bool value() {
    if (!frames_.empty() && frames_.back().isArray) ++frames_.back().index;
    return true;
  }
  bool open(bool isArray) {
    value();
    if (frames_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      const Frame& parent = frames_.back();
      problem(place() + "/" +
                  (parent.isArray ? std::to_string(parent.index) : jsonPointerToken(parent.key)),
              "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
      return false;  // nothing deeper is read
    }
    frames_.push_back({isArray, -1, {}, {}});
    return true;
  }
  bool close() {
    frames_.pop_back();
    return true;
  }
  // The pointer of the innermost open object or array.
  std::string place() const {
    std::string out;
    for (size_t i = 0; i + 1 < frames_.size(); ++i)
      out += "/" + (frames_[i].isArray ? std::to_string(frames_[i].index)
                                       : jsonPointerToken(frames_[i].key));
    return out;
  }
  void problem(const std::string& pointer, const std::string& what) {
    if (problems_.size() >= kMaxJsonProblems) {
      ++dropped_;
      return;
    }
    problems_.push_back((pointer.empty() ? std::string("/") : pointer) + ": " + what);
  }

  std::vector<Frame> frames_;
  std::vector<std::string> problems_;
  size_t dropped_ = 0;
  std::string syntaxError_;
};

}  // namespace

std::string jsonPointerToken(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

CheckedJson parseCheckedJson(std::string_view text, bool allowComments) {
  CheckedJson result;
  Checker checker;
  json::sax_parse(text, &checker, nlohmann::detail::input_format_t::json, /*strict=*/true,
                  allowComments);
  if (!checker.syntaxError().empty()) {
    result.syntaxError = checker.syntaxError();
    return result;
  }
  result.problems = std::move(checker).problems();
  if (!result.problems.empty()) return result;
  try {
    result.value = json::parse(text, nullptr, /*allow_exceptions=*/true, allowComments);
  } catch (const json::exception& e) {  // the checker read the same text whole
    result.syntaxError = withoutPrefix(e.what());
  }
  return result;
}

}  // namespace mh::sim
