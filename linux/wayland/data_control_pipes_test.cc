// Pipes as the clipboard's bytes travel through them: whole reads with a
// bound on silence, and writes that no reader can hold up.
#include "linux/wayland/data_control_pipes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace mh::wayland {
namespace {

using Clock = PipeWriters::Clock;

std::string patterned(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
  return bytes;
}

// Reads a pipe to its end in a thread of its own.
class Drain {
 public:
  explicit Drain(UniqueFd fd)
      : thread_([this, fd = std::move(fd)] {
          char buffer[4096];
          for (ssize_t got; (got = read(fd.get(), buffer, sizeof buffer)) > 0;)
            bytes_.append(buffer, static_cast<size_t>(got));
        }) {}
  const std::string& finish() {
    thread_.join();
    return bytes_;
  }

 private:
  std::string bytes_;
  std::thread thread_;
};

TEST(DataControlPipes, AReadTakesEverythingUpToTheEnd) {
  for (const size_t size : {size_t{0}, size_t{5}, size_t{3} << 20}) {
    UniqueFd readEnd, writeEnd;
    ASSERT_TRUE(makePipe(readEnd, writeEnd));
    const std::string bytes = patterned(size);
    std::thread writer([&, fd = std::move(writeEnd)] {
      for (size_t sent = 0; sent < bytes.size();)
        sent += static_cast<size_t>(write(fd.get(), bytes.data() + sent, bytes.size() - sent));
    });
    const auto read = readPipe(readEnd.get(), std::chrono::seconds(10), size_t{16} << 20);
    writer.join();
    ASSERT_TRUE(read) << size;
    EXPECT_TRUE(*read == bytes) << "read " << read->size() << " of " << size;
  }
}

TEST(DataControlPipes, AReadGivesUpOnAWriterThatFallsSilentOrSendsTooMuch) {
  UniqueFd readEnd, writeEnd;
  ASSERT_TRUE(makePipe(readEnd, writeEnd));
  ASSERT_EQ(write(writeEnd.get(), "abc", 3), 3);  // and then nothing, never the end
  EXPECT_EQ(readPipe(readEnd.get(), std::chrono::milliseconds(50), 100), std::nullopt);

  for (const size_t limit : {size_t{99}, size_t{100}}) {
    ASSERT_TRUE(makePipe(readEnd, writeEnd));
    ASSERT_EQ(write(writeEnd.get(), std::string(100, 'x').data(), 100), 100);
    writeEnd.reset();
    const auto read = readPipe(readEnd.get(), std::chrono::seconds(10), limit);
    EXPECT_EQ(read.has_value(), limit == 100) << limit;
  }
}

// The writers' side runs in a thread that blocks SIGPIPE, as the dispatch
// thread does; a reader that closes early must not end the process.
TEST(DataControlPipes, WritersServeEveryReaderWhileOthersStallOrLeave) {
  const std::string large = patterned(size_t{2} << 20);  // many pipe buffers
  UniqueFd readA, writeA, readStalled, writeStalled, readGone, writeGone, readEmpty, writeEmpty;
  ASSERT_TRUE(makePipe(readA, writeA) && makePipe(readStalled, writeStalled) &&
              makePipe(readGone, writeGone) && makePipe(readEmpty, writeEmpty));
  readGone.reset();
  Drain drainA(std::move(readA)), drainEmpty(std::move(readEmpty));
  auto bytes = std::make_shared<const std::string>(large);
  size_t left = 0, leftAfterIdle = 0;
  std::thread service([&] {
    blockSigpipeInThisThread();
    PipeWriters writers;
    const auto start = Clock::now();
    writers.add(std::move(writeA), bytes, start);
    writers.add(std::move(writeStalled), bytes, start);
    writers.add(std::move(writeGone), bytes, start);
    writers.add(std::move(writeEmpty), std::make_shared<const std::string>(), start);
    // Until only the stalled reader's pipe is left (a guard, not a measure).
    while (writers.size() > 1 && Clock::now() - start < std::chrono::seconds(20)) {
      std::vector<pollfd> fds;
      writers.appendPollFds(fds);
      poll(fds.data(), fds.size(), 100);
      writers.service(Clock::now());
    }
    left = writers.size();
    writers.service(Clock::now() + PipeWriters::kIdle + std::chrono::seconds(1));
    leftAfterIdle = writers.size();
  });
  service.join();
  EXPECT_EQ(left, 1u);
  EXPECT_EQ(leftAfterIdle, 0u);
  EXPECT_TRUE(drainA.finish() == large);
  EXPECT_EQ(drainEmpty.finish(), "");
  // The stalled reader finds the end after what the pipe held: cut short.
  const auto stalled = readPipe(readStalled.get(), std::chrono::seconds(10), large.size());
  ASSERT_TRUE(stalled);
  EXPECT_LT(stalled->size(), large.size());
  EXPECT_EQ(*stalled, large.substr(0, stalled->size()));
}

TEST(DataControlPipes, ThePollWaitsForTheFirstIdleDeadline) {
  PipeWriters writers;
  const auto t0 = Clock::now();
  EXPECT_EQ(writers.pollTimeoutMs(t0), -1);
  UniqueFd readEnd, writeEnd;
  ASSERT_TRUE(makePipe(readEnd, writeEnd));
  std::string full(size_t{1} << 20, 'x');  // more than the pipe takes
  writers.add(std::move(writeEnd), std::make_shared<const std::string>(full), t0);
  ASSERT_EQ(writers.size(), 1u);
  EXPECT_EQ(writers.pollTimeoutMs(t0), 5000);
  EXPECT_EQ(writers.pollTimeoutMs(t0 + std::chrono::seconds(2)), 3000);
  EXPECT_EQ(writers.pollTimeoutMs(t0 + std::chrono::seconds(6)), 0);
}

}  // namespace
}  // namespace mh::wayland
