// A helper on the fuzz scene in virtual time, fed request lines as its stdin
// reader would, its answers kept in a ledger (diagnostics silenced).
#pragma once

#include <string_view>

#include "fuzz/answer_ledger.h"
#include "fuzz/fuzz_desktop.h"
#include "helper/helper.h"

namespace mh::fuzz {

class RequestRun {
 public:
  explicit RequestRun(platform::Pid front);

  // Hands the line to intake; false once it was EXIT.
  bool send(std::string_view line);
  // Runs what waits on the main loop.
  void drain();
  // Drains, then checks every answer and that the helper exited exactly when
  // EXIT was sent. Aborts otherwise.
  void finish();

 private:
  sim::Desktop desktop_;
  bool exited_ = false;
  bool sawExit_ = false;
  AnswerLedger ledger_;
  helper::Helper helper_;
};

}  // namespace mh::fuzz
