// The clipboard over the data control protocol, on a real sway: what it
// writes as wl-paste sees it, what wl-copy offers as it reads it, the user's
// clipboard taken and given back whole, and owners and readers that
// misbehave.
#include "linux/wayland/data_control_clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "linux/wayland/data_control_test_support.h"
#include "linux/wayland/data_control_types.h"

namespace mh::wayland {
namespace {

using clipboard_testing::CopyingTool;
using clipboard_testing::pasted;
using clipboard_testing::pastedTypes;
using clipboard_testing::waitUntil;
using platform::kPasteboardTypeString;
using platform::PasteboardItem;
using Items = std::vector<std::vector<std::string>>;

std::string patterned(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
  return bytes;
}

bool sameBytes(const std::optional<std::string>& read, const std::string& expected) {
  return read && *read == expected;
}

TEST(DataControlClipboardWithoutCompositor, IsNotCreated) {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (display && *display) GTEST_SKIP() << "a compositor is running";
  EXPECT_EQ(DataControlClipboard::create(), nullptr);
}

class DataControlClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display)
      GTEST_SKIP() << "no Wayland display: run the tests under scripts/wayland-session.sh";
    if (!clipboard_testing::haveWlClipboard()) GTEST_SKIP() << "wl-clipboard is not installed";
    // Generous: a sanitizer build on a loaded machine can stall a transfer
    // longer than the real bound. Tests of the bound make their own.
    writer_ = DataControlClipboard::create(std::chrono::seconds(10));
    reader_ = DataControlClipboard::create(std::chrono::seconds(10));
    ASSERT_TRUE(writer_ && reader_) << "the compositor offers no data control";
  }

  // Waits until wl-copy's selection shows to our reader.
  bool copied(CopyingTool& tool, const std::string& mime) {
    return tool.started() && waitUntil([&] {
             const auto items = reader_->itemTypes();
             return items && !items->empty() &&
                    std::find((*items)[0].begin(), (*items)[0].end(), mime) != (*items)[0].end();
           });
  }

  std::unique_ptr<DataControlClipboard> writer_, reader_;
};

TEST_F(DataControlClipboardTest, WhatWeWriteIsPastedByteForByte) {
  const std::string text = "h\u00e9llo \U0001F600";
  const std::string binary("\0\x01\xff\0zz\0", 7);
  const std::string large = patterned(size_t{3} << 20);  // many pipe buffers
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, text},
                                    {"application/x-mh-binary", binary},
                                    {"application/x-mh-large", large},
                                    {"application/x-mh-empty", ""}}}));

  EXPECT_EQ(pastedTypes(),
            (std::vector<std::string>{"text/plain;charset=utf-8", "application/x-mh-binary",
                                      "application/x-mh-large", "application/x-mh-empty"}));
  EXPECT_EQ(pasted("text/plain;charset=utf-8"), text);
  EXPECT_EQ(pasted("application/x-mh-binary"), binary);
  EXPECT_TRUE(sameBytes(pasted("application/x-mh-large"), large));
  EXPECT_EQ(pasted("application/x-mh-empty"), "");

  const Items expected = {{kPasteboardTypeString, "application/x-mh-binary",
                           "application/x-mh-large", "application/x-mh-empty"}};
  for (DataControlClipboard* clipboard : {reader_.get(), writer_.get()}) {
    EXPECT_EQ(clipboard->itemTypes(), expected);
    EXPECT_EQ(clipboard->dataForType(0, kPasteboardTypeString), text);
    EXPECT_EQ(clipboard->dataForType(0, "application/x-mh-binary"), binary);
    EXPECT_TRUE(sameBytes(clipboard->dataForType(0, "application/x-mh-large"), large));
    EXPECT_EQ(clipboard->dataForType(0, "application/x-mh-empty"), "");
    EXPECT_EQ(clipboard->plainText(), text);
    EXPECT_EQ(clipboard->dataForType(0, "application/x-mh-absent"), std::nullopt);
    EXPECT_EQ(clipboard->dataForType(1, kPasteboardTypeString), std::nullopt);
    EXPECT_EQ(clipboard->writerPid(), std::nullopt);
  }
}

