#include "channel/output.h"

#include <gtest/gtest.h>

#include <mutex>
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

}  // namespace
}  // namespace mh::channel
