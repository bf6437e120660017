// mh_bench_driver: times the helper against baselines built from the same
// tree, side by side in one run, and prints the figures as Markdown with the
// ratio of each to its baseline (medians of paired repetitions) and its goal.
//
//   mh_bench_driver [--quick] [--reps N] [--per-rep N] [--flood-lines N]
//                   [--flood-reps N] [--startup-reps N] [--callgrind-commands N]
//                   [--scenario FILE] [--memory-only]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/measurements.h"
#include "bench/stats.h"

namespace mh::bench {
namespace {

struct Options {
  int reps = 15;
  int perRep = 200;
  uint64_t floodLines = 1'000'000;
  int floodReps = 3;
  int startupReps = 20;
  int callgrindCommands = 200;
  std::string scenario = std::string(MH_SOURCE_DIR) + "/examples/desktop.json";
  bool memoryOnly = false;  // only the peak memory under floods
};

const std::string kHelper = "helper";
const std::string kExample = "helper, example desktop";
const std::string kEchoThreaded = "threaded echo";
const std::string kEchoSingle = "single-thread echo";
const std::string kHello = "ICU hello-world";

std::string peekLine(uint64_t n) { return "PEEK " + std::to_string(n); }
std::string fgLine(uint64_t n) { return "FG " + std::to_string(n); }

bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string verdict(double ratio, double goal, bool higherIsBetter) {
  const bool met = higherIsBetter ? ratio >= goal : ratio <= goal;
  return met ? "met" : "**missed**";
}

// Median over repetitions of (subject statistic / baseline statistic).
double pairedRatio(const RoundTrips& trips, const std::string& subject, const std::string& baseline,
                   double q) {
  std::vector<double> ratios;
  const auto& s = trips.at(subject);
  const auto& b = trips.at(baseline);
  for (size_t r = 0; r < s.size(); ++r) ratios.push_back(quantile(s[r], q) / quantile(b[r], q));
  return median(ratios);
}

double medianOverReps(const RoundTrips& trips, const std::string& subject, double q) {
  std::vector<double> values;
  for (const auto& rep : trips.at(subject)) values.push_back(quantile(rep, q));
  return median(values);
}

void reportRoundTrips(const char* verb, const RoundTrips& trips,
                      const std::vector<Subject>& subjects) {
  std::printf("\n### %s round trip, one at a time\n\n", verb);
  std::printf("| subject | median µs | p99 µs | median / echo | p99 / echo | goals 1.2 / 1.3 |\n");
  std::printf("|---|---:|---:|---:|---:|---|\n");
  for (const auto& s : subjects) {
    const double med = medianOverReps(trips, s.name, 0.5);
    const double p99 = medianOverReps(trips, s.name, 0.99);
    const double rMed = pairedRatio(trips, s.name, kEchoThreaded, 0.5);
    const double rP99 = pairedRatio(trips, s.name, kEchoThreaded, 0.99);
    const bool isHelper = s.name == kHelper || s.name == kExample;
    std::printf("| %s | %.1f | %.1f | %.2f | %.2f | %s |\n", s.name.c_str(), med, p99, rMed, rP99,
                isHelper ? (verdict(rMed, 1.2, false) + " / " + verdict(rP99, 1.3, false)).c_str()
                         : "baseline");
  }
  std::fflush(stdout);
}

void reportFlood(const Options& o, const Subject& helper, const std::vector<Subject>& baselines) {
  std::printf("\n### Pipelined throughput and memory, %llu FG commands\n\n",
              static_cast<unsigned long long>(o.floodLines));
  const std::string input = floodInput(fgLine, o.floodLines);
  std::map<std::string, std::vector<FloodResult>> results;
  std::vector<Subject> all = {helper};
  all.insert(all.end(), baselines.begin(), baselines.end());
  for (int rep = 0; rep < o.floodReps; ++rep) {
    for (size_t turn = 0; turn < all.size(); ++turn) {
      const Subject& s = all[(turn + static_cast<size_t>(rep)) % all.size()];
      results[s.name].push_back(measureFlood(s, input, o.floodLines));
    }
  }
  std::printf(
      "| subject | commands/s | / threaded echo | goal ≥ 0.8 | idle RSS KiB | peak RSS KiB |"
      " exit |\n");
  std::printf("|---|---:|---:|---|---:|---:|---|\n");
  for (const auto& s : all) {
    std::vector<double> rate, ratio, idle, peak;
    int status = 0;
    for (int rep = 0; rep < o.floodReps; ++rep) {
      const auto& r = results[s.name][static_cast<size_t>(rep)];
      rate.push_back(static_cast<double>(o.floodLines) / r.seconds);
      ratio.push_back(results[kEchoThreaded][static_cast<size_t>(rep)].seconds / r.seconds);
      idle.push_back(static_cast<double>(r.idleRssKiB));
      peak.push_back(static_cast<double>(r.peakRssKiB));
      if (r.exitStatus != 0) status = r.exitStatus;
    }
    std::printf("| %s | %.0f | %.2f | %s | %.0f | %.0f | %d |\n", s.name.c_str(), median(rate),
                median(ratio),
                s.name == kHelper ? verdict(median(ratio), 0.8, true).c_str() : "baseline",
                median(idle), median(peak), status);
  }
  std::fflush(stdout);
}

// Floods that once cost far more than their bytes: empty tokens, bytes that
// each become a replacement character, one huge token, and many long lines
// queued behind a slow command (GET's copy fallback waits most of a second
// on the default desktop).
void reportFloodMemory(const Subject& helper) {
  constexpr size_t kHuge = size_t{100} << 20;
  constexpr int kQueued = 4096;
  constexpr size_t kSpacesPerLine = 20'000;
  struct Flood {
    const char* name;
    std::string input;
    uint64_t answers;
    size_t longestLine;
  };
  std::vector<Flood> floods;
  floods.push_back(
      {"100 MB of spaces in one FG line", "FG 1" + std::string(kHuge, ' ') + "\n", 1, kHuge + 4});
  floods.push_back(
      {"100 MB of 0xFF bytes in one line", std::string(kHuge, '\xFF') + "\nFG 2\n", 1, kHuge});
  floods.push_back({"100 MB in one token", std::string(kHuge, 'A') + "\nFG 2\n", 1, kHuge});
  floods.push_back({"100 MB of 0xFF bytes as the text of a SETSEL",
                    "SETSEL " + std::string(kHuge, '\xFF') + " 1 2\n", 1, kHuge + 12});
  std::string queued = "GET 0\n";
  for (int i = 1; i <= kQueued; ++i)
    queued += "FG " + std::to_string(i) + std::string(kSpacesPerLine, ' ') + "\n";
  floods.push_back({"4096 lines of 20,000 spaces behind a slow GET", std::move(queued), kQueued + 1,
                    kSpacesPerLine + 9});
  // Each a pid no application has: the helper remembers steps per pid.
  constexpr int kPids = 1'000'000;
  std::string pids;
  for (int i = 1; i <= kPids; ++i)
    pids += "SETSEL eA== " + std::to_string(100'000 + i) + " " + std::to_string(i) + "\n";
  floods.push_back({"a million SETSEL, each to a new absent pid", std::move(pids), kPids, 28});

  std::printf("\n### Peak memory under floods\n\n");
  std::printf("| flood | longest line KiB | peak RSS KiB | goal: 2 × line + 32 MiB |\n");
  std::printf("|---|---:|---:|---|\n");
  for (const Flood& f : floods) {
    const int64_t peak = measurePeakRss(helper, f.input, f.answers);
    const double lineKiB = static_cast<double>(f.longestLine) / 1024;
    const double goal = 2 * lineKiB + 32 * 1024;
    std::printf("| %s | %.0f | %lld | %s |\n", f.name, lineKiB, static_cast<long long>(peak),
                verdict(static_cast<double>(peak), goal, false).c_str());
  }
  std::fflush(stdout);
}

void reportStartup(const Options& o, const Subject& helper, const Subject& hello) {
  std::vector<double> h, b, ratios;
  for (int rep = 0; rep < o.startupReps; ++rep) {
    // Alternate which goes first so neither always finds the caches warm.
    const bool helperFirst = rep % 2 == 0;
    const double first = measureStartup(helperFirst ? helper : hello);
    const double second = measureStartup(helperFirst ? hello : helper);
    h.push_back(helperFirst ? first : second);
    b.push_back(helperFirst ? second : first);
    ratios.push_back(h.back() / b.back());
  }
  std::printf("\n### Start-up to the READY line\n\n");
  std::printf("| helper ms | %s ms | ratio | goal ≤ 1.3 |\n|---:|---:|---:|---|\n",
              hello.name.c_str());
  std::printf("| %.2f | %.2f | %.2f | %s |\n", median(h) * 1e3, median(b) * 1e3, median(ratios),
              verdict(median(ratios), 1.3, false).c_str());
  std::fflush(stdout);
}

void reportInstructions(const Options& o, const Subject& helper, const Subject& echo) {
  std::printf("\n### Instructions per PEEK (callgrind)\n\n");
  const int base = 10;
  const int more = base + o.callgrindCommands;
  struct PerCommand {
    double total = -1;
    double handler = 0;
  };
  auto perCommand = [&](const Subject& s, const std::string& handler) {
    const InstructionCount a = countInstructions(s, peekLine, base, handler);
    const InstructionCount b = countInstructions(s, peekLine, more, handler);
    PerCommand r;
    if (a.total < 0 || b.total < 0) return r;
    r.total = static_cast<double>(b.total - a.total) / o.callgrindCommands;
    r.handler = static_cast<double>(b.inside - a.inside) / o.callgrindCommands;
    return r;
  };
  const PerCommand h = perCommand(helper, "mh::commands::handleGet(");
  const PerCommand e = perCommand(echo, "");
  if (h.total < 0 || e.total < 0) {
    std::printf("callgrind could not be run (is valgrind installed?)\n");
    return;
  }
  std::printf("| | helper | threaded echo | ratio | goal ≤ 1.5 |\n|---|---:|---:|---:|---|\n");
  std::printf("| whole PEEK | %.0f | %.0f | %.2f | %s |\n", h.total, e.total, h.total / e.total,
              verdict(h.total / e.total, 1.5, false).c_str());
  const double channel = h.total - h.handler;
  std::printf("| channel: read, queue, drain, dispatch | %.0f | %.0f | %.2f | %s |\n", channel,
              e.total, channel / e.total, verdict(channel / e.total, 1.5, false).c_str());
  std::printf("| handler with its answer, on the simulated desktop | %.0f | | | |\n", h.handler);
  std::fflush(stdout);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--quick") {
      o.reps = 5;
      o.perRep = 50;
      o.floodLines = 100'000;
      o.floodReps = 1;
      o.startupReps = 6;
      o.callgrindCommands = 50;
    } else if (a == "--reps") {
      o.reps = std::stoi(next());
    } else if (a == "--per-rep") {
      o.perRep = std::stoi(next());
    } else if (a == "--flood-lines") {
      o.floodLines = std::stoull(next());
    } else if (a == "--flood-reps") {
      o.floodReps = std::stoi(next());
    } else if (a == "--startup-reps") {
      o.startupReps = std::stoi(next());
    } else if (a == "--callgrind-commands") {
      o.callgrindCommands = std::stoi(next());
    } else if (a == "--memory-only") {
      o.memoryOnly = true;
    } else if (a == "--scenario") {
      o.scenario = next();
    } else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      std::exit(2);
    }
  }
  return o;
}

