#include "bench/measurements.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "bench/child_process.h"

namespace mh::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAnswerTimeoutMs = 10'000;
constexpr int kValgrindTimeoutMs = 300'000;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<ChildProcess> startReady(const Subject& subject, int timeoutMs) {
  auto child = std::make_unique<ChildProcess>(subject.argv);
  if (!child->waitForLineStarting("READY", timeoutMs))
    throw std::runtime_error(subject.name + ": no READY line");
  return child;
}

void roundTrip(ChildProcess& child, const std::string& name, const std::string& line) {
  if (!child.write(line) || !child.readLine(kAnswerTimeoutMs))
    throw std::runtime_error(name + ": no answer to " + line);
}

void endWithExit(ChildProcess& child) {
  child.write("EXIT\n");
  child.closeInput();
}

}  // namespace

RoundTrips measureRoundTrips(const std::vector<Subject>& subjects, std::string (*line)(uint64_t),
                             int reps, int perRep) {
  std::vector<std::unique_ptr<ChildProcess>> children;
  for (const auto& s : subjects) children.push_back(startReady(s, kAnswerTimeoutMs));
  // Warm caches, lazily loaded data and the scheduler's view of each process.
  for (size_t i = 0; i < subjects.size(); ++i)
    for (int k = 0; k < perRep; ++k) roundTrip(*children[i], subjects[i].name, line(k) + "\n");

  RoundTrips result;
  uint64_t request = 1'000'000;
  for (int rep = 0; rep < reps; ++rep) {
    for (size_t turn = 0; turn < subjects.size(); ++turn) {
      const size_t i = (turn + static_cast<size_t>(rep)) % subjects.size();
      std::vector<double> latencies;
      latencies.reserve(static_cast<size_t>(perRep));
      for (int k = 0; k < perRep; ++k) {
        const std::string request_line = line(request++) + "\n";
        const auto start = Clock::now();
        roundTrip(*children[i], subjects[i].name, request_line);
        latencies.push_back(secondsSince(start) * 1e6);
      }
      result[subjects[i].name].push_back(std::move(latencies));
    }
  }
  for (auto& child : children) {
    endWithExit(*child);
    child->wait(kAnswerTimeoutMs);
  }
  return result;
}

std::string floodInput(std::string (*line)(uint64_t), uint64_t lines) {
  std::string input;
  input.reserve(lines * 12);
  for (uint64_t i = 0; i < lines; ++i) input.append(line(i)).push_back('\n');
  return input;
}

FloodResult measureFlood(const Subject& subject, const std::string& input, uint64_t lines) {
  FloodResult result;
  auto child = startReady(subject, kAnswerTimeoutMs);
  for (int k = 0; k < 100; ++k) roundTrip(*child, subject.name, "FG " + std::to_string(k) + "\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  result.idleRssKiB = child->rssKiB();

  const auto start = Clock::now();
  std::thread writer([&] { child->write(input); });
  const bool complete = child->skipLines(lines, kAnswerTimeoutMs);
  result.seconds = secondsSince(start);
  writer.join();
  if (!complete) throw std::runtime_error(subject.name + ": flood answers missing");
  result.peakRssKiB = child->peakRssKiB();
  endWithExit(*child);
  result.exitStatus = child->wait(kAnswerTimeoutMs);
  return result;
}

int64_t measurePeakRss(const Subject& subject, const std::string& input, uint64_t answers) {
  auto child = startReady(subject, kAnswerTimeoutMs);
  std::thread writer([&] { child->write(input); });
  const bool complete = child->skipLines(answers, 60'000);
  writer.join();
  if (!complete) throw std::runtime_error(subject.name + ": flood answers missing");
  const int64_t peak = child->peakRssKiB();
  endWithExit(*child);
  if (child->wait(kAnswerTimeoutMs) != 0) throw std::runtime_error(subject.name + ": exit failed");
  return peak;
}

double measureStartup(const Subject& subject) {
  const auto start = Clock::now();
  auto child = startReady(subject, kAnswerTimeoutMs);
  const double seconds = secondsSince(start);
  child->closeInput();
  child->wait(kAnswerTimeoutMs);
  return seconds;
}

namespace {

// The inclusive count of the function whose name starts with `name` in
// callgrind_annotate's summary. Code inlined from headers gets rows of its
// own that repeat part of the same cost, so the largest row is the function.
int64_t inclusiveInstructions(const std::string& file, const std::string& name) {
  const std::string command =
      "callgrind_annotate --inclusive=yes --auto=no --threshold=100 " + file;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return 0;
  int64_t largest = 0;
  char row[4096];
  while (std::fgets(row, sizeof row, out)) {
    const std::string text = row;
    if (text.find(':' + name) == std::string::npos) continue;
    std::string digits;
    for (char c : text) {
      if (c >= '0' && c <= '9') {
        digits += c;
      } else if (c != ',' && c != ' ') {
        break;
      }
    }
    if (!digits.empty()) largest = std::max<int64_t>(largest, std::stoll(digits));
  }
  pclose(out);
  return largest;
}

}  // namespace

InstructionCount countInstructions(const Subject& subject, std::string (*line)(uint64_t),
                                   int commands, const std::string& inside) {
  InstructionCount count;
  char path[] = "/tmp/mh-callgrind-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return count;
  close(fd);
  std::vector<std::string> argv = {"valgrind", "--tool=callgrind", "--quiet",
                                   std::string("--callgrind-out-file=") + path};
  argv.insert(argv.end(), subject.argv.begin(), subject.argv.end());
  try {
    auto child = startReady({subject.name, argv}, kValgrindTimeoutMs);
    for (int k = 0; k < commands; ++k) {
      if (!child->write(line(static_cast<uint64_t>(k)) + "\n") ||
          !child->readLine(kValgrindTimeoutMs))
        throw std::runtime_error(subject.name + ": no answer under callgrind");
    }
    endWithExit(*child);
    if (child->wait(kValgrindTimeoutMs) == 0) {
      std::ifstream out(path);
      std::string row;
      while (std::getline(out, row)) {
        if (row.rfind("totals: ", 0) == 0 || row.rfind("summary: ", 0) == 0)
          count.total = std::stoll(row.substr(row.find(' ') + 1));
      }
      if (!inside.empty()) count.inside = inclusiveInstructions(path, inside);
    }
  } catch (...) {
    unlink(path);
    throw;
  }
  unlink(path);
  return count;
}

}  // namespace mh::bench
