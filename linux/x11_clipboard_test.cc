// The clipboard over the CLIPBOARD selection: the pure rules, the empty
// clipboard without a display, and on the real X server two clipboards (as
// two processes would hold them), owners that misbehave, and a GTK entry
// that copies and pastes.
#include "linux/x11_clipboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "input/synthetic_keys.h"
#include "linux/atspi/atspi_accessibility.h"
#include "linux/clipboard_manager_test_support.h"
#include "linux/empty_pasteboard.h"
#include "linux/private_x_server.h"
#include "linux/x11_clipboard_data.h"
#include "linux/x11_clipboard_owner.h"
#include "linux/x11_test_desktop.h"
#include "linux/xtest_events.h"
// X after gtest and the platform headers: its macros clash with theirs.
#include <X11/Xatom.h>

namespace mh::linux_backend {
namespace {

using platform::kPasteboardTypeString;
using platform::PasteboardItem;

TEST(X11ClipboardData, MetaTargetsAreNoTypes) {
  const struct {
    const char* name;
    bool usable;
  } cases[] = {
      {"TARGETS", false},         {"MULTIPLE", false}, {"TIMESTAMP", false},
      {"SAVE_TARGETS", false},    {"DELETE", false},   {"INSERT_SELECTION", false},
      {"INSERT_PROPERTY", false}, {"", false},         {"UTF8_STRING", true},
      {"text/html", true},        {"targets", true},
  };
  for (const auto& c : cases) EXPECT_EQ(isUsableTargetName(c.name), c.usable) << c.name;
  EXPECT_FALSE(isUsableTargetName(std::string("a\0b", 3)));
}

TEST(X11ClipboardData, Utf8StringIsThePlainTextTypeBothWays) {
  EXPECT_EQ(typeNameForTarget("UTF8_STRING"), kPasteboardTypeString);
  EXPECT_EQ(targetNameForType(kPasteboardTypeString), "UTF8_STRING");
  for (const char* other : {"STRING", "text/plain;charset=utf-8", "image/png"}) {
    EXPECT_EQ(typeNameForTarget(other), other);
    EXPECT_EQ(targetNameForType(other), other);
  }
}

TEST(X11ClipboardData, Format16And32ItemsPackToUnitsAndBack) {
  const long longs[] = {0, 1, 0xFFFFFFFFL, 0x12345678L};
  const std::string packed32 =
      packPropertyItems(reinterpret_cast<const unsigned char*>(longs), 4, 32);
  ASSERT_EQ(packed32.size(), 16u);
  uint32_t third;
  std::memcpy(&third, packed32.data() + 8, 4);
  EXPECT_EQ(third, 0xFFFFFFFFu);
  EXPECT_EQ(unpackFormat32(packed32), std::vector<long>(std::begin(longs), std::end(longs)));

  const short shorts[] = {0, -1, 0x1234};
  const std::string packed16 =
      packPropertyItems(reinterpret_cast<const unsigned char*>(shorts), 3, 16);
  ASSERT_EQ(packed16.size(), 6u);
  EXPECT_EQ(unpackFormat16(packed16), std::vector<short>(std::begin(shorts), std::end(shorts)));

  const std::string bytes("a\0\xff", 3);
  EXPECT_EQ(packPropertyItems(reinterpret_cast<const unsigned char*>(bytes.data()), 3, 8), bytes);
  EXPECT_EQ(packPropertyItems(nullptr, 0, 32), "");

  EXPECT_TRUE(fitsFormat(8, 32));
  EXPECT_FALSE(fitsFormat(6, 32));
  EXPECT_TRUE(fitsFormat(6, 16));
  EXPECT_FALSE(fitsFormat(3, 16));
  EXPECT_TRUE(fitsFormat(3, 8));
}

TEST(X11ClipboardData, ChunksStayWithinTheRequestLimitAndWholeUnits) {
  EXPECT_EQ(chunkBytes(65535), 65532u);             // 256 KiB requests: a quarter
  EXPECT_EQ(chunkBytes(4 * 1024 * 1024), 262144u);  // big requests: the ceiling
  EXPECT_EQ(chunkBytes(0), 4u);
  EXPECT_EQ(chunkBytes(-5), 4u);
}

TEST(X11ClipboardWithoutDisplay, ActsAsTheEmptyClipboard) {
  X11Clipboard clipboard("");
  EmptyPasteboard empty;
  EXPECT_FALSE(clipboard.connected());
  EXPECT_EQ(clipboard.changeCount(), empty.changeCount());
  EXPECT_EQ(clipboard.itemTypes(), empty.itemTypes());
  EXPECT_EQ(clipboard.dataForType(0, kPasteboardTypeString),
            empty.dataForType(0, kPasteboardTypeString));
  EXPECT_EQ(clipboard.plainText(), empty.plainText());
  EXPECT_EQ(clipboard.writerPid(), empty.writerPid());
  EXPECT_EQ(clipboard.clearContents(), empty.clearContents());
  EXPECT_EQ(clipboard.writeItems({{{kPasteboardTypeString, "x"}}}),
            empty.writeItems({{{kPasteboardTypeString, "x"}}}));
}

// An X server of the test's own, to stop under the clipboard; no display
// name when Xvfb cannot start.
TEST(X11ClipboardServerGone, AnswersAsTheEmptyClipboardKeepingItsCount) {
  testing::PrivateXServer server;
  if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
  // The machine's state, not the clipboard's.
  if (!server.answers()) GTEST_SKIP() << "Xvfb on " << server.display() << " does not answer";
  X11Clipboard clipboard(server.display().c_str());
  ASSERT_TRUE(clipboard.connected());
  ASSERT_TRUE(clipboard.writeItems({{{kPasteboardTypeString, "kept"}}}));
  ASSERT_EQ(clipboard.plainText(), "kept");
  const int64_t count = clipboard.changeCount();
  EXPECT_GT(count, 0);
  server.stop();
  EXPECT_FALSE(clipboard.connected());
  EXPECT_EQ(clipboard.changeCount(), count);
  EXPECT_EQ(clipboard.itemTypes(), std::vector<std::vector<std::string>>{});
  EXPECT_EQ(clipboard.dataForType(0, kPasteboardTypeString), std::nullopt);
  EXPECT_EQ(clipboard.plainText(), std::nullopt);
  EXPECT_EQ(clipboard.clearContents(), count);
  EXPECT_FALSE(clipboard.writeItems({{{kPasteboardTypeString, "x"}}}));
}

// A raw client of its own that takes CLIPBOARD and never reads its events:
// an owner that has hung.
class SilentOwner {
 public:
  SilentOwner() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window_, CurrentTime);
    XSync(display_, False);
  }
  ~SilentOwner() {
    if (display_) XCloseDisplay(display_);
  }
  Display* display() const { return display_; }

