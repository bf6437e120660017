// The measurements the driver makes on real binaries over pipes. Every
// subject is measured in the same run, interleaved, so that the machine's
// noise falls on all of them alike.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mh::bench {

struct Subject {
  std::string name;
  std::vector<std::string> argv;
};

// Per subject, per repetition: the latencies of that repetition, in µs.
using RoundTrips = std::map<std::string, std::vector<std::vector<double>>>;

// One command at a time (send, wait for the answer), `perRep` times per
// subject per repetition, the subjects' order rotating between repetitions.
// `line` gets the request number and gives the line to send (no LF).
RoundTrips measureRoundTrips(const std::vector<Subject>& subjects, std::string (*line)(uint64_t),
                             int reps, int perRep);

struct FloodResult {
  double seconds = 0;      // first byte written to last answer read
  int64_t idleRssKiB = 0;  // after start-up and a few commands
  int64_t peakRssKiB = 0;  // high-water mark after the flood
  int exitStatus = -1;     // after EXIT
};
// A fresh process per call: `lines` commands written as fast as the pipe
// takes them while the answers are read; then EXIT.
FloodResult measureFlood(const Subject& subject, const std::string& input, uint64_t lines);
std::string floodInput(std::string (*line)(uint64_t), uint64_t lines);

// A fresh process per call: writes `input` while reading `answers` lines,
// then gives the high-water mark of its resident set in KiB.
int64_t measurePeakRss(const Subject& subject, const std::string& input, uint64_t answers);

// Seconds from start to the READY line.
double measureStartup(const Subject& subject);

struct InstructionCount {
  int64_t total = -1;  // -1 when valgrind cannot be run
  int64_t inside = 0;  // inclusive in the functions named by `inside`
};
// Instructions counted by callgrind for a whole run with `commands` round
// trips, EXIT included, and how many of them ran inside functions whose name
// starts with `inside` (callgrind_annotate's inclusive counts).
InstructionCount countInstructions(const Subject& subject, std::string (*line)(uint64_t),
                                   int commands, const std::string& inside = {});

}  // namespace mh::bench
