// The real mac-helper over pipes on the real X server: start-up lines, FG
// and FGEXTERNAL naming the window in front, and life without a server.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/clipboard_manager_test_support.h"
#include "linux/private_x_server.h"
#include "linux/x11_clipboard.h"
#include "linux/x11_clipboard_owner.h"
#include "linux/x11_test_desktop.h"
#include "linux/xtest_events.h"
#include "tests/support/helper_process.h"
#include "text/base64.h"

namespace mh::linux_backend {
namespace {

using mh::testing::binaryPath;
using mh::testing::HelperProcess;
using Lines = std::vector<std::string>;

// The helper is ready to read text when the accessibility bus answers, as it
// does in a desktop session.
std::string readyLine() {
  static const bool trusted = atspi::AtspiAccessibility().isProcessTrusted();
  return trusted ? "READY 1" : "READY 0";
}

Lines runHelper(const Lines& commands) {
  HelperProcess helper(binaryPath("mac-helper"));
  for (const auto& command : commands) helper.sendLine(command);
  helper.sendLine("EXIT");
  Lines lines = helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
  return lines;
}

std::string joined(const std::vector<long>& numbers) {
  std::string text;
  for (long n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

class MacHelperOnX11Test : public testing::X11DesktopTest {};

TEST_F(MacHelperOnX11Test, FgNamesTheFrontApplicationPastDocksAndOwnerlessWindows) {
  const pid_t editor = spawnOwner(), viewer = spawnOwner(), panel = spawnOwner();
  const Window back = createWindow({.pid = viewer, .wmClass = "Viewer", .x = 300, .y = 250});
  const Window front = createWindow(
      {.pid = editor, .wmClass = "Editor", .x = 80, .y = 90, .width = 500, .height = 400});
  const Window ownerless = createWindow({.instance = "ownerless", .x = 100, .y = 100});
  createWindow({.pid = panel,
                .type = "_NET_WM_WINDOW_TYPE_DOCK",
                .x = 0,
                .y = 0,
                .width = 1000,
                .height = 300});
  activateAndWait(back);
  activateAndWait(front);
  activateAndWait(ownerless);

  const std::string e = std::to_string(editor), v = std::to_string(viewer);
  EXPECT_EQ(
      runHelper({"FG 1", "FGEXTERNAL 0 2", "FGEXTERNAL " + e + " 3"}),
      (Lines{"PERMS im=granted", readyLine(), "OK:1;" + e + ";Editor;" + joined(serverFrame(front)),
             "F:2;" + e + ";Editor", "F:3;" + v + ";Viewer"}));
}

TEST(MacHelperWithoutDisplay, ReportsBothMissingAndAnswersEveryCommandEmpty) {
  // env clears DISPLAY for the helper alone.
  HelperProcess helper("/usr/bin/env", {"-u", "DISPLAY", binaryPath("mac-helper")});
  EXPECT_EQ(helper.readLine(), "PERMS im=denied");
  EXPECT_EQ(helper.readLine(), "PERMS im-after-request=denied");
  EXPECT_EQ(helper.readLine(), "READY 0");
  const std::pair<const char*, const char*> exchanges[] = {
      {"GET 1", "OK:1;;;;0;;0"},
      {"PEEK 2", "OK:2;;;;0;;0"},
      {"GETPIN 3", "OK:3;;;;0;;0"},
      {"RECT 0 3 YWJj 4", "RC:4;;0"},
      {"WORD 5", "W:5;;;;0;;0"},
      {"PREVWORD 6", "W:6;;;;0;;0"},
      {"FG 7", "OK:7;0;;"},
      {"FGEXTERNAL 0 8", "F:8;0;"},
      {"SETSEL YWJj 1 9", "OK:9;0"},
      {"REPLACEWORD 3 YWJj eHl6 10", "OK:10;0"},
      {"PASTEPID 1 11", "OK:11;activation-failed"},
  };
  // One at a time, so no poll is superseded by the next command.
  for (const auto& [command, answer] : exchanges) {
    helper.sendLine(command);
    EXPECT_EQ(helper.readLine(std::chrono::seconds(20)), answer) << command;
  }
  helper.sendLine("EXIT");
  EXPECT_EQ(helper.readAll(), Lines{});
  EXPECT_EQ(helper.waitExit(), 0);
}

TEST_F(MacHelperOnX11Test, PastePidBringsItsTargetToTheFront) {
  const pid_t target = spawnOwner(), other = spawnOwner();
  const Window behind = createWindow({.pid = target, .wmClass = "Target", .x = 60});
  const Window front = createWindow({.pid = other, .wmClass = "Other", .x = 400});
  activateAndWait(behind);
  activateAndWait(front);
  const std::string t = std::to_string(target);
  EXPECT_EQ(runHelper({"PASTEPID " + t + " 1", "FG 2"}),
            (Lines{"PERMS im=granted", readyLine(), "OK:1;dispatched",
                   "OK:2;" + t + ";Target;" + joined(serverFrame(behind))}));
  EXPECT_EQ(active(), behind);
}

// After the helper has typed into a window, the user clicks another window
// and back: the window manager must see the focus come back, or the next
// activation fails.
TEST_F(MacHelperOnX11Test, PastePidKeepsPastingWhileTheUserSwitchesWindows) {
  atspi::AtspiAccessibility ax;
  if (!ax.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
  const auto entry = spawn({"zenity", "--entry", "--entry-text="});
  const auto other = spawn({"xterm", "-geometry", "40x10+900+700", "-e", "sleep", "600"});
  if (!entry || !other) GTEST_SKIP() << "zenity or xterm is missing";
  const auto entryWindow = waitForWindowOf(*entry), otherWindow = waitForWindowOf(*other);
  ASSERT_TRUE(entryWindow && otherWindow) << "zenity or xterm showed no window";
  activateAndWait(*entryWindow);
  const auto field =
      atspi::testing::waitForFocused(ax, ax.createApplication(*entry), "AXTextField");
  ASSERT_TRUE(field) << "the zenity entry never showed a focused text field";

  X11Clipboard clipboard;
  ASSERT_TRUE(clipboard.writeItems({{{platform::kPasteboardTypeString, "ab"}}}));
  HelperProcess helper(binaryPath("mac-helper"));
  ASSERT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_TRUE(helper.readLine());  // READY
  std::string expected;
  for (int round = 1; round <= 3; ++round) {
    helper.sendLine("PASTEPID " + std::to_string(*entry) + " " + std::to_string(round));
    ASSERT_EQ(helper.readLine(), "OK:" + std::to_string(round) + ";dispatched");
    expected += "ab";
    std::optional<std::string> value;
    ASSERT_TRUE(atspi::testing::waitUntil([&] {
      return (value = atspi::testing::read<std::string>(ax, *field, "AXValue")) == expected;
    })) << "round "
        << round << ": the entry holds \"" << value.value_or("?") << "\"";
    userClick(*otherWindow);
    ASSERT_TRUE(waitFor([&] { return active() == otherWindow; }))
        << "round " << round << ": the click did not activate xterm";
    userClick(*entryWindow);
    ASSERT_TRUE(waitFor([&] { return active() == entryWindow; }))
        << "round " << round << ": the click back left no active window";
  }
  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
}

// xterm takes Control-C as an interrupt: GET must read its selection
// without a key, where X offers it (PRIMARY), and leave the clipboard alone.
TEST_F(MacHelperOnX11Test, GetReadsATerminalsSelectionWithoutAKey) {
  const auto xterm =
      spawn({"xterm", "-geometry", "60x10+70+80", "-e", "sh", "-c", "echo hello world; sleep 600"});
  if (!xterm) GTEST_SKIP() << "xterm is missing";
  const auto window = waitForWindowOf(*xterm);
  ASSERT_TRUE(window) << "xterm showed no window";
  activateAndWait(*window);
  X11Clipboard clipboard;
  ASSERT_TRUE(clipboard.writeItems({{{platform::kPasteboardTypeString, "the host's"}}}));
  // The user double-clicks "hello" (the first word of the first row).
  bool offered = false;
  for (int attempt = 0; attempt < 10 && !offered; ++attempt) {
    userClick(*window, std::pair{12, 8}, 2);
    offered = testing::waitUntil([&] { return clipboard.selectionOfferedBy(*xterm) == "hello"; },
                                 std::chrono::seconds(1));
  }
  ASSERT_TRUE(offered) << "xterm never offered its selection";

  HelperProcess helper(binaryPath("mac-helper"));
  ASSERT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_TRUE(helper.readLine());  // READY
  helper.sendLine("GET 1");
  EXPECT_EQ(helper.readLine(std::chrono::seconds(10)),
            "OK:1;" + text::b64encode("hello") + ";;;1;XTerm;" + std::to_string(*xterm) + ";0");
  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
  // An interrupt would have ended the shell, and xterm with it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(waitpid(*xterm, nullptr, WNOHANG), 0) << "xterm ended";
  EXPECT_EQ(clipboard.plainText(), "the host's");
}

// A VTE terminal pastes on Control-Shift-V (Control-V would make the shell
// take the next key literally), and its line is edited with BackSpace, not
// over a selection: REPLACEWORD typed the new word after the old one.
TEST_F(MacHelperOnX11Test, ReplaceWordAndPastePidInATerminal) {
  atspi::AtspiAccessibility ax;
  if (!ax.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
  const auto sakura = spawn({"sakura", "-c", "60", "-r", "10", "-x", "cat"});
  if (!sakura) GTEST_SKIP() << "sakura (a VTE terminal) is missing";
  const auto window = waitForWindowOf(*sakura);
  ASSERT_TRUE(window) << "sakura showed no window";
  activateAndWait(*window);
  const platform::AxElement app = ax.createApplication(*sakura);
  std::optional<platform::AxElement> terminal;
  ASSERT_TRUE(atspi::testing::waitUntil([&] {
    terminal = atspi::testing::read<platform::AxElement>(ax, app, "AXFocusedUIElement");
    return terminal && atspi::testing::read<std::string>(ax, *terminal, "AXValue");
  })) << "sakura showed no focused terminal text";

  X11Clipboard clipboard;
  ASSERT_TRUE(clipboard.writeItems({{{platform::kPasteboardTypeString, " pasted words"}}}));
  HelperProcess helper(binaryPath("mac-helper"));
  ASSERT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_TRUE(helper.readLine());  // READY
  std::optional<std::string> shown;
  auto shows = [&](const std::string& line) {
    const bool found = atspi::testing::waitUntil([&] {
      shown = atspi::testing::read<std::string>(ax, *terminal, "AXValue");
      return shown && shown->starts_with(line + "\n");
    });
    EXPECT_TRUE(found) << "the terminal shows \"" << shown.value_or("?") << "\"";
    return found;
  };
  userType("teh");
  ASSERT_TRUE(shows("teh"));
  helper.sendLine("REPLACEWORD 3 " + text::b64encode("the") + " " + std::to_string(*sakura) + " 1");
  EXPECT_EQ(helper.readLine(), "OK:1;1");
  shows("the");
  helper.sendLine("PASTEPID " + std::to_string(*sakura) + " 2");
  EXPECT_EQ(helper.readLine(), "OK:2;dispatched");
  shows("the pasted words");
  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
}

// xterm in front, running a program that reads one line and writes it to a
// file: what the program reads is what the terminal really took.
class XtermLineTest : public MacHelperOnX11Test {
 protected:
  void SetUp() override {
    MacHelperOnX11Test::SetUp();
    if (IsSkipped()) return;
    std::filesystem::remove(out_);
    xterm_ = spawn({"xterm", "-geometry", "60x10+70+80", "-e", "sh", "-c",
                    "IFS= read -r line; printf %s \"$line\" > \"$0\"; sleep 600", out_.string()});
    if (!xterm_) GTEST_SKIP() << "xterm is missing";
    const auto window = waitForWindowOf(*xterm_);
    ASSERT_TRUE(window) << "xterm showed no window";
    activateAndWait(*window);
  }
  void TearDown() override {
    std::filesystem::remove(out_);
    MacHelperOnX11Test::TearDown();
  }

  // Ends the line, then waits for what the program read.
  std::string lineRead() {
    userType("\n");
    std::string line;
    EXPECT_TRUE(testing::waitUntil([&] {
      std::ifstream file(out_);
      line.assign(std::istreambuf_iterator<char>(file), {});
      return !line.empty();
    })) << "the program read no line";
    return line;
  }

  const std::filesystem::path out_ =
      std::filesystem::temp_directory_path() / ("mh-xterm-line-" + std::to_string(getpid()));
  std::optional<pid_t> xterm_;
};

// xterm has no accessibility: its line is edited by the program that reads
// it. REPLACEWORD takes the word back with BackSpace and types the new one,
// and the program reads the corrected line.
TEST_F(XtermLineTest, ReplaceWordCorrectsTheLineItsProgramReads) {
  HelperProcess helper(binaryPath("mac-helper"));
  ASSERT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_TRUE(helper.readLine());  // READY
  userType("fix teh");
  helper.sendLine("REPLACEWORD 3 " + text::b64encode("the") + " " + std::to_string(*xterm_) + " 1");
  EXPECT_EQ(helper.readLine(), "OK:1;1");
  EXPECT_EQ(lineRead(), "fix the");
  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
}

// xterm pastes only PRIMARY (Shift-Insert). PASTEPID pastes the clipboard
// there through PRIMARY, and PRIMARY then offers the user's selection again.
TEST_F(XtermLineTest, PastePidPastesTheClipboardAndKeepsTheUsersSelection) {
  // The user's selection, in another program.
  const auto selection = ClipboardOwner::open(nullptr, "PRIMARY");
  ASSERT_TRUE(selection);
  const Atom utf8 = x_->with([](Display* d) { return XInternAtom(d, "UTF8_STRING", False); });
  ASSERT_TRUE(selection->own(std::make_shared<const ClipboardContent>(
                                 ClipboardContent{{utf8, utf8, 8, "the user's selection"}}),
                             CurrentTime));
  X11Clipboard clipboard;
  ASSERT_TRUE(clipboard.writeItems({{{platform::kPasteboardTypeString, "pasted words"}}}));

  HelperProcess helper(binaryPath("mac-helper"));
  ASSERT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_TRUE(helper.readLine());  // READY
  helper.sendLine("PASTEPID " + std::to_string(*xterm_) + " 2");
  EXPECT_EQ(helper.readLine(std::chrono::seconds(10)), "OK:2;dispatched");
  EXPECT_EQ(clipboard.selectionOfferedBy(helper.pid()), "the user's selection");
  EXPECT_EQ(lineRead(), "pasted words");
  EXPECT_EQ(clipboard.plainText(), "pasted words");
  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
}

// GET reads through a copy only where nothing else can, puts every type of
// the host's clipboard back, and the desktop's clipboard manager keeps them
// once the helper has exited.
TEST_F(MacHelperOnX11Test, GetCopiesWhereNothingElseReadsAndTheClipboardOutlivesTheHelper) {
  const auto copier = spawn({binaryPath("linux/mh_copier_test_app"), "copied words"});
  ASSERT_TRUE(copier);
  const auto window = waitForWindowOf(*copier);
  ASSERT_TRUE(window) << "the copier showed no window";
  activateAndWait(*window);
  testing::ClipboardManager manager;
  ASSERT_TRUE(manager.connected());
  X11Clipboard clipboard;
  const std::vector<platform::PasteboardItem> host = {
      {{platform::kPasteboardTypeString, "the host's"}, {"text/html", "<b>the host's</b>"}}};
  ASSERT_TRUE(clipboard.writeItems(host));

  HelperProcess helper(binaryPath("mac-helper"));
  ASSERT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_TRUE(helper.readLine());  // READY
  helper.sendLine("GET 1");
  const auto answer = helper.readLine(std::chrono::seconds(10));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->rfind("OK:1;" + text::b64encode("copied words") + ";", 0), 0u) << *answer;
  EXPECT_EQ(clipboard.writerPid(), helper.pid()) << "the host's clipboard was not put back";
  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
  EXPECT_EQ(manager.saves(), 1);
  for (const auto& [type, bytes] : host[0])
    EXPECT_EQ(clipboard.dataForType(0, type), bytes) << type << " after the helper exited";
}

TEST_F(MacHelperOnX11Test, FgNamesARealApplication) {
  if (std::system("command -v xterm >/dev/null 2>&1") != 0) GTEST_SKIP() << "xterm is missing";
  const auto xterm = spawn({"xterm", "-geometry", "60x20+70+80", "-e", "sleep", "600"});
  ASSERT_TRUE(xterm.has_value());
  const auto window = waitForWindowOf(*xterm);
  ASSERT_TRUE(window.has_value()) << "xterm showed no window";
  activateAndWait(*window);
  const std::string x = std::to_string(*xterm);
  EXPECT_EQ(runHelper({"FG 1", "FGEXTERNAL 0 2"}),
            (Lines{"PERMS im=granted", readyLine(),
                   "OK:1;" + x + ";XTerm;" + joined(serverFrame(*window)), "F:2;" + x + ";XTerm"}));
}

TEST(MacHelperWithoutXTest, MakesNoKeysButStillListens) {
  testing::PrivateXServer server({"XTEST"});
  if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
  ASSERT_TRUE(server.answers()) << "Xvfb on " << server.display() << " does not answer";
  {
    XTestEvents events(XConnection::open(server.display().c_str()));
    EXPECT_EQ(events.createCombinedSessionSource(), nullptr);
    EXPECT_EQ(events.createKeyboardEvent(nullptr, 36, true), std::nullopt);
    EXPECT_TRUE(events.createListenOnlyTap(~uint64_t{0}, [](auto, const auto&) {}))
        << "the user's keys can be followed without XTest";
  }
  HelperProcess helper("/usr/bin/env", {"DISPLAY=" + server.display(), binaryPath("mac-helper")});
  ASSERT_EQ(helper.readLine(std::chrono::seconds(20)), "PERMS im=granted");
  EXPECT_EQ(helper.readLine(), readyLine());
  helper.sendLine("EXIT");
  EXPECT_EQ(helper.waitExit(), 0) << helper.stderrText();
}

TEST(MacHelperServerGone, KeepsServingWithNoWindowsOnceTheServerHasGone) {
  testing::PrivateXServer server;
  if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
  ASSERT_TRUE(server.answers()) << "Xvfb on " << server.display() << " does not answer";
  HelperProcess helper("/usr/bin/env", {"DISPLAY=" + server.display(), binaryPath("mac-helper")});
  ASSERT_EQ(helper.readLine(std::chrono::seconds(20)), "PERMS im=granted");
  EXPECT_EQ(helper.readLine(), readyLine());
  helper.sendLine("FG 1");
  EXPECT_EQ(helper.readLine(), "OK:1;0;;");
  server.stop();
  helper.sendLine("FG 2");
  EXPECT_EQ(helper.readLine(), "OK:2;0;;");
  helper.sendLine("FGEXTERNAL 0 3");
  EXPECT_EQ(helper.readLine(), "F:3;0;");
  helper.sendLine("EXIT");
  EXPECT_EQ(helper.waitExit(), 0) << helper.stderrText();
}

}  // namespace
}  // namespace mh::linux_backend