 private:
  Display* display_;
  Window window_ = 0;
};

class X11ClipboardTest : public testing::X11DesktopTest {
 protected:
  void SetUp() override {
    X11DesktopTest::SetUp();
    if (IsSkipped()) return;
    // Generous: a sanitizer build on a loaded machine can stall a transfer
    // longer than the real bound. Tests of the bound make their own.
    writer_ = std::make_unique<X11Clipboard>(nullptr, std::chrono::seconds(10));
    reader_ = std::make_unique<X11Clipboard>(nullptr, std::chrono::seconds(10));
    ASSERT_TRUE(writer_->connected() && reader_->connected());
  }

  std::unique_ptr<X11Clipboard> writer_, reader_;
};

std::string largeBytes() {
  std::string bytes(1 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
  return bytes;
}

TEST_F(X11ClipboardTest, AnotherClientReadsEveryTypeByteForByte) {
  const std::string text = "h\u00e9llo \U0001F600";
  const std::string binary("\0\x01\xff\0zz\0", 7);
  const std::string large = largeBytes();  // beyond one request: sent in INCR chunks
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, text},
                                    {"application/x-mh-binary", binary},
                                    {"application/x-mh-large", large},
                                    {"application/x-mh-empty", ""}}}));

  const std::vector<std::vector<std::string>> expected = {
      {kPasteboardTypeString, "application/x-mh-binary", "application/x-mh-large",
       "application/x-mh-empty"}};
  for (X11Clipboard* clipboard : {reader_.get(), writer_.get()}) {
    EXPECT_EQ(clipboard->itemTypes(), expected);
    EXPECT_EQ(clipboard->dataForType(0, kPasteboardTypeString), text);
    EXPECT_EQ(clipboard->dataForType(0, "application/x-mh-binary"), binary);
    const auto read = clipboard->dataForType(0, "application/x-mh-large");
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == large) << "read " << read->size() << " bytes";
    EXPECT_EQ(clipboard->dataForType(0, "application/x-mh-empty"), "");
    EXPECT_EQ(clipboard->plainText(), text);
    EXPECT_EQ(clipboard->dataForType(0, "application/x-mh-absent"), std::nullopt);
    EXPECT_EQ(clipboard->dataForType(1, kPasteboardTypeString), std::nullopt);
    EXPECT_EQ(clipboard->dataForType(0, "TARGETS"), std::nullopt);
  }

  // What was read is written back as it came, by the reader this time.
  std::vector<PasteboardItem> snapshot(1);
  for (const auto& type : expected[0])
    snapshot[0].emplace_back(type, reader_->dataForType(0, type).value_or("?"));
  reader_->clearContents();
  ASSERT_TRUE(reader_->writeItems(snapshot));
  EXPECT_EQ(writer_->itemTypes(), expected);
  EXPECT_TRUE(writer_->dataForType(0, "application/x-mh-large") == large);
  EXPECT_EQ(writer_->dataForType(0, "application/x-mh-binary"), binary);
}

