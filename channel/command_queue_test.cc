// The queue rules on real threads: a test thread plays the stdin reader, a
// second thread runs the main loop, and a handler can be held mid-command.
#include "channel/command_queue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <thread>

#include "channel/output.h"
#include "sim/model/clocks.h"
#include "sim/model/queue_run_loop.h"

namespace mh::channel {
namespace {

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_.setSinkForTesting([this](std::string_view line) {
      std::lock_guard lock(mutex_);
      output_.emplace_back(line.substr(0, line.size() - 1));
      changed_.notify_all();
    });
    queue_ = std::make_unique<CommandQueue>(
        out_, loop_,
        [this](const QueuedCommand& c) {
          {
            std::unique_lock lock(mutex_);
            dispatched_.push_back(c.verb + " " + c.parts.back());
            changed_.notify_all();
            if (c.verb == "HOLD") changed_.wait(lock, [&] { return released_; });
          }
          out_.respond("OK", c.parts.back(), {c.verb});
        },
        [this](int status) {
          std::lock_guard lock(mutex_);
          dispatched_.push_back("EXIT");
          exitStatus_ = status;
          changed_.notify_all();
        });
    main_ = std::thread([this] { loop_.runUntilStopped(); });
  }

  void TearDown() override {
    release();
    waitFor([&] { return idle(); });
    loop_.stop();
    main_.join();
  }

  bool idle() { return !queue_->drainPending(); }
  bool intakeLine(std::string_view line) { return queue_->intakeLine(line); }

  template <typename Pred>
  void waitFor(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "condition not reached";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Starts a held command and waits until the main thread is inside it.
  void hold(const std::string& id) {
    intakeLine("HOLD " + id);
    waitFor([&] { return dispatchedCount() >= 1 && lastDispatched() == "HOLD " + id; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  size_t dispatchedCount() {
    std::lock_guard lock(mutex_);
    return dispatched_.size();
  }
  std::string lastDispatched() {
    std::lock_guard lock(mutex_);
    return dispatched_.empty() ? "" : dispatched_.back();
  }
  std::vector<std::string> output() {
    std::lock_guard lock(mutex_);
    return output_;
  }
  std::vector<std::string> dispatched() {
    std::lock_guard lock(mutex_);
    return dispatched_;
  }

  sim::RealClock clock_;
  sim::QueueRunLoop loop_{clock_, false};
  Output out_;
  std::unique_ptr<CommandQueue> queue_;
  std::thread main_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> output_;
  std::vector<std::string> dispatched_;
  bool released_ = false;
  int exitStatus_ = -1;
};

TEST_F(QueueTest, SecondPeekDropsTheFirstAndRunsAfterTheRunningCommand) {
  hold("1");
  intakeLine("PEEK 2");
  EXPECT_TRUE(output().empty());
  intakeLine("PEEK 3");
  EXPECT_EQ(output(), (std::vector<std::string>{"OK:2;;;;0;;0"}));
  release();
  waitFor([&] { return output().size() == 3; });
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"HOLD 1", "PEEK 3"}));
  EXPECT_EQ(output()[1], "OK:1;HOLD");
  EXPECT_EQ(output()[2], "OK:3;PEEK");
}

TEST_F(QueueTest, PollBehindAWaitingCommandIsDroppedAtOnce) {
  hold("1");
  intakeLine("GET 2");
  intakeLine("RECT 0 1 eA== 3");
  EXPECT_EQ(output(), (std::vector<std::string>{"RC:3;;0"}));
  release();
  waitFor([&] { return dispatchedCount() == 2; });
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"HOLD 1", "GET 2"}));
}

TEST_F(QueueTest, NewCommandDropsTheWaitingPoll) {
  hold("1");
  intakeLine("PEEK 2");
  intakeLine("GET 3");
  intakeLine("PEEK 4");  // GET waits, so this one is dropped too
  intakeLine("RECT 5");  // dropped: the GET still waits
  EXPECT_EQ(output(), (std::vector<std::string>{"OK:2;;;;0;;0", "OK:4;;;;0;;0", "RC:5;;0"}));
  release();
  waitFor([&] { return dispatchedCount() == 2; });
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"HOLD 1", "GET 3"}));
}

TEST_F(QueueTest, RectTakesTheWaitingPeeksPlace) {
  hold("1");
  intakeLine("PEEK 2");
  intakeLine("RECT 1 2 eA== 3");
  EXPECT_EQ(output(), (std::vector<std::string>{"OK:2;;;;0;;0"}));
  release();
  waitFor([&] { return dispatchedCount() == 2; });
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"HOLD 1", "RECT 3"}));
}