TEST_F(DataControlClipboardTest, LaterItemsAddOnlyTypesTheFirstLacks) {
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "first"}},
                                   {{kPasteboardTypeString, "second"}, {"text/html", "<b>"}}}));
  EXPECT_EQ(pastedTypes(), (std::vector<std::string>{"text/plain;charset=utf-8", "text/html"}));
  EXPECT_EQ(pasted("text/plain;charset=utf-8"), "first");
  EXPECT_EQ(reader_->dataForType(0, "text/html"), "<b>");
}

TEST_F(DataControlClipboardTest, ReadsWhatWlCopyOffersWhateverItsSize) {
  const struct {
    std::vector<std::string> args;
    std::string bytes;
    std::string type;  // as we list it
  } cases[] = {
      {{}, "caf\u00e9 \U0001F600", kPasteboardTypeString},
      {{"--type", "image/png"}, std::string("\x89PNG\0\r\n\xff", 8), "image/png"},
      {{"--type", "application/x-mh-large"}, patterned(size_t{3} << 20), "application/x-mh-large"},
  };
  for (const auto& c : cases) {
    CopyingTool tool(c.args, c.bytes);
    ASSERT_TRUE(copied(tool, c.type)) << c.type;
    EXPECT_TRUE(sameBytes(reader_->dataForType(0, c.type), c.bytes)) << c.type;
  }
}

// wl-copy offers text as five types; each comes back as it was after our
// own writes took the clipboard, as does a binary type.
TEST_F(DataControlClipboardTest, TheUsersClipboardComesBackWholeAfterOurWrites) {
  const struct {
    std::vector<std::string> args;
    std::string bytes;
    std::string mime;
  } cases[] = {
      {{}, "the user's \u00e9 \U0001F600", "text/plain;charset=utf-8"},
      {{"--type", "image/png"}, std::string("\x89PNG\0\r\n\xff", 8), "image/png"},
      {{"--type", "application/x-mh-large"}, patterned(size_t{1} << 20), "application/x-mh-large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mime);
    CopyingTool tool(c.args, c.bytes);
    ASSERT_TRUE(copied(tool, typeForMime(c.mime)));
    // The user's clipboard as wl-paste sees it.
    const std::vector<std::string> mimes = pastedTypes();
    std::vector<std::pair<std::string, std::string>> original;
    for (const std::string& mime : mimes) {
      auto bytes = pasted(mime);
      ASSERT_TRUE(bytes) << mime;
      original.emplace_back(mime, std::move(*bytes));
    }
    ASSERT_FALSE(original.empty());

    const auto items = reader_->itemTypes();
    ASSERT_TRUE(items && items->size() == 1u);
    PasteboardItem snapshot;
    for (const std::string& type : (*items)[0]) {
      auto bytes = reader_->dataForType(0, type);
      ASSERT_TRUE(bytes) << type;
      snapshot.emplace_back(type, std::move(*bytes));
    }
    reader_->clearContents();
    EXPECT_TRUE(pastedTypes().empty());
    // wl-copy lets go once its selection is replaced.
    EXPECT_TRUE(waitUntil([&] { return !tool.running(); }));
    ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "ours for a moment"}}}));
    EXPECT_EQ(pasted("text/plain;charset=utf-8"), "ours for a moment");

    ASSERT_TRUE(reader_->writeItems({snapshot}));
    EXPECT_EQ(pastedTypes(), mimes);
    for (const auto& [mime, bytes] : original) EXPECT_TRUE(sameBytes(pasted(mime), bytes)) << mime;
  }
}

TEST_F(DataControlClipboardTest, EveryChangeCountsOnceOnBothSidesAndAQuittingOwnerEmptiesIt) {
  const int64_t writer0 = writer_->changeCount();
  const int64_t reader0 = reader_->changeCount();
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "one"}}}));
  EXPECT_EQ(writer_->changeCount(), writer0 + 1);
  EXPECT_EQ(reader_->changeCount(), reader0 + 1);

  EXPECT_EQ(reader_->clearContents(), reader0 + 2);
  EXPECT_EQ(writer_->changeCount(), writer0 + 2);

  CopyingTool tool({}, "from wl-copy");
  ASSERT_TRUE(copied(tool, kPasteboardTypeString));
  EXPECT_EQ(writer_->changeCount(), writer0 + 3);
  EXPECT_EQ(reader_->changeCount(), reader0 + 3);
  tool.stop();
  // Its data goes with it: nothing keeps a copy.
  EXPECT_TRUE(waitUntil([&] { return reader_->changeCount() == reader0 + 4; }));
  EXPECT_EQ(writer_->changeCount(), writer0 + 4);
  EXPECT_EQ(reader_->itemTypes(), Items{});
  EXPECT_EQ(reader_->plainText(), std::nullopt);
  EXPECT_TRUE(pastedTypes().empty());

  // So does ours when we go.
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "ours"}}}));
  EXPECT_EQ(reader_->changeCount(), reader0 + 5);
  writer_.reset();
  EXPECT_TRUE(waitUntil([&] { return reader_->changeCount() == reader0 + 6; }));
  EXPECT_TRUE(pastedTypes().empty());
}