// A window that pastes only PRIMARY takes the clipboard's content from it;
// PRIMARY then offers what it offered before, or goes back to no owner.
TEST_F(X11ClipboardTest, APasteThroughPrimaryHandsOverTheClipboardAndGivesPrimaryBack) {
  X11Clipboard window(nullptr, std::chrono::seconds(10));  // the one that pastes
  const Atom primary = x_->with([](Display* d) { return XInternAtom(d, "PRIMARY", False); });
  auto primaryOwner = [&] {
    return x_->with([&](Display* d) { return XGetSelectionOwner(d, primary); });
  };
  std::optional<std::string> pasted;
  auto press = [&] { pasted = window.selectionOfferedBy(getpid()); };

  writer_->clearContents();
  EXPECT_FALSE(reader_->pasteThroughPrimary(press));
  EXPECT_FALSE(pasted) << "a key went with nothing to paste";

  x_->with([&](Display* d) {
    XSetSelectionOwner(d, primary, None, CurrentTime);
    return XSync(d, False);
  });
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "pasted"}}}));
  EXPECT_TRUE(reader_->pasteThroughPrimary(press));
  EXPECT_EQ(pasted, "pasted");
  EXPECT_EQ(primaryOwner(), None);

  const auto user = ClipboardOwner::open(nullptr, "PRIMARY");
  ASSERT_TRUE(user);
  const Atom utf8 = x_->with([](Display* d) { return XInternAtom(d, "UTF8_STRING", False); });
  const Atom html = x_->with([](Display* d) { return XInternAtom(d, "text/html", False); });
  ASSERT_TRUE(user->own(std::make_shared<const ClipboardContent>(ClipboardContent{
                            {utf8, utf8, 8, "selected"}, {html, html, 8, "<i>selected</i>"}}),
                        CurrentTime));
  pasted.reset();
  EXPECT_TRUE(reader_->pasteThroughPrimary(press));
  EXPECT_EQ(pasted, "pasted");
  EXPECT_NE(primaryOwner(), None);
  EXPECT_EQ(window.selectionOfferedBy(getpid()), "selected");
  EXPECT_EQ(writer_->plainText(), "pasted");
}

// What the helper owns would go with it: a desktop's clipboard manager
// takes it over, large data included.
TEST_F(X11ClipboardTest, AClipboardManagerTakesOverWhatWeOwn) {
  EXPECT_FALSE(writer_->handOverToManager()) << "handed over with no manager";
  testing::ClipboardManager manager;
  ASSERT_TRUE(manager.connected());
  const std::string large = largeBytes();
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "kept"},
                                    {"text/html", "<b>kept</b>"},
                                    {"application/x-mh-large", large}}}));
  writer_.reset();  // hands over as it goes
  EXPECT_EQ(manager.saves(), 1);
  EXPECT_EQ(reader_->plainText(), "kept");
  EXPECT_EQ(reader_->dataForType(0, "text/html"), "<b>kept</b>");
  EXPECT_TRUE(reader_->dataForType(0, "application/x-mh-large") == large);
  // Not ours any more: nothing to hand over.
  EXPECT_FALSE(reader_->handOverToManager());
  EXPECT_EQ(manager.saves(), 1);
}

