// The IPC wire against a scripted stand-in for sway on a socket of its own
// (what a broken, stalled or confused compositor does), and against the
// session's sway when there is one.
#include "linux/wayland/sway_ipc.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace mh::wayland {
namespace {

struct Message {
  std::string magic;
  uint32_t type = 0;
  std::string payload;
};

bool readAll(int fd, char* out, size_t size) {
  while (size > 0) {
    const ssize_t n = read(fd, out, size);
    if (n <= 0) return false;
    out += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::optional<Message> readMessage(int fd) {
  char header[14];
  if (!readAll(fd, header, sizeof header)) return std::nullopt;
  Message m;
  m.magic.assign(header, 6);
  uint32_t length;
  std::memcpy(&length, header + 6, 4);
  std::memcpy(&m.type, header + 10, 4);
  m.payload.resize(length);
  if (!readAll(fd, m.payload.data(), length)) return std::nullopt;
  return m;
}

// The header and payload written in two pieces, as a busy peer may.
void writeReply(int fd, uint32_t type, const std::string& payload, std::string magic = "i3-ipc") {
  std::string bytes = magic;
  const uint32_t length = static_cast<uint32_t>(payload.size());
  bytes.append(reinterpret_cast<const char*>(&length), 4);
  bytes.append(reinterpret_cast<const char*>(&type), 4);
  bytes += payload;
  const size_t half = bytes.size() / 2;
  ASSERT_EQ(write(fd, bytes.data(), half), static_cast<ssize_t>(half));
  ASSERT_EQ(write(fd, bytes.data() + half, bytes.size() - half),
            static_cast<ssize_t>(bytes.size() - half));
}

// Accepts connections one after another and hands each to the next script.
class FakeSway {
 public:
  using Script = std::function<void(int connection)>;

  explicit FakeSway(std::vector<Script> scripts) : scripts_(std::move(scripts)) {
    char dir[] = "/tmp/mh-fake-sway.XXXXXX";
    dir_ = mkdtemp(dir);
    path_ = dir_ + "/ipc.sock";
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path_.c_str());
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener_, 8), 0);
    thread_ = std::thread([this] {
      for (auto& script : scripts_) {
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) return;
        ++accepted_;
        script(connection);
        close(connection);
      }
    });
  }

  ~FakeSway() {
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }

  const std::string& path() const { return path_; }
  int accepted() const { return accepted_; }

 private:
  std::vector<Script> scripts_;
  std::string dir_, path_;
  int listener_ = -1;
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

constexpr std::chrono::milliseconds kShort{200};

TEST(SwayIpcWire, SendsTheI3FrameAndReturnsTheReplyPayload) {
  std::optional<Message> seen;
  FakeSway sway({[&](int c) {
    seen = readMessage(c);
    writeReply(c, 0, R"([{"success":true}])");
  }});
  auto ipc = SwayIpc::connectTo(sway.path());
  ASSERT_TRUE(ipc);
  EXPECT_EQ(ipc->request(SwayMessage::kRunCommand, "[con_id=42] focus"), R"([{"success":true}])");
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->magic, "i3-ipc");
  EXPECT_EQ(seen->type, 0u);
  EXPECT_EQ(seen->payload, "[con_id=42] focus");
}

TEST(SwayIpcWire, AnEventBeforeTheReplyIsSkipped) {
  FakeSway sway({[&](int c) {
    readMessage(c);
    writeReply(c, 0x80000003u, R"({"change":"focus"})");
    writeReply(c, 4, R"({"type":"root"})");
  }});
  auto ipc = SwayIpc::connectTo(sway.path(), kShort);
  ASSERT_TRUE(ipc);
  EXPECT_EQ(ipc->request(SwayMessage::kGetTree), R"({"type":"root"})");
}

TEST(SwayIpcWire, AReplyThatIsNotTheAnswerGivesNothing) {
  struct Case {
    const char* what;
    uint32_t type;
    std::string magic;
  } cases[] = {
      {"another message's reply", 1, "i3-ipc"},
      {"another wire", 4, "i4-ipc"},
  };
  for (const auto& c : cases) {
    FakeSway sway({[&](int conn) {
      readMessage(conn);
      writeReply(conn, c.type, "{}", c.magic);
    }});
    auto ipc = SwayIpc::connectTo(sway.path(), kShort);
    ASSERT_TRUE(ipc);
    EXPECT_EQ(ipc->request(SwayMessage::kGetTree), std::nullopt) << c.what;
  }
}