int run(int argc, char** argv) {
  const Options o = parse(argc, argv);
  const std::string bin = MH_HELPER_DIR;
  const std::string base = MH_BASELINE_DIR;
  const Subject helper{kHelper, {bin + "/mac-helper-sim"}};
  const Subject echoThreaded{kEchoThreaded, {base + "/mh_echo_threaded"}};
  const Subject echoSingle{kEchoSingle, {base + "/mh_echo_single"}};
  const Subject hello{kHello, {base + "/mh_icu_hello"}};

  if (o.memoryOnly) {
    reportFloodMemory(helper);
    return 0;
  }

  std::vector<Subject> roundTripSubjects = {helper};
  const std::string sim = bin + "/mac-helper-sim";
  if (executable(sim) && access(o.scenario.c_str(), R_OK) == 0) {
    roundTripSubjects.push_back({kExample, {sim, o.scenario}});
  } else {
    std::fprintf(stderr, "no example desktop (%s with %s): measured on the default one only\n",
                 sim.c_str(), o.scenario.c_str());
  }
  roundTripSubjects.push_back(echoThreaded);
  roundTripSubjects.push_back(echoSingle);

  std::printf("## Helper against baselines (%d repetitions of %d round trips)\n", o.reps, o.perRep);
  if (roundTripSubjects.size() == 4) std::printf("\nExample desktop: %s\n", o.scenario.c_str());
  reportRoundTrips("PEEK", measureRoundTrips(roundTripSubjects, peekLine, o.reps, o.perRep),
                   roundTripSubjects);
  reportRoundTrips("FG", measureRoundTrips(roundTripSubjects, fgLine, o.reps, o.perRep),
                   roundTripSubjects);
  reportFlood(o, helper, {echoThreaded, echoSingle});
  reportFloodMemory(helper);
  reportStartup(o, helper, hello);
  reportInstructions(o, helper, echoThreaded);
  return 0;
}

}  // namespace
}  // namespace mh::bench

int main(int argc, char** argv) {
  try {
    return mh::bench::run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mh_bench_driver: %s\n", e.what());
    return 1;
  }
}