TEST_F(DataControlClipboardTest, ClearingLeavesNothingToRead) {
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "gone soon"}, {"text/html", "x"}}}));
  writer_->clearContents();
  for (DataControlClipboard* clipboard : {reader_.get(), writer_.get()}) {
    EXPECT_EQ(clipboard->itemTypes(), Items{});
    EXPECT_EQ(clipboard->plainText(), std::nullopt);
    EXPECT_EQ(clipboard->dataForType(0, kPasteboardTypeString), std::nullopt);
  }
  EXPECT_TRUE(pastedTypes().empty());
  EXPECT_EQ(pasted("text/plain;charset=utf-8"), std::nullopt);
  // Even a clear of the empty clipboard is a change, as on a Mac.
  const int64_t before = reader_->changeCount();
  const int64_t cleared = writer_->clearContents();
  EXPECT_EQ(cleared, writer_->changeCount());
  EXPECT_EQ(reader_->changeCount(), before + 1);
}

TEST_F(DataControlClipboardTest, PlainTextTakesTheBestTextFormOnOffer) {
  const struct {
    PasteboardItem item;
    std::optional<std::string> text;
  } cases[] = {
      {{{"text/plain", "b"}, {"UTF8_STRING", "a"}}, "a"},
      {{{"STRING", "x"}, {"text/plain", "gr\u00fc\u00df"}}, "gr\u00fc\u00df"},
      {{{"STRING", "caf\xe9"}}, "caf\u00e9"},  // Latin-1
      {{{kPasteboardTypeString, ""}, {"text/plain", "x"}}, ""},
      {{{"image/png", "\x89PNG"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(writer_->writeItems({c.item}));
    EXPECT_EQ(reader_->plainText(), c.text) << c.item[0].first;
  }
}

TEST_F(DataControlClipboardTest, AnOwnerThatNeverAnswersGivesNothing) {
  clipboard_testing::RawDataControl silent;
  ASSERT_TRUE(silent.ok());
  silent.offerSilently("text/plain;charset=utf-8");
  auto reader = DataControlClipboard::create();  // the real bound
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->itemTypes(), (Items{{kPasteboardTypeString}}));
  EXPECT_EQ(reader->dataForType(0, kPasteboardTypeString), std::nullopt);
  EXPECT_EQ(reader->plainText(), std::nullopt);
  ASSERT_TRUE(writer_->writeItems({{{kPasteboardTypeString, "after"}}}));
  EXPECT_EQ(reader->plainText(), "after");
}

// One reader takes nothing, another closes its pipe at once: neither holds
// up the rest, nor ends the process.
TEST_F(DataControlClipboardTest, AReaderThatStallsOrLeavesHoldsUpNoOther) {
  const std::string large = patterned(size_t{3} << 20);
  ASSERT_TRUE(
      writer_->writeItems({{{"application/x-mh-large", large}, {kPasteboardTypeString, "small"}}}));
  clipboard_testing::RawDataControl other;
  ASSERT_TRUE(other.ok());
  const UniqueFd stalled = other.receive("application/x-mh-large");
  UniqueFd leaving = other.receive("application/x-mh-large");
  ASSERT_TRUE(stalled.get() >= 0 && leaving.get() >= 0);
  leaving.reset();
  EXPECT_TRUE(sameBytes(pasted("application/x-mh-large"), large));
  EXPECT_TRUE(sameBytes(reader_->dataForType(0, "application/x-mh-large"), large));
  EXPECT_EQ(pasted("text/plain;charset=utf-8"), "small");
}

}  // namespace
}  // namespace mh::wayland
