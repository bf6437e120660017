// The host, the helper and the user together, each through its real channel:
// mac-helper-sim runs a scenario in virtual time, the test talks to it as a
// host through the client library and acts as the user over the control
// socket. A failing assertion shows the desktop as the simulator prints it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "client/control_client.h"
#include "client/host_client.h"
#include "tests/support/helper_process.h"

namespace mh::testing {

class EndToEndTest : public ::testing::Test {
 protected:
  static constexpr std::chrono::milliseconds kWait{10000};

  // Starts the simulator on tests/scenarios/NAME; a test failure when it
  // does not come up with both channels.
  void start(const std::string& scenario) {
    static std::atomic<int> serial{0};
    socket_ = "/tmp/mh-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".sock";
    host_ = std::make_unique<client::HostClient>(
        client::HostClient::simulator(MH_BINARY_DIR, sourcePath("tests/scenarios/" + scenario),
                                      {"--virtual-time", "--control", socket_}));
    ASSERT_TRUE(host_->running()) << host_->startError();
    const auto startup = host_->readStartup(kWait);
    ASSERT_TRUE(startup) << host_->process().takeStderr();
    ASSERT_TRUE(control_.connect(socket_, kWait)) << socket_;
  }

  ~EndToEndTest() override {
    control_.close();
    if (host_) host_->closeAndWait(kWait);
    if (!socket_.empty()) ::unlink(socket_.c_str());
  }

  // The host's answer to a request; a test failure when none comes.
  client::Answer ask(const client::Request& request) {
    auto answer = host_->call(request, kWait);
    EXPECT_TRUE(answer) << request.verb << " got no answer\n" << describe();
    return answer.value_or(client::Answer{});
  }

  // The user's (or the desktop's) action; a test failure when refused.
  nlohmann::json act(const nlohmann::json& message) {
    const auto reply = control_.call(message, kWait);
    EXPECT_TRUE(reply.ok) << message.dump() << ": " << reply.error;
    return reply.body;
  }

  nlohmann::json state() { return act({{"op", "state"}}); }

  // The focused text element of an application: its text and selection.
  nlohmann::json focusedText(int pid) {
    const nlohmann::json all = state();
    for (const auto& t : all["texts"])
      if (t["pid"] == pid && t["focused"] == true) return t;
    ADD_FAILURE() << "no focused text in " << pid << "\n" << describe();
    return nullptr;
  }

  std::string describe() {
    const auto reply = control_.call({{"op", "describe"}}, kWait);
    return reply.ok ? reply.body["text"].get<std::string>() : "(no desktop: " + reply.error + ")";
  }

  client::HostClient& host() { return *host_; }
  client::ControlClient& control() { return control_; }
  const std::string& socketPath() const { return socket_; }

 private:
  std::string socket_;
  std::unique_ptr<client::HostClient> host_;
  client::ControlClient control_;
};

}  // namespace mh::testing
