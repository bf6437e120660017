// The real mac-helper over pipes while the user types into a real GTK entry:
// WORD and PREVWORD find the word at the caret, and REPLACEWORD replaces it;
// the entry's text is read back through AT-SPI.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/gtk_app_test_support.h"
#include "linux/x_connection.h"
#include "tests/support/helper_process.h"
#include "text/base64.h"
// X after gtest and the platform headers: its macros clash with theirs.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace mh::linux_backend {
namespace {

using atspi::testing::ChildApp;
using atspi::testing::read;
using atspi::testing::waitUntil;
using platform::AxElement;

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t semi; (semi = line.find(';', start)) != std::string::npos; start = semi + 1)
    fields.push_back(line.substr(start, semi - start));
  fields.push_back(line.substr(start));
  return fields;
}

// Keys as the user's keyboard sends them; capitals with Shift.
void userTypes(XConnection& x, const std::string& ascii) {
  x.with([&](Display* d) {
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    for (char c : ascii) {
      const bool upper = c >= 'A' && c <= 'Z';
      const KeySym keysym = c == ' ' ? XK_space : c == '\b' ? XK_BackSpace : KeySym(c | 0x20);
      const KeyCode code = XKeysymToKeycode(d, keysym);
      if (upper) XTestFakeKeyEvent(d, shift, True, CurrentTime);
      XTestFakeKeyEvent(d, code, True, CurrentTime);
      XTestFakeKeyEvent(d, code, False, CurrentTime);
      if (upper) XTestFakeKeyEvent(d, shift, False, CurrentTime);
    }
    XSync(d, False);
    return 0;
  });
}

TEST(MacHelperTyping, WordPrevWordAndReplaceWordOnARealEntry) {
  if (const std::string missing = atspi::testing::desktopMissing(); !missing.empty())
    GTEST_SKIP() << missing << ": run under scripts/desktop-session.sh";
  if (!atspi::testing::programInstalled("zenity")) GTEST_SKIP() << "zenity is not installed";
  atspi::AtspiAccessibility ax;
  if (!ax.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
  auto x = XConnection::open();
  ASSERT_TRUE(x->connected());

  ChildApp app({"zenity", "--entry", "--entry-text="});
  const AxElement appElement = ax.createApplication(app.pid());
  const auto focused = atspi::testing::waitForFocused(ax, appElement, "AXTextField");
  ASSERT_TRUE(focused) << "the zenity entry never showed a focused text field";
  const AxElement field = *focused;
  auto valueIs = [&](const std::string& expected) {
    std::optional<std::string> last;
    const bool reached =
        waitUntil([&] { return (last = read<std::string>(ax, field, "AXValue")) == expected; },
                  std::chrono::seconds(5));
    EXPECT_TRUE(reached) << "expected \"" << expected << "\", last \"" << last.value_or("?")
                         << "\"";
    return reached;
  };

  mh::testing::HelperProcess helper(mh::testing::binaryPath("mac-helper"));
  ASSERT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_EQ(helper.readLine(), "READY 1");
  const std::string pid = std::to_string(app.pid());
  auto ask = [&](const std::string& command) {
    helper.sendLine(command);
    return fieldsOf(helper.readLine().value_or(""));
  };

  userTypes(*x, "I saw teh");
  ASSERT_TRUE(valueIs("I saw teh"));
  // The word and the point just after its last character, where GTK draws it.
  const auto word = ask("WORD 1");
  ASSERT_EQ(word.size(), 7u);
  EXPECT_EQ(word[1], text::b64encode("teh"));
  EXPECT_EQ(word[4], "3");
  EXPECT_EQ(word[5], "Zenity");
  EXPECT_EQ(word[6], pid);
  const auto h = read<platform::Rect>(ax, field, "AXBoundsForRange", platform::Range{8, 1});
  ASSERT_TRUE(h);
  EXPECT_EQ(word[2], std::to_string(std::lround(h->x + h->width)));
  EXPECT_EQ(word[3], std::to_string(std::lround(h->y + h->height)));

  userTypes(*x, " ");
  ASSERT_TRUE(valueIs("I saw teh "));
  EXPECT_EQ(ask("WORD 2")[1], "");
  const auto prev = ask("PREVWORD 3");
  EXPECT_EQ(prev[1], text::b64encode("teh"));
  EXPECT_EQ(prev[2], "") << "PREVWORD computes no point";

  userTypes(*x, "\b");
  ASSERT_TRUE(valueIs("I saw teh"));
  EXPECT_EQ(ask("REPLACEWORD 3 " + text::b64encode("the") + " " + pid + " 4"),
            (std::vector<std::string>{"OK:4", "1"}));
  valueIs("I saw the");
  // The caret stays after the replacement: typing goes on from there.
  userTypes(*x, "m");
  valueIs("I saw them");

  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
}

}  // namespace
}  // namespace mh::linux_backend