TEST_F(X11ClipboardTest, LaterItemsAddOnlyTypesTheFirstLacks) {
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "first"}},
                                   {{kPasteboardTypeString, "second"}, {"text/html", "<b>"}}}));
  EXPECT_EQ(reader_->itemTypes(),
            (std::vector<std::vector<std::string>>{{kPasteboardTypeString, "text/html"}}));
  EXPECT_EQ(reader_->plainText(), "first");
  EXPECT_EQ(reader_->dataForType(0, "text/html"), "<b>");
}

TEST_F(X11ClipboardTest, PlainTextFallsBackToLatin1StringThenTextPlain) {
  ASSERT_TRUE(writer_->writeItems({{{"STRING", "caf\xe9"}, {"text/plain;charset=utf-8", "x"}}}));
  EXPECT_EQ(reader_->plainText(), "caf\u00e9");
  ASSERT_TRUE(writer_->writeItems({{{"text/plain;charset=utf-8", "gr\u00fc\u00df"}}}));
  EXPECT_EQ(reader_->plainText(), "gr\u00fc\u00df");
  ASSERT_TRUE(writer_->writeItems({{{"image/png", "\x89PNG"}}}));
  EXPECT_EQ(reader_->plainText(), std::nullopt);
}

TEST_F(X11ClipboardTest, EveryOwnershipChangeCountsOnceOnBothSides) {
  const int64_t writer0 = writer_->changeCount();
  const int64_t reader0 = reader_->changeCount();
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "one"}}}));
  EXPECT_EQ(writer_->changeCount(), writer0 + 1);
  EXPECT_EQ(reader_->changeCount(), reader0 + 1);

  EXPECT_EQ(reader_->clearContents(), reader0 + 2);
  EXPECT_EQ(writer_->changeCount(), writer0 + 2);

  {
    SilentOwner other;  // another program takes it, then quits
    ASSERT_TRUE(other.display());
  }
  // Taken, then its owner's connection closed: two notices.
  EXPECT_TRUE(testing::waitUntil([&] { return writer_->changeCount() == writer0 + 4; }));
  EXPECT_EQ(reader_->changeCount(), reader0 + 4);
}

TEST_F(X11ClipboardTest, ClearingLeavesNothingToRead) {
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "gone soon"}, {"text/html", "x"}}}));
  writer_->clearContents();
  for (X11Clipboard* clipboard : {reader_.get(), writer_.get()}) {
    EXPECT_EQ(clipboard->itemTypes(), std::vector<std::vector<std::string>>{});
    EXPECT_EQ(clipboard->plainText(), std::nullopt);
    EXPECT_EQ(clipboard->dataForType(0, kPasteboardTypeString), std::nullopt);
  }
}

TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersGivesNothing) {
  SilentOwner silent;
  ASSERT_TRUE(silent.display());
  X11Clipboard reader;  // the real bound
  EXPECT_EQ(reader.itemTypes(), std::nullopt);
  EXPECT_EQ(reader.dataForType(0, kPasteboardTypeString), std::nullopt);
  EXPECT_EQ(reader.plainText(), std::nullopt);
  // A late answer to an abandoned request does not confuse the next one.
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "after"}}}));
  EXPECT_EQ(reader.plainText(), "after");
}

// Asks for the large type, takes the INCR announcement, then quits without
// taking a chunk.
TEST_F(X11ClipboardTest, ARequestorThatQuitsMidTransferIsDropped) {
  const std::string large = largeBytes();
  ASSERT_TRUE(writer_->writeItems({{{"application/x-mh-large", large}}}));
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d);
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom property = XInternAtom(d, "MH_TEST", False);
  XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False),
                    XInternAtom(d, "application/x-mh-large", False), property, w, CurrentTime);
  XFlush(d);
  XEvent event;
  bool notified = false;
  testing::waitUntil([&] {
    while (XPending(d) > 0) {
      XNextEvent(d, &event);
      if (event.type == SelectionNotify) notified = true;
    }
    return notified;
  });
  ASSERT_TRUE(notified);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(d, w, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                     &data);
  if (data) XFree(data);
  EXPECT_EQ(type, XInternAtom(d, "INCR", False));
  XCloseDisplay(d);

  const auto read = reader_->dataForType(0, "application/x-mh-large");
  ASSERT_TRUE(read);
  EXPECT_TRUE(*read == large);
}

