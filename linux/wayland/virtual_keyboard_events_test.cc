// Keys and text through the virtual keyboard: the keymap rule compiled by
// xkbcommon, and under sway a Wayland GTK editor whose text and selection
// are read back over the accessibility bus, and a terminal whose shell
// writes what it was given to a file.
#include "linux/wayland/virtual_keyboard_events.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "events/event_tag.h"
#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/gtk_app_test_support.h"
#include "linux/wayland/typing_keymap.h"
#include "text/unicode.h"

namespace mh::wayland {
namespace {

using atspi::testing::ChildApp;
using atspi::testing::read;
using atspi::testing::waitUntil;
using platform::kFlagCommand;
using platform::kFlagShift;

struct KeymapDeleter {
  void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
  void operator()(xkb_state* s) const { xkb_state_unref(s); }
  void operator()(xkb_context* c) const { xkb_context_unref(c); }
};

// Compiled as a client compiles it, without include paths.
std::unique_ptr<xkb_keymap, KeymapDeleter> compile(const std::string& text) {
  std::unique_ptr<xkb_context, KeymapDeleter> context(
      xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES));
  return std::unique_ptr<xkb_keymap, KeymapDeleter>(xkb_keymap_new_from_string(
      context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// Distinct CJK ideographs, none a base key's.
std::vector<Keysym> ideographs(size_t count, char32_t from = 0x4E00) {
  std::vector<Keysym> keysyms;
  for (size_t i = 0; i < count; ++i) keysyms.push_back(0x1000000 + from + static_cast<Keysym>(i));
  return keysyms;
}

size_t spareCapacity() {
  const TypingKeymap keymap;
  const std::vector<Keysym> many = ideographs(400);
  return keymap.fittingPrefix(many);
}

TEST(VirtualKeyboardKeymap, EveryKeysymTypesFromItsKeyWhateverTheModifiers) {
  const std::vector<Keysym> text = {'a',
                                    'A',
                                    ' ',
                                    XKB_KEY_Tab,
                                    0xE9 /* é */,
                                    0x10003A9 /* Ω */,
                                    0x1000416 /* Ж */,
                                    0x10065E5 /* 日 */,
                                    0x101F600 /* 😀 */,
                                    0x1000301 /* combining acute */,
                                    0x10005D0 /* א */,
                                    '!',
                                    XKB_KEY_Control_L};
  TypingKeymap keymap;
  bool changed = false;
  ASSERT_TRUE(keymap.bind(text, &changed));
  EXPECT_TRUE(changed);
  const auto compiled = compile(keymap.text());
  ASSERT_TRUE(compiled) << keymap.text();
  std::unique_ptr<xkb_state, KeymapDeleter> state(xkb_state_new(compiled.get()));
  const xkb_mod_mask_t shift = 1u << xkb_keymap_mod_get_index(compiled.get(), XKB_MOD_NAME_SHIFT);
  std::set<uint32_t> codes;
  for (Keysym keysym : text) {
    const auto code = keymap.codeFor(keysym);
    ASSERT_TRUE(code) << std::hex << keysym;
    codes.insert(*code);
    EXPECT_GE(*code, TypingKeymap::kMinCode);
    EXPECT_LE(*code, TypingKeymap::kMaxCode);
    xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), *code), keysym) << std::hex << keysym;
    // A spare key has a single level: no modifier state changes it.
    if (keysym != 'a' && keysym != XKB_KEY_Tab) {
      xkb_state_update_mask(state.get(), shift, 0, 0, 0, 0, 0);
      EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), *code), keysym) << std::hex << keysym;
    }
  }
  EXPECT_EQ(codes.size(), text.size());
  // Shortcuts meet a US keyboard: Shift makes the letter's capital.
  xkb_state_update_mask(state.get(), shift, 0, 0, 0, 0, 0);
  EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), *keymap.codeFor('a')), XKB_KEY_A);
}

