#include "fuzz/answer_ledger.h"

#include <cstdio>
#include <cstdlib>

#include "channel/line_protocol.h"
#include "text/unicode.h"

namespace mh::fuzz {

namespace {

const std::map<std::string, std::string> kTags = {
    {"GET", "OK"},    {"PEEK", "OK"},        {"GETPIN", "OK"},   {"FG", "OK"},
    {"SETSEL", "OK"}, {"REPLACEWORD", "OK"}, {"PASTEPID", "OK"}, {"RECT", "RC"},
    {"WORD", "W"},    {"PREVWORD", "W"},     {"FGEXTERNAL", "F"}};

}  // namespace

void AnswerLedger::sent(std::string_view line) {
  const auto tokens = channel::tokenize(text::sanitizeUtf8(line));
  if (tokens[0].empty()) return;
  if (const auto tag = kTags.find(channel::verbOf(tokens[0])); tag != kTags.end())
    ++expected_[tag->second];
}

void AnswerLedger::answered(std::string_view line) { answers_.emplace_back(line); }

void AnswerLedger::require(bool condition) const {
  if (condition) return;
  for (const std::string& line : answers_) {
    std::fputs("answer: ", stderr);
    // Escaped: a stray control or NUL is what a broken answer shows.
    for (unsigned char c : line) {
      if (c >= 0x20 && c < 0x7F) {
        std::fputc(c, stderr);
      } else {
        std::fprintf(stderr, "\\x%02X", c);
      }
    }
    std::fputc('\n', stderr);
  }
  std::abort();
}

void AnswerLedger::checkAll(bool sawExit) const {
  std::map<std::string, int> got;
  for (const std::string& line : answers_) {
    require(line.size() >= 2 && line.back() == '\n' && line.find('\n') == line.size() - 1);
    const size_t colon = line.find(':');
    require(colon != std::string::npos && line.find(';', colon) != std::string::npos);
    ++got[line.substr(0, colon)];
  }
  int missing = 0;
  for (const auto& [tag, count] : expected_) {
    require(got[tag] <= count);
    missing += count - got[tag];
  }
  for (const auto& [tag, count] : got) require(expected_.count(tag) == 1 || count == 0);
  require(missing == 0 || (sawExit && missing == 1));
}

}  // namespace mh::fuzz