TEST_F(QueueTest, DroppedPollWithoutIdAnswersWithItsVerbTokenAsTyped) {
  hold("1");
  intakeLine("peek");
  intakeLine("peek x");
  EXPECT_EQ(output(), (std::vector<std::string>{"OK:peek;;;;0;;0"}));
}

// A line is kept only as far as a verb reads it (the verb and four
// arguments), and a poll's last token for its id should it be dropped.
TEST_F(QueueTest, LongLinesKeepTheTokensAVerbUsesAndAPollsLastToken) {
  hold("1");
  intakeLine("PEEK 2" + std::string(20000, ' ') + "x\xFF");
  intakeLine("GET 3 a b c d e f");
  EXPECT_EQ(output(), (std::vector<std::string>{"OK:x\xEF\xBF\xBD;;;;0;;0"}));
  release();
  waitFor([&] { return dispatchedCount() == 2; });
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"HOLD 1", "GET c"}));
}

// A verb's Base64 text beyond ASCII cannot decode: it is kept as a mark
// instead of repaired to three times its size, while a poll's id standing in
// its place still reads as typed.
TEST_F(QueueTest, TextTokensBeyondAsciiAreKeptAsAMark) {
  hold("1");
  intakeLine("RECT 0 3 caf\xC3\xA9\xFF");
  intakeLine("SETSEL " + std::string(1000, '\xFF'));
  EXPECT_EQ(output(), (std::vector<std::string>{"RC:caf\u00E9\uFFFD;;0"}));
  release();
  waitFor([&] { return dispatchedCount() == 2; });
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"HOLD 1", "SETSEL !"}));
}

TEST_F(QueueTest, ExitRunsQueuedCommandsFirstAndNeverAnswersTheWaitingPoll) {
  hold("1");
  intakeLine("GET 2");
  intakeLine("GET 3");
  EXPECT_TRUE(intakeLine("PEEK 4"));  // dropped at once: commands wait
  EXPECT_FALSE(intakeLine("EXIT"));
  release();
  waitFor([&] {
    std::lock_guard lock(mutex_);
    return exitStatus_ == 0;
  });
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"HOLD 1", "GET 2", "GET 3", "EXIT"}));
}

TEST_F(QueueTest, PeekWaitingWhenExitArrivesIsNeverAnswered) {
  hold("1");
  intakeLine("PEEK 2");
  EXPECT_FALSE(intakeLine("EXIT"));
  release();
  waitFor([&] {
    std::lock_guard lock(mutex_);
    return exitStatus_ == 0;
  });
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"HOLD 1", "EXIT"}));
  EXPECT_EQ(output(), (std::vector<std::string>{"OK:1;HOLD"}));
}

TEST_F(QueueTest, CommandsRunInArrivalOrderAndEachDrainIsRescheduled) {
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 5; ++i) intakeLine("GET " + std::to_string(round * 5 + i));
    waitFor([&] { return idle() && dispatchedCount() == static_cast<size_t>(round * 5 + 5); });
  }
  const auto d = dispatched();
  for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i], "GET " + std::to_string(i));
}

TEST_F(QueueTest, EmptyFirstTokenIsIgnored) {
  intakeLine("");
  intakeLine(" GET 1");
  intakeLine("get 2");
  waitFor([&] { return dispatchedCount() == 1; });
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"GET 2"}));
}

TEST_F(QueueTest, ReaderWaitsForRoomInsteadOfGrowingTheQueue) {
  hold("1");
  std::atomic<int> queued = 0;
  std::thread reader([&] {
    for (size_t i = 0; i < kMaxQueuedCommands + 10; ++i) {
      intakeLine("GET q" + std::to_string(i));
      ++queued;
    }
  });
  waitFor([&] { return queued.load() == static_cast<int>(kMaxQueuedCommands); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(queued.load(), static_cast<int>(kMaxQueuedCommands));
  release();
  reader.join();
  waitFor([&] { return dispatchedCount() == kMaxQueuedCommands + 11; });
  EXPECT_EQ(dispatched().back(), "GET q" + std::to_string(kMaxQueuedCommands + 9));
}

TEST_F(QueueTest, ReaderWaitsWhileQueuedTokensHoldTheByteBound) {
  hold("1");
  std::atomic<int> queued = 0;
  std::thread reader([&] {
    // Larger than the bound, but alone in the queue: taken at once.
    intakeLine("NOSUCH " + std::string(kMaxQueuedBytes, 'x') + " big");
    ++queued;
    intakeLine("GET 2");
    ++queued;
  });
  waitFor([&] { return queued.load() == 1; });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(queued.load(), 1);
  release();
  reader.join();
  waitFor([&] { return dispatchedCount() == 3; });
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"HOLD 1", "NOSUCH big", "GET 2"}));
}

}  // namespace
}  // namespace mh::channel