TEST(VirtualKeyboardKeymap, ModifierKeysAndMasksAreTheKeymapsOwn) {
  const TypingKeymap keymap;
  const auto compiled = compile(keymap.text());
  ASSERT_TRUE(compiled) << keymap.text();
  const struct {
    Keysym keysym;
    const char* modifier;
  } cases[] = {{XKB_KEY_Shift_L, XKB_MOD_NAME_SHIFT},
               {XKB_KEY_Control_L, XKB_MOD_NAME_CTRL},
               {XKB_KEY_Alt_L, XKB_MOD_NAME_ALT},
               {XKB_KEY_Super_L, XKB_MOD_NAME_LOGO}};
  for (const auto& c : cases) {
    const uint32_t mask = 1u << xkb_keymap_mod_get_index(compiled.get(), c.modifier);
    EXPECT_EQ(TypingKeymap::modifierMask(c.keysym), mask) << c.modifier;
    // Its key sets the same modifier, for whoever tracks keys instead.
    std::unique_ptr<xkb_state, KeymapDeleter> state(xkb_state_new(compiled.get()));
    xkb_state_update_key(state.get(), *keymap.codeFor(c.keysym), XKB_KEY_DOWN);
    EXPECT_EQ(xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED), mask) << c.modifier;
  }
  EXPECT_EQ(TypingKeymap::modifierMask('a'), 0u);
}

TEST(VirtualKeyboardKeymap, WhenSpareKeysRunOutTheKeysymTypedLongestAgoMakesWay) {
  const size_t capacity = spareCapacity();
  ASSERT_GT(capacity, 26u);  // more letters than the Latin alphabet's at once
  TypingKeymap keymap;
  bool changed = false;
  const std::vector<Keysym> first = ideographs(1);
  const std::vector<Keysym> rest = ideographs(capacity - 1, 0x4E01);
  ASSERT_TRUE(keymap.bind(first, &changed));
  ASSERT_TRUE(keymap.bind(rest, &changed));
  const uint32_t oldestCode = *keymap.codeFor(first[0]);
  const uint32_t keptCode = *keymap.codeFor(rest[0]);

  ASSERT_TRUE(keymap.bind(rest, &changed));
  EXPECT_FALSE(changed) << "every keysym already had its key";

  const std::vector<Keysym> fresh = {0x101F600};
  ASSERT_TRUE(keymap.bind(fresh, &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(keymap.codeFor(0x101F600), oldestCode);
  EXPECT_FALSE(keymap.codeFor(first[0]));
  EXPECT_EQ(keymap.codeFor(rest[0]), keptCode) << "a bound keysym keeps its key";
  EXPECT_TRUE(compile(keymap.text()));
}

TEST(VirtualKeyboardKeymap, TextLongerThanTheSpareKeysGoesInRuns) {
  const size_t capacity = spareCapacity();
  TypingKeymap keymap;
  std::vector<Keysym> text = ideographs(capacity + 5);
  // Base keys and repeats take no spare key.
  text.insert(text.begin() + 3, {'a', ' ', 0x1004E00});
  EXPECT_EQ(keymap.fittingPrefix(text), capacity + 3);
  bool changed = false;
  EXPECT_FALSE(keymap.bind(text, &changed));
  EXPECT_FALSE(changed);
  EXPECT_FALSE(keymap.codeFor(0x1004E00)) << "a refused text binds nothing";
}

// ---- under sway ----

bool underWayland() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return display && *display;
}

std::u16string utf16(const std::string& s) { return text::toUtf16(s); }

// The app id of the window sway gives the keyboard focus, asked of sway.
std::optional<std::string> swayFocusedAppId() {
  FILE* pipe = popen("swaymsg -r -t get_tree", "r");
  if (!pipe) return std::nullopt;
  std::string reply;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) reply.append(buffer, n);
  pclose(pipe);
  std::vector<nlohmann::json> nodes{nlohmann::json::parse(reply, nullptr, false)};
  while (!nodes.empty()) {
    const nlohmann::json node = std::move(nodes.back());
    nodes.pop_back();
    if (!node.is_object()) continue;
    if (node.value("focused", false) && node.contains("app_id") && node["app_id"].is_string())
      return node["app_id"].get<std::string>();
    for (const char* children : {"nodes", "floating_nodes"})
      if (node.contains(children) && node[children].is_array())
        for (const auto& child : node[children]) nodes.push_back(child);
  }
  return std::nullopt;
}

class VirtualKeyboardEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!underWayland()) GTEST_SKIP() << "no WAYLAND_DISPLAY: run under scripts/wayland-session.sh";
    events_ = VirtualKeyboardEvents::create([this] { return appId_; });
    ASSERT_TRUE(events_) << "sway offers a virtual keyboard manager and a seat";
    source_ = events_->createCombinedSessionSource();
    ASSERT_TRUE(source_);
    source_->userData = events::syntheticEventMarker;
  }

  void post(uint16_t keyCode, uint64_t flags = 0) {
    auto down = events_->createKeyboardEvent(source_.get(), keyCode, true);
    ASSERT_TRUE(down);
    down->flags = flags;
    events_->postToHidTap(*down);
    auto up = events_->createKeyboardEvent(source_.get(), keyCode, false);
    up->flags = flags;
    events_->postToHidTap(*up);
  }

  void type(const std::string& text) {
    auto down = events_->createKeyboardEvent(source_.get(), 0, true);
    ASSERT_TRUE(down);
    down->unicode = utf16(text);
    events_->postToHidTap(*down);
  }

  std::optional<std::string> appId_;
  std::unique_ptr<VirtualKeyboardEvents> events_;
  std::shared_ptr<platform::EventSource> source_;
};

TEST_F(VirtualKeyboardEventsTest, EventsCarryTheirSourceAndTheStateReadsIdle) {
  const auto down = events_->createKeyboardEvent(source_.get(), 36, true);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->type, platform::kEventKeyDown);
  EXPECT_EQ(down->keyCode, 36);
  EXPECT_TRUE(events::isSyntheticEvent(*down));
  const auto up = events_->createKeyboardEvent(nullptr, 36, false);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->type, platform::kEventKeyUp);
  EXPECT_FALSE(events::isSyntheticEvent(*up));
  EXPECT_EQ(events_->createListenOnlyTap(~uint64_t{0}, [](auto, const auto&) {}), nullptr);
  EXPECT_FALSE(events_->buttonState(0));
  EXPECT_EQ(events_->flagsState(), 0u);
  EXPECT_FALSE(events_->currentMouseLocation());
}

// mousepad as a Wayland client, its text view focused on the accessibility bus.
class VirtualKeyboardEditorTest : public VirtualKeyboardEventsTest {
 protected:
  void SetUp() override {
    VirtualKeyboardEventsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!atspi::testing::programInstalled("mousepad")) GTEST_SKIP() << "mousepad is not installed";
    if (!ax_.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
    app_ =
        std::make_unique<ChildApp>(std::vector<std::string>{"mousepad", "--disable-server"}, true);
    ASSERT_GT(app_->pid(), 0);
    const auto view =
        atspi::testing::waitForFocused(ax_, ax_.createApplication(app_->pid()), "AXTextArea");
    ASSERT_TRUE(view) << "mousepad never showed a focused text view";
    view_ = *view;
  }

  std::optional<std::string> text() { return read<std::string>(ax_, view_, "AXValue"); }
  // Whether the editor comes to show the text; on failure the test shows
  // what it did show.
  ::testing::AssertionResult shows(const std::string& expected) {
    if (waitUntil([&] { return text() == expected; }, std::chrono::seconds(5)))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the editor shows \"" << text().value_or("(nothing)")
                                         << "\", not \"" << expected << "\"";
  }

  atspi::AtspiAccessibility ax_;
  std::unique_ptr<ChildApp> app_;
  platform::AxElement view_;
};

TEST_F(VirtualKeyboardEditorTest, TextOfAnyScriptArrivesAsTyped) {
  // Each string needs keysyms the keymap lacked: the editor takes each new
  // keymap before the keys that follow it.
  const std::vector<std::string> texts = {
      "Hello, World! ~ 42 ", "café Grüße ",           "Ωμέγα Привет ", "日本語 한국어 עברית ",
      "e\u0301 n\u0303 ",    "\U0001F600\U0001F44D ", "AB\tc",
  };
  std::string expected;
  for (const std::string& t : texts) {
    type(t);
    expected += t;
    ASSERT_TRUE(shows(expected)) << "after typing \"" << t << "\"";
  }
}

TEST_F(VirtualKeyboardEditorTest, TextWithMoreCharactersThanSpareKeysArrivesWhole) {
  std::u16string units;
  for (char16_t c = 0x4E00; c < 0x4E00 + spareCapacity() + 40; ++c) units += c;
  const std::string text = text::toUtf8(units);
  type(text);
  EXPECT_TRUE(shows(text));
}

