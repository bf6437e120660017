#include "channel/output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mh::channel {
namespace {

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output.setSinkForTesting([this](std::string_view line) {
      std::lock_guard lock(mutex);
      written += line;
    });
  }
  Output output;
  std::mutex mutex;
  std::string written;
};

TEST_F(OutputTest, FramesTagIdAndSanitisedFields) {
  output.respond("OK", "7", {});
  output.respond("OK", "8", {""});
  output.respond("RC", "a;b", {"x;y", "1\r\n2", "z"});
  EXPECT_EQ(written, "OK:7;\nOK:8;\nRC:a;b;x y;1  2;z\n");
}

// Names from applications reach the host as one valid UTF-8 line.
TEST_F(OutputTest, FieldsAreValidUtf8WithoutControlsOrSeparators) {
  const struct {
    std::string field, shown;
  } cases[] = {
      {"Caf\xE9", "Caf\uFFFD"},
      {"tab\there\x01\x1B", "tab here  "},
      {"c1\u0085\u009F", "c1  "},
      {"line\u2028para\u2029", "line para "},
      {"caf\u00E9 \U0001F600", "caf\u00E9 \U0001F600"},
  };
  for (const auto& c : cases) {
    written.clear();
    output.respond("OK", "1", {c.field});
    EXPECT_EQ(written, "OK:1;" + c.shown + "\n") << c.field;
  }
}

TEST_F(OutputTest, ConcurrentWritersNeverMixLines) {
  constexpr int kLines = 2000;
  auto writer = [this](const std::string& id) {
    const std::string field(200, id[0]);
    for (int i = 0; i < kLines; ++i) output.respond("OK", id, {field, field});
  };
  std::thread a(writer, "a"), b(writer, "b");
  a.join();
  b.join();
  int lines = 0;
  size_t start = 0;
  while (start < written.size()) {
    const size_t lf = written.find('\n', start);
    ASSERT_NE(lf, std::string::npos);
    const std::string line = written.substr(start, lf - start);
    const char id = line[3];
    EXPECT_EQ(line,
              "OK:" + std::string(1, id) + ";" + std::string(200, id) + ";" + std::string(200, id));
    ++lines;
    start = lf + 1;
  }
  EXPECT_EQ(lines, 2 * kLines);
}

// A host reading the pipe: records every write, each taking `delay`, and
// blocks while held.
class Host {
 public:
  explicit Host(std::chrono::microseconds delay = {}) : delay_(delay) {}
  Output::Write writer() {
    return [this](std::string_view bytes) {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [&] { return !held_; });
      lock.unlock();
      std::this_thread::sleep_for(delay_);
      lock.lock();
      read_ += bytes;
      ++writes_;
      return true;
    };
  }
  void hold(bool held) {
    {
      std::lock_guard lock(mutex_);
      held_ = held;
    }
    released_.notify_all();
  }
  std::string read() {
    std::lock_guard lock(mutex_);
    return read_;
  }
  int writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }

 private:
  const std::chrono::microseconds delay_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  std::string read_;
  int writes_ = 0;
};

TEST(OutputWriter, ALineWithNothingQueuedIsWrittenBeforeEmitReturns) {
  Host host;
  Output output(host.writer());
  output.respond("OK", "1", {"a"});
  EXPECT_EQ(host.read(), "OK:1;a\n");
  output.respond("OK", "2", {"b"});
  EXPECT_EQ(host.read(), "OK:1;a\nOK:2;b\n");
  EXPECT_EQ(host.writes(), 2);
}

// Answers due back to back reach a slow host whole, each thread's in its
// order, in far fewer writes than lines; flush waits for the last.
TEST(OutputWriter, QueuedAnswersGoOutInOrderInBatches) {
  constexpr int kLines = 2000;
  Host host(std::chrono::milliseconds(1));
  Output output(host.writer());
  output.setAnswersQueued(true);
  auto answer = [&](char id) {
    for (int i = 0; i < kLines; ++i)
      output.respond("OK", std::string(1, id), {std::to_string(i), std::string(50, id)});
  };
  std::thread a(answer, 'a'), b(answer, 'b');
  a.join();
  b.join();
  output.setAnswersQueued(false);
  output.respond("OK", "last", {});
  ASSERT_TRUE(output.flush(std::chrono::seconds(10)));

  const std::string read = host.read();
  std::map<char, int> next;
  size_t start = 0, lines = 0;
  while (start < read.size()) {
    const size_t lf = read.find('\n', start);
    ASSERT_NE(lf, std::string::npos);
    const std::string line = read.substr(start, lf - start);
    start = lf + 1;
    ++lines;
    if (line == "OK:last;") {
      EXPECT_EQ(start, read.size()) << "the last answer came before others";
      continue;
    }
    const char id = line[3];
    EXPECT_EQ(line, "OK:" + std::string(1, id) + ";" + std::to_string(next[id]++) + ";" +
                        std::string(50, id));
  }
  EXPECT_EQ(lines, 2u * kLines + 1);
  EXPECT_LT(host.writes(), kLines) << "about a write per line";
}

// A host that stops reading holds up the answering thread once the bound is
// reached; nothing is lost, and everything goes once it reads again.
TEST(OutputWriter, AHostThatStopsReadingHoldsUpAnswersAtTheBound) {
  Host host;
  Output output(host.writer());
  output.setAnswersQueued(true);
  host.hold(true);
  const std::string field(1000, 'x');
  std::atomic<int> emitted = 0;
  std::thread answering([&] {
    for (int i = 0; i < 2000; ++i) {
      output.respond("OK", std::to_string(i), {field});
      ++emitted;
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LT(emitted.load(), 2000);
  // At most one batch held by the host and 256 KiB gathered behind it.
  EXPECT_LE(emitted.load(), 2 * 260) << "gathered beyond the bound";
  EXPECT_FALSE(output.flush(std::chrono::milliseconds(50)));
  host.hold(false);
  answering.join();
  ASSERT_TRUE(output.flush(std::chrono::seconds(10)));
  const std::string read = host.read();
  EXPECT_EQ(std::count(read.begin(), read.end(), '\n'), 2000);
}

}  // namespace
}  // namespace mh::channel