TEST(SwayIpcWire, AStalledCompositorCostsATimeoutAndTheNextRequestStartsAfresh) {
  std::atomic<bool> release{false};
  FakeSway sway({[&](int c) {
                   readMessage(c);  // and never answers
                   while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                 },
                 [&](int c) {
                   readMessage(c);
                   writeReply(c, 7, R"({"major":1})");
                 }});
  auto ipc = SwayIpc::connectTo(sway.path(), kShort);
  ASSERT_TRUE(ipc);
  EXPECT_EQ(ipc->request(SwayMessage::kGetTree), std::nullopt);
  release = true;
  // A late answer on the old connection can never be taken for this one's.
  EXPECT_EQ(ipc->request(SwayMessage::kGetVersion), R"({"major":1})");
  EXPECT_EQ(sway.accepted(), 2);
}

TEST(SwayIpcWire, AQueryOnABrokenConnectionIsAskedOnceMoreOnANewOne) {
  FakeSway sway({[](int) {},  // closes at once
                 [](int c) {
                   readMessage(c);
                   writeReply(c, 4, R"({"type":"root"})");
                 }});
  auto ipc = SwayIpc::connectTo(sway.path(), kShort);
  ASSERT_TRUE(ipc);
  EXPECT_EQ(ipc->request(SwayMessage::kGetTree), R"({"type":"root"})");
}

TEST(SwayIpcWire, ACommandIsNeverSentTwice) {
  std::atomic<int> commands{0};
  FakeSway sway({[&](int c) {
                   if (readMessage(c)) ++commands;  // and closes without a reply
                 },
                 [&](int c) {
                   if (readMessage(c)) ++commands;
                   writeReply(c, 0, R"([{"success":true}])");
                 }});
  auto ipc = SwayIpc::connectTo(sway.path(), kShort);
  ASSERT_TRUE(ipc);
  EXPECT_FALSE(ipc->runCommand("[con_id=7] scratchpad show"));
  EXPECT_EQ(commands, 1);
  EXPECT_TRUE(ipc->runCommand("[con_id=7] scratchpad show"));
  EXPECT_EQ(commands, 2);
}

TEST(SwayIpcWire, ACommandSucceedsOnlyWhenEveryPartDid) {
  struct Case {
    const char* reply;
    bool done;
  } cases[] = {
      {R"([{"success":true},{"success":true}])", true},
      {R"([{"success":true},{"success":false,"error":"No matching node"}])", false},
      {R"([])", false},
      {R"({"success":true})", false},
      {R"(not json)", false},
  };
  for (const auto& c : cases) {
    FakeSway sway({[&](int conn) {
      readMessage(conn);
      writeReply(conn, 0, c.reply);
    }});
    auto ipc = SwayIpc::connectTo(sway.path(), kShort);
    ASSERT_TRUE(ipc);
    EXPECT_EQ(ipc->runCommand("[con_id=1] focus; [con_id=2] focus"), c.done) << c.reply;
  }
}

TEST(SwayIpcWire, NoCompositorNoConnection) {
  EXPECT_EQ(SwayIpc::connectTo("/nonexistent/sway-ipc.sock"), nullptr);
  EXPECT_EQ(SwayIpc::connectTo(""), nullptr);
  EXPECT_EQ(SwayIpc::connectTo(std::string(200, 'x')), nullptr);
  const char* saved = std::getenv("SWAYSOCK");
  const std::string restore = saved ? saved : "";
  unsetenv("SWAYSOCK");
  EXPECT_EQ(SwayIpc::connect(), nullptr);
  if (saved) setenv("SWAYSOCK", restore.c_str(), 1);
}

TEST(SwayIpcSession, AnswersQueriesFromSeveralThreadsEachWithItsOwnReply) {
  if (!std::getenv("SWAYSOCK")) GTEST_SKIP() << "no sway: run under scripts/wayland-session.sh";
  auto ipc = SwayIpc::connect();
  ASSERT_TRUE(ipc);
  std::atomic<int> trees{0}, versions{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        const bool tree = (t + i) % 2 == 0;
        const auto reply = ipc->request(tree ? SwayMessage::kGetTree : SwayMessage::kGetVersion);
        if (!reply) continue;
        const auto json = nlohmann::json::parse(*reply, nullptr, false);
        if (tree && json.value("type", "") == "root") ++trees;
        if (!tree && json.contains("major")) ++versions;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(trees, 50);
  EXPECT_EQ(versions, 50);
}

}  // namespace
}  // namespace mh::wayland