TEST_F(VirtualKeyboardEditorTest, ShortcutsSelectDeleteCopyAndPaste) {
  constexpr uint16_t kA = 0, kC = 8, kV = 9, kBackSpace = 51, kRight = 124, kLeft = 123;
  type("abc def");
  ASSERT_TRUE(shows("abc def"));
  for (int i = 0; i < 3; ++i) post(kLeft, kFlagShift);
  EXPECT_TRUE(waitUntil(
      [&] {
        return read<platform::Range>(ax_, view_, "AXSelectedTextRange") == platform::Range{4, 3};
      },
      std::chrono::seconds(5)))
      << "Shift-Left selects \"def\"";
  post(kC, kFlagCommand);
  post(kRight);
  post(kV, kFlagCommand);
  EXPECT_TRUE(shows("abc defdef")) << "Command-C and Command-V copy and paste";
  post(kBackSpace);
  EXPECT_TRUE(shows("abc defde"));
  post(kA, kFlagCommand);
  type("x");
  EXPECT_TRUE(shows("x")) << "Command-A selects all";
  // No modifier stays held after a stroke: plain keys type plain text.
  type("y");
  EXPECT_TRUE(shows("xy"));
}

// foot running a shell: what the shell was handed, it writes to a file.
class VirtualKeyboardTerminalTest : public VirtualKeyboardEventsTest {
 protected:
  void SetUp() override {
    VirtualKeyboardEventsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The shell may only be typed into once foot has the keyboard focus,
    // which only sway's tree tells.
    if (!std::getenv("SWAYSOCK"))
      GTEST_SKIP() << "no sway: foot's keyboard focus is read through swaymsg";
    for (const char* program : {"foot", "wl-copy"})
      if (!atspi::testing::programInstalled(program))
        GTEST_SKIP() << program << " is not installed";
    char dir[] = "/tmp/mh-vk-terminal-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    dir_ = dir;
    out_ = dir_ / "out";
    // The shell says when it reads keys, by a file of its own.
    const std::string script = "cd " + dir_.string() + " && touch ready && exec sh -i";
    app_ = std::make_unique<ChildApp>(std::vector<std::string>{"foot", "sh", "-c", script}, true);
    ASSERT_GT(app_->pid(), 0);
    ASSERT_TRUE(waitUntil([&] {
      return std::filesystem::exists(dir_ / "ready") && swayFocusedAppId() == "foot";
    })) << "foot never started its shell with the keyboard focus";
    appId_ = "foot";
  }
  void TearDown() override {
    app_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::optional<std::string> written() {
    std::ifstream in(out_);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_, out_;
  std::unique_ptr<ChildApp> app_;
};

TEST_F(VirtualKeyboardTerminalTest, PasteIsTheTerminalsChordAndShiftLeftTakesACharacterBack) {
  constexpr uint16_t kV = 9, kLeft = 123, kReturn = 36;
  ASSERT_EQ(std::system("printf 'echo pasted' | wl-copy"), 0);
  type("echo abx");
  post(kLeft, kFlagShift);
  type("c > out\n");
  post(kReturn);
  ASSERT_TRUE(waitUntil([&] { return written() == "abc\n"; }, std::chrono::seconds(5)))
      << "the shell wrote " << written().value_or("nothing");

  post(kV, kFlagCommand);
  type(" >> out");
  post(kReturn);
  EXPECT_TRUE(waitUntil([&] { return written() == "abc\npasted\n"; }, std::chrono::seconds(5)))
      << "the shell wrote " << written().value_or("nothing");
}

TEST_F(VirtualKeyboardTerminalTest, NoChordIsSentWhereTheTerminalHasNone) {
  constexpr uint16_t kV = 9, kBackSpace = 51, kReturn = 36;
  ASSERT_EQ(std::system("printf 'rm -f out; echo wrong' | wl-copy"), 0);
  appId_ = "xterm";  // a terminal with no clipboard key
  // A Control-V would make the line take the BackSpace literally.
  type("echo rightx");
  post(kV, kFlagCommand);
  post(kBackSpace);
  type(" > out");
  post(kReturn);
  EXPECT_TRUE(waitUntil([&] { return written() == "right\n"; }, std::chrono::seconds(5)))
      << "the shell wrote " << written().value_or("nothing");
}

}  // namespace
}  // namespace mh::wayland
