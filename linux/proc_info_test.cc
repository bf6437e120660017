#include "linux/proc_info.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <thread>

extern char** environ;

namespace mh::linux_backend {
namespace {

TEST(ProcInfo, ARunningProcessHasItsCommandName) {
  pid_t pid = -1;
  const char* argv[] = {"sleep", "600", nullptr};
  ASSERT_EQ(posix_spawnp(&pid, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  // The name changes from ours to sleep's when the child execs.
  std::optional<ProcInfo> info;
  for (int i = 0; i < 500 && (!info || info->comm != "sleep"); ++i) {
    info = readProcInfo(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->comm, "sleep");
  EXPECT_FALSE(info->terminated);

  // Ended but not reaped: still known, as terminated; reaped: gone.
  kill(pid, SIGKILL);
  for (int i = 0; i < 500 && !readProcInfo(pid)->terminated; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(readProcInfo(pid)->terminated);
  waitpid(pid, nullptr, 0);
  EXPECT_FALSE(readProcInfo(pid).has_value());
}

TEST(ProcInfo, PidsNoProcessCanHaveAreAbsent) {
  for (platform::Pid pid : {0, -1, std::numeric_limits<platform::Pid>::max()}) {
    SCOPED_TRACE(pid);
    EXPECT_FALSE(readProcInfo(pid).has_value());
  }
}

}  // namespace
}  // namespace mh::linux_backend
