#include "client/host_client.h"

#include <gtest/gtest.h>

namespace mh::client {
namespace {

constexpr std::chrono::milliseconds kWait{10000};

// A stand-in helper: start-up lines, then it reads three requests (copying
// them to stderr) and answers the last first, skips the second and ends.
HostClient::Launch scriptedHelper() {
  const char* script =
      "printf 'PERMS im=unknown\\nPERMS im-after-request=denied\\nREADY 0\\n'\n"
      "read a; read b; read c\n"
      "printf '%s\\n%s\\n%s\\n' \"$a\" \"$b\" \"$c\" >&2\n"
      "printf 'OK:3;;;;0;;0\\nnot an answer\\nOK:1;aGk=;1;2;1;Editor;501;1\\n'\n";
  return {"/bin/sh", {"-c", script}, true};
}

TEST(HostClientTest, PairsAnswersWithRequestsByIdWhateverTheirOrder) {
  HostClient host(scriptedHelper());
  const auto startup = host.readStartup(kWait);
  ASSERT_TRUE(startup);
  EXPECT_EQ(startup->inputMonitoring, "unknown");
  EXPECT_EQ(startup->afterRequest, "denied");
  EXPECT_FALSE(startup->accessibilityTrusted);
  EXPECT_EQ(startup->lines.size(), 3u);

  EXPECT_EQ(host.send(getRequest()), "1");
  EXPECT_EQ(host.send(peekRequest()), "2");
  EXPECT_EQ(host.send(setSelRequest("a b", "")), "3");

  const auto first = host.wait("1", kWait);  // arrives after the answer to 3
  ASSERT_TRUE(first);
  EXPECT_EQ(first->verb, "GET");
  EXPECT_EQ(first->get("text"), "hi");
  EXPECT_EQ(first->number("pid"), 501);
  EXPECT_FALSE(host.wait("2", kWait)) << "never answered: the output ends";
  const auto third = host.wait("3", kWait);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->verb, "SETSEL");
  EXPECT_EQ(host.takeStray(), std::vector<std::string>{"not an answer"});
  EXPECT_TRUE(host.takeUnclaimed().empty());

  EXPECT_EQ(host.waitExit(kWait), 0);
  EXPECT_EQ(host.process().takeStderr(), "GET 1\nPEEK 2\nSETSEL YSBi  3\n");
}

TEST(HostClientTest, AProgramThatCannotStartIsReported) {
  HostClient host({"/nonexistent/mac-helper", {}, true});
  EXPECT_FALSE(host.running());
  EXPECT_NE(host.startError().find("/nonexistent/mac-helper"), std::string::npos);
  EXPECT_FALSE(host.readStartup(kWait));
}

}  // namespace
}  // namespace mh::client