// One MULTIPLE request for two targets, one of them not on offer: each pair
// is answered on its own, the refused one with its property set to None.
TEST_F(X11ClipboardTest, AMultipleRequestAnswersEachPair) {
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "both"}}}));
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d);
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
  const long pairs[] = {static_cast<long>(atom("UTF8_STRING")), static_cast<long>(atom("MH_A")),
                        static_cast<long>(atom("application/x-mh-absent")),
                        static_cast<long>(atom("MH_B"))};
  XChangeProperty(d, w, atom("MH_PAIRS"), atom("ATOM_PAIR"), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(pairs), 4);
  XConvertSelection(d, atom("CLIPBOARD"), atom("MULTIPLE"), atom("MH_PAIRS"), w, CurrentTime);
  XFlush(d);
  XEvent event{};
  const bool answered = testing::waitUntil([&] {
    while (XPending(d) > 0) {
      XNextEvent(d, &event);
      if (event.type == SelectionNotify) return true;
    }
    return false;
  });
  ASSERT_TRUE(answered);
  EXPECT_EQ(event.xselection.property, atom("MH_PAIRS"));
  auto read = [&](Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    std::string bytes = data ? packPropertyItems(data, count, format) : "";
    if (data) XFree(data);
    return bytes;
  };
  const std::vector<long> answeredPairs = unpackFormat32(read(atom("MH_PAIRS")));
  ASSERT_EQ(answeredPairs.size(), 4u);
  EXPECT_EQ(answeredPairs[1], pairs[1]);
  EXPECT_EQ(answeredPairs[3], static_cast<long>(None));
  EXPECT_EQ(read(atom("MH_A")), "both");
  XCloseDisplay(d);
}

std::optional<platform::Event> commandKey(XTestEvents& events, uint16_t key) {
  auto event = events.createKeyboardEvent(nullptr, key, true);
  if (event) event->flags = platform::kFlagCommand;
  return event;
}

// A GTK entry starts with its text selected: copying hands it to us, and
// pasting takes what we wrote.
TEST_F(X11ClipboardTest, AGtkEntryCopiesToUsAndPastesFromUs) {
  const auto pid = spawn({"zenity", "--entry", "--entry-text=from zenity"});
  if (!pid) GTEST_SKIP() << "zenity is not installed";
  const auto window = waitForWindowOf(*pid);
  ASSERT_TRUE(window) << "zenity showed no window";
  activateAndWait(*window);
  XTestEvents events(x_);

  // The entry may take a moment to focus after the window shows.
  ASSERT_TRUE(testing::waitUntil(
      [&] {
        events.postToHidTap(*commandKey(events, input::kVK_C));
        return testing::waitUntil([&] { return reader_->plainText() == "from zenity"; },
                                  std::chrono::milliseconds(500));
      },
      std::chrono::seconds(15)))
      << "the entry's copy never reached the clipboard";
  // Who wrote, as GET's copy route checks it against the application in front.
  EXPECT_EQ(reader_->writerPid(), *pid);

  // The entry's text as the accessibility bus shows it: a paste takes the
  // entry more than one request (it asks for text/plain;charset=utf-8, then
  // UTF8_STRING), so a copy right after it could overtake it.
  atspi::AtspiAccessibility ax;
  if (!ax.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
  auto entryText = [&]() -> std::optional<std::string> {
    platform::AxValue value;
    const platform::AxElement app = ax.createApplication(*pid);
    if (ax.copyAttribute(app, "AXFocusedUIElement", &value) != platform::kAxSuccess)
      return std::nullopt;
    auto* focused = std::get_if<platform::AxElement>(&value);
    if (!focused) return std::nullopt;
    const platform::AxElement field = *focused;  // `value` is reused below
    if (ax.copyAttribute(field, "AXValue", &value) != platform::kAxSuccess) return std::nullopt;
    if (auto* text = std::get_if<std::string>(&value)) return *text;
    return std::nullopt;
  };
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "from us \u00e9"}}}));
  EXPECT_EQ(reader_->writerPid(), getpid());
  events.postToHidTap(*commandKey(events, input::kVK_ANSI_A));
  events.postToHidTap(*commandKey(events, input::kVK_V));
  std::optional<std::string> last;
  EXPECT_TRUE(testing::waitUntil(
      [&] {
        last = entryText();
        return last == "from us \u00e9";
      },
      std::chrono::seconds(15)))
      << "the entry shows \"" << last.value_or("(nothing)") << "\"";
}

}  // namespace
}  // namespace mh::linux_backend
