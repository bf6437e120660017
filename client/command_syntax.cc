#include "client/command_syntax.h"

#include <charconv>
#include <functional>
#include <map>

namespace mh::client {

namespace {

std::string upper(std::string_view word) {
  std::string out(word);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool integer(const std::string& word, const char* what, int64_t* value, std::string* error) {
  const char* begin = word.data() + (!word.empty() && word[0] == '+' ? 1 : 0);
  const char* end = word.data() + word.size();
  const auto [stop, problem] = std::from_chars(begin, end, *value);
  if (begin == end || problem != std::errc() || stop != end) {
    *error = std::string(what) + " must be a whole number, not \"" + word + "\"";
    return false;
  }
  return true;
}

using Args = std::vector<std::string>;
using Builder = std::function<bool(const Args&, Request*, std::string*)>;

struct Form {
  size_t minArgs;
  size_t maxArgs;
  const char* usage;
  Builder build;
};

Builder fixed(Request (*make)()) {
  return [make](const Args&, Request* r, std::string*) {
    *r = make();
    return true;
  };
}

const std::map<std::string, Form>& forms() {
  static const std::map<std::string, Form> table{
      {"GET", {0, 0, "get", fixed(getRequest)}},
      {"PEEK", {0, 0, "peek", fixed(peekRequest)}},
      {"GETPIN", {0, 0, "getpin", fixed(getPinRequest)}},
      {"WORD", {0, 0, "word", fixed(wordRequest)}},
      {"PREVWORD", {0, 0, "prevword", fixed(prevWordRequest)}},
      {"FG", {0, 0, "fg", fixed(fgRequest)}},
      {"EXIT", {0, 0, "exit", fixed(exitRequest)}},
      {"RECT",
       {2, 3, "rect START LENGTH [TEXT]",
        [](const Args& a, Request* r, std::string* e) {
          int64_t start = 0, length = 0;
          if (!integer(a[0], "START", &start, e) || !integer(a[1], "LENGTH", &length, e))
            return false;
          *r = rectRequest(start, length, a.size() > 2 ? a[2] : "");
          return true;
        }}},
      {"FGEXTERNAL",
       {0, 1, "fgexternal [EXCLUDED_PID]",
        [](const Args& a, Request* r, std::string* e) {
          int64_t pid = 0;
          if (!a.empty() && !integer(a[0], "EXCLUDED_PID", &pid, e)) return false;
          *r = fgExternalRequest(pid);
          return true;
        }}},
      {"SETSEL",
       {1, 2, "setsel TEXT [PID]",
        [](const Args& a, Request* r, std::string* e) {
          int64_t pid = 0;
          if (a.size() > 1 && !integer(a[1], "PID", &pid, e)) return false;
          *r = setSelRequest(a[0], a.size() > 1 ? std::to_string(pid) : "");
          return true;
        }}},
      {"REPLACEWORD",
       {3, 3, "replaceword COUNT TEXT PID",
        [](const Args& a, Request* r, std::string* e) {
          int64_t count = 0, pid = 0;
          if (!integer(a[0], "COUNT", &count, e) || !integer(a[2], "PID", &pid, e)) return false;
          *r = replaceWordRequest(count, a[1], pid);
          return true;
        }}},
      {"PASTEPID",
       {1, 1, "pastepid PID",
        [](const Args& a, Request* r, std::string* e) {
          int64_t pid = 0;
          if (!integer(a[0], "PID", &pid, e)) return false;
          *r = pastePidRequest(pid);
          return true;
        }}},
  };
  return table;
}

// The rest of the line after its first word and the spaces that follow it.
std::string_view restAfterFirstWord(std::string_view line) {
  size_t at = line.find_first_not_of(' ');
  at = line.find(' ', at);
  if (at == std::string_view::npos) return {};
  at = line.find_first_not_of(' ', at);
  return at == std::string_view::npos ? std::string_view() : line.substr(at);
}

}  // namespace

bool splitWords(std::string_view line, std::vector<std::string>* words, std::string* error) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
      words->push_back(std::move(word));
      continue;
    }
    ++i;  // opening quote
    bool closed = false;
    while (i < line.size()) {
      const char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        word += c;
        continue;
      }
      if (i == line.size()) break;
      switch (const char escaped = line[i++]) {
        case '"':
        case '\\':
          word += escaped;
          break;
        case 'n':
          word += '\n';
          break;
        case 'r':
          word += '\r';
          break;
        case 't':
          word += '\t';
          break;
        default:
          *error = std::string("unknown escape \\") + escaped + " (use \\\" \\\\ \\n \\r \\t)";
          return false;
      }
    }
    if (!closed) {
      *error = "unterminated quoted text";
      return false;
    }
    if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      *error = "a quoted text must be followed by a space";
      return false;
    }
    words->push_back(std::move(word));
  }
  return true;
}

bool parseCommand(std::string_view line, ParsedCommand* out, std::string* error) {
  *out = ParsedCommand{};
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] == '#') return true;
  const size_t wordEnd = line.find_first_of(" \t", first);
  const std::string verb = upper(line.substr(first, wordEnd - first));
  if (verb == "RAW" || verb == "CONTROL") {
    const std::string_view rest = restAfterFirstWord(line.substr(first));
    if (rest.empty()) {
      *error = verb == "RAW" ? "usage: raw LINE" : "usage: control JSON";
      return false;
    }
    out->kind = verb == "RAW" ? ParsedCommand::Kind::kRaw : ParsedCommand::Kind::kControl;
    out->text = std::string(rest);
    return true;
  }
  std::vector<std::string> words;
  if (!splitWords(line, &words, error)) return false;
  if (verb == "HELP") {
    out->kind = ParsedCommand::Kind::kHelp;
    return true;
  }
  const auto form = forms().find(verb);
  if (form == forms().end()) {
    *error = "unknown command \"" + words[0] + "\" (try help; raw sends a line as it stands)";
    return false;
  }
  const Args args(words.begin() + 1, words.end());
  if (args.size() < form->second.minArgs || args.size() > form->second.maxArgs) {
    *error = std::string("usage: ") + form->second.usage;
    return false;
  }
  if (!form->second.build(args, &out->request, error)) return false;
  out->kind = ParsedCommand::Kind::kRequest;
  return true;
}

std::string commandHelp() {
  std::string help;
  for (const auto& [verb, form] : forms()) help += std::string("  ") + form.usage + "\n";
  help +=
      "  raw LINE          send LINE to the helper as it stands\n"
      "  control JSON      send one message on the control channel\n"
      "Texts are plain; quote them (\"...\") when they hold spaces.\n";
  return help;
}

}  // namespace mh::client
