// What a run of request lines must get back: every answer one framed line
// carrying a known verb's tag, and one answer per command of a known verb (a
// poll waiting when EXIT arrives is the one that may go unanswered). A
// broken promise aborts, with the answers printed.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mh::fuzz {

class AnswerLedger {
 public:
  // A request line as the host sent it.
  void sent(std::string_view line);
  // A line the helper wrote, LF included.
  void answered(std::string_view line);
  // Aborts unless the condition holds.
  void require(bool condition) const;
  // Once every line was sent and the queue drained; `sawExit` when EXIT was.
  void checkAll(bool sawExit) const;

 private:
  std::map<std::string, int> expected_;  // by tag
  std::vector<std::string> answers_;
};

}  // namespace mh::fuzz
