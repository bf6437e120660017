#include "linux/wayland/data_control_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <sstream>

#include "linux/wayland/wayland_display.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

extern char** environ;

namespace mh::wayland::clipboard_testing {

namespace {

struct Finished {
  int status = -1;
  std::string out;
};

// Runs argv to its end, its output collected; stdin and stderr are empty.
std::optional<Finished> runTool(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return std::nullopt;
  }
  Finished finished;
  char buffer[65536];
  for (;;) {
    pollfd readable{out[0], POLLIN, 0};
    if (poll(&readable, 1, 20000) <= 0) break;  // a hung tool fails the test
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    finished.out.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  kill(pid, SIGKILL);  // no-op for a tool that has ended
  int status = 0;
  waitpid(pid, &status, 0);
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return finished;
}

}  // namespace

bool haveWlClipboard() {
  const auto listed = runTool({"wl-paste", "--version"});
  return listed && listed->status == 0;
}

std::optional<std::string> pasted(const std::string& mime) {
  auto result = runTool({"wl-paste", "--no-newline", "--type", mime});
  if (!result || result->status != 0) return std::nullopt;
  return std::move(result->out);
}

std::vector<std::string> pastedTypes() {
  const auto result = runTool({"wl-paste", "--list-types"});
  std::vector<std::string> types;
  if (!result || result->status != 0) return types;
  std::istringstream lines(result->out);
  for (std::string line; std::getline(lines, line);) types.push_back(line);
  return types;
}

CopyingTool::CopyingTool(const std::vector<std::string>& args, const std::string& input) {
  // A file, not a pipe: wl-copy takes it at its own pace, and a wl-copy that
  // fails early cannot leave the test writing into a pipe nobody reads.
  UniqueFd in(memfd_create("mh-wl-copy-input", MFD_CLOEXEC));
  if (in.get() < 0) return;
  for (size_t sent = 0; sent < input.size();) {
    const ssize_t put = write(in.get(), input.data() + sent, input.size() - sent);
    if (put <= 0) return;
    sent += static_cast<size_t>(put);
  }
  lseek(in.get(), 0, SEEK_SET);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.get(), 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> argv = {"wl-copy", "--foreground"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (auto& arg : argv) raw.push_back(arg.data());
  raw.push_back(nullptr);
  if (posix_spawnp(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

bool CopyingTool::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  pid_ = -1;
  return false;
}

void CopyingTool::stop() {
  if (!running()) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

namespace {

void onDataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
void onSelectionEvent(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  static_cast<RawDataControl*>(data)->onSelection(offer);
}
void onFinished(void*, zwlr_data_control_device_v1*) {}
void onPrimarySelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  if (offer) zwlr_data_control_offer_v1_destroy(offer);
}
void onSend(void* data, zwlr_data_control_source_v1*, const char*, int fd) {
  static_cast<RawDataControl*>(data)->hold(fd);
}
void onCancelled(void*, zwlr_data_control_source_v1*) {}

}  // namespace

RawDataControl::RawDataControl() : display_(WaylandDisplay::connect()) {
  static const zwlr_data_control_device_v1_listener listener = {
      .data_offer = &onDataOffer,
      .selection = &onSelectionEvent,
      .finished = &onFinished,
      .primary_selection = &onPrimarySelection};
  if (!display_) return;
  seat_ = static_cast<wl_seat*>(display_->bind(&wl_seat_interface, 1));
  manager_ = static_cast<zwlr_data_control_manager_v1*>(
      display_->bind(&zwlr_data_control_manager_v1_interface, 1));
  if (!seat_ || !manager_) return;
  device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
  zwlr_data_control_device_v1_add_listener(device_, &listener, this);
  display_->roundtrip();
}

RawDataControl::~RawDataControl() {
  if (!display_) return;
  for (void* source : sources_)
    zwlr_data_control_source_v1_destroy(static_cast<zwlr_data_control_source_v1*>(source));
  if (current_) zwlr_data_control_offer_v1_destroy(current_);
  if (device_) zwlr_data_control_device_v1_destroy(device_);
  if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
  display_->roundtrip();
}

void RawDataControl::onSelection(zwlr_data_control_offer_v1* offer) {
  if (current_) zwlr_data_control_offer_v1_destroy(current_);
  current_ = offer;
}

void RawDataControl::offerSilently(const std::string& mime) {
  static const zwlr_data_control_source_v1_listener listener = {.send = &onSend,
                                                                .cancelled = &onCancelled};
  auto* source = zwlr_data_control_manager_v1_create_data_source(manager_);
  zwlr_data_control_source_v1_add_listener(source, &listener, this);
  zwlr_data_control_source_v1_offer(source, mime.c_str());
  zwlr_data_control_device_v1_set_selection(device_, source);
  sources_.push_back(source);
  display_->roundtrip();
}

UniqueFd RawDataControl::receive(const std::string& mime) {
  display_->roundtrip();
  UniqueFd readEnd, writeEnd;
  if (!current_ || !makePipe(readEnd, writeEnd)) return {};
  zwlr_data_control_offer_v1_receive(current_, mime.c_str(), writeEnd.get());
  writeEnd.reset();
  display_->roundtrip();
  return readEnd;
}

}  // namespace mh::wayland::clipboard_testing
