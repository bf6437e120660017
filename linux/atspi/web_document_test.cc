// Web documents in a real Chromium: the document's text with what it embeds
// read in place, and text markers over its objects, through the backend and
// through the real mac-helper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/atspi_element.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/chromium_test_support.h"
#include "linux/atspi/flat_text.h"
#include "linux/atspi/gerror_result.h"
#include "tests/support/helper_process.h"
#include "text/base64.h"

namespace mh::atspi {
namespace {

using platform::AxElement;
using platform::Range;
using platform::Rect;
using platform::TextMarker;
using platform::TextMarkerRange;
using testing::read;

constexpr char kSelected[] = "beta gamma link delta.\nSecond";
constexpr char kWholeText[] =
    "Alpha beta gamma link delta.\nSecond with an emoji \U0001F600 here.\n"
    "one two three four five six seven eight nine ten eleven twelve";

// Chromium started cold on a loaded machine takes its time to show a page.
constexpr auto kPageShows = std::chrono::seconds(40);

class WebDocument : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testing::chromiumMissing().empty()) return;
    ax_ = new AtspiAccessibility;
    if (!ax_->isProcessTrusted()) return;
    browser_ =
        testing::startChromium("file://" MH_SOURCE_DIR "/linux/atspi/testdata/web_document.html")
            .release();
    const AxElement app = ax_->createApplication(browser_->pid());
    // Chromium builds the page's tree after its window shows.
    const auto document = testing::waitForFocusedWhere(
        *ax_, app,
        [](const AxElement& focused) {
          return read<std::string>(*ax_, focused, "AXRole") == "AXWebArea" &&
                 read<std::string>(*ax_, focused, "AXValue") == kWholeText;
        },
        kPageShows);
    if (document) document_ = new AxElement(*document);
  }
  static void TearDownTestSuite() {
    delete document_;
    document_ = nullptr;
    delete browser_;
    browser_ = nullptr;
    delete ax_;
    ax_ = nullptr;
  }
  void SetUp() override {
    if (const std::string missing = testing::chromiumMissing(); !missing.empty())
      GTEST_SKIP() << missing;
    ASSERT_TRUE(ax_->isProcessTrusted()) << "the AT-SPI bus does not answer";
    ASSERT_NE(document_, nullptr) << "Chromium never showed the page's document";
  }

  static std::optional<int64_t> indexOf(const TextMarker& marker) {
    return read<int64_t>(*ax_, *document_, "AXIndexForTextMarker", marker);
  }

  static std::string stringFor(const AxElement& element, const TextMarkerRange& range) {
    return read<std::string>(*ax_, element, "AXStringForTextMarkerRange", range).value_or("<none>");
  }

  static AtspiAccessibility* ax_;
  static testing::ChildApp* browser_;
  static AxElement* document_;
};

AtspiAccessibility* WebDocument::ax_ = nullptr;
testing::ChildApp* WebDocument::browser_ = nullptr;
AxElement* WebDocument::document_ = nullptr;

TEST_F(WebDocument, ReadsTheSelectionWithEmbeddedObjectsInPlace) {
  const AxElement& doc = *document_;
  // The emoji is two UTF-16 units.
  EXPECT_EQ(read<int64_t>(*ax_, doc, "AXNumberOfCharacters"), 121);
  EXPECT_EQ(read<std::string>(*ax_, doc, "AXSelectedText"), kSelected);
  const auto range = read<Range>(*ax_, doc, "AXSelectedTextRange");
  ASSERT_TRUE(range);
  EXPECT_EQ(range->location, 6);
  EXPECT_EQ(range->length, 29);
  EXPECT_EQ(read<std::string>(*ax_, doc, "AXStringForRange", Range{11, 10}), "gamma link");

  const auto selected = read<TextMarkerRange>(*ax_, doc, "AXSelectedTextMarkerRange");
  ASSERT_TRUE(selected);
  EXPECT_EQ(stringFor(doc, *selected), kSelected);
  EXPECT_EQ(indexOf(selected->start), 6);
  EXPECT_EQ(indexOf(selected->end), 35);

  // The bounds run from the first selected character's top to the last
  // one's bottom, as Chromium lays them out.
  const auto bounds = read<Rect>(*ax_, doc, "AXBoundsForTextMarkerRange", *selected);
  const auto first = read<Rect>(*ax_, doc, "AXBoundsForRange", Range{6, 1});
  const auto last = read<Rect>(*ax_, doc, "AXBoundsForRange", Range{34, 1});
  ASSERT_TRUE(bounds && first && last);
  EXPECT_GT(first->width, 0);
  EXPECT_EQ(bounds->minY(), first->minY());
  EXPECT_EQ(bounds->maxY(), last->maxY());
  EXPECT_LE(bounds->minX(), std::min(first->minX(), last->minX()));
  EXPECT_GE(bounds->maxX(), std::max(first->maxX(), last->maxX()));
}

// A pinned piece that crosses a paragraph break: one rectangle per line, the
// walk carried past the line feed between them.
// (The page's own selection, which no AT-SPI call can set across objects:
// this test comes before any that moves it.)
TEST_F(WebDocument, RectOverAParagraphBreakGivesEachLineItsRectangle) {
  const std::string text = kSelected;
  ASSERT_EQ(read<std::string>(*ax_, *document_, "AXSelectedText"), text);

  mh::testing::HelperProcess helper(mh::testing::binaryPath("mac-helper"));
  helper.sendLine("GETPIN 1");
  std::vector<std::string> lines;
  for (int i = 0; i < 3; ++i) lines.push_back(helper.readLine().value_or("<none>"));
  EXPECT_EQ(lines[2].rfind("OK:1;" + text::b64encode(text) + ";", 0), 0u) << lines[2];
  helper.sendLine("RECT 0 " + std::to_string(text.size()) + " " + text::b64encode(text) + " 2");
  const std::string rects = helper.readLine().value_or("<none>");
  helper.sendLine("EXIT");
  EXPECT_EQ(helper.waitExit(), 0);
  ASSERT_EQ(rects.rfind("RC:2;", 0), 0u) << rects;
  const std::string list = rects.substr(5, rects.rfind(';') - 5);
  Rect first, second;
  ASSERT_EQ(
      std::sscanf(list.c_str(), "%lf,%lf,%lf,%lf|%lf,%lf,%lf,%lf", &first.x, &first.y, &first.width,
                  &first.height, &second.x, &second.y, &second.width, &second.height),
      8)
      << rects;
  EXPECT_EQ(std::count(list.begin(), list.end(), '|'), 1) << rects;
  EXPECT_GE(second.minY(), first.maxY() - 1) << rects;
  EXPECT_GT(first.width, second.width) << "\"Second\" is the shorter line: " << rects;
}

TEST_F(WebDocument, MarkersAndIndexesRoundTripInUnits) {
  const AxElement& doc = *document_;
  constexpr int64_t kEmojiSecondHalf = 51;  // "Second with an emoji " starts at 29
  for (int64_t index = 0; index <= 121; ++index) {
    const auto marker = read<TextMarker>(*ax_, doc, "AXTextMarkerForIndex", index);
    ASSERT_TRUE(marker) << index;
    // Between the halves of a pair is the character's start.
    EXPECT_EQ(indexOf(*marker), index == kEmojiSecondHalf ? index - 1 : index) << index;
  }
  EXPECT_FALSE(read<TextMarker>(*ax_, doc, "AXTextMarkerForIndex", int64_t{122}));
  const auto from = read<TextMarker>(*ax_, doc, "AXTextMarkerForIndex", int64_t{44});
  const auto to = read<TextMarker>(*ax_, doc, "AXTextMarkerForIndex", int64_t{57});
  ASSERT_TRUE(from && to);
  EXPECT_EQ(stringFor(doc, {*from, *to}), "emoji \U0001F600 here");
  EXPECT_EQ(stringFor(doc, {*to, *from}), "emoji \U0001F600 here");
}

TEST_F(WebDocument, LinesFollowChromiumsLayout) {
  const AxElement& doc = *document_;
  const std::string firstLine = "Alpha beta gamma link delta.\n";
  const std::string secondLine = "Second with an emoji \U0001F600 here.\n";
  struct Case {
    int64_t index;
    const char* attribute;
    std::string line;
  };
  const Case cases[] = {
      {14, "AXLineTextMarkerRangeForTextMarker", firstLine},  // inside the link
      {28, "AXLineTextMarkerRangeForTextMarker", firstLine},  // the break after the block
      {29, "AXLineTextMarkerRangeForTextMarker", secondLine},
      {29, "AXLeftLineTextMarkerRangeForTextMarker", firstLine},
      {57, "AXLeftLineTextMarkerRangeForTextMarker", secondLine},
  };
  for (const Case& c : cases) {
    const auto marker = read<TextMarker>(*ax_, doc, "AXTextMarkerForIndex", c.index);
    ASSERT_TRUE(marker);
    const auto line = read<TextMarkerRange>(*ax_, doc, c.attribute, *marker);
    ASSERT_TRUE(line) << c.index << " " << c.attribute;
    EXPECT_EQ(stringFor(doc, *line), c.line) << c.index << " " << c.attribute;
  }

  // The narrow paragraph wraps: its lines, walked by their ends, are its text.
  int64_t index = 59;
  std::string walked;
  int lines = 0;
  for (; index < 121 && lines < 20; ++lines) {
    const auto marker = read<TextMarker>(*ax_, doc, "AXTextMarkerForIndex", index);
    ASSERT_TRUE(marker);
    const auto line =
        read<TextMarkerRange>(*ax_, doc, "AXLineTextMarkerRangeForTextMarker", *marker);
    ASSERT_TRUE(line);
    walked += stringFor(doc, *line);
    const auto end = indexOf(line->end);
    ASSERT_TRUE(end && *end > index);
    index = *end;
  }
  EXPECT_EQ(walked, "one two three four five six seven eight nine ten eleven twelve");
  EXPECT_GE(lines, 3);
}

// These move the page's selection: they come last.
TEST_F(WebDocument, SelectsRangesThatOneObjectHolds) {
  const AxElement& doc = *document_;
  struct Case {
    Range range;
    std::optional<std::string> selected;  // nothing: refused
  };
  const Case cases[] = {
      {{11, 10}, "gamma link"},          // the link's whole text
      {{11, 16}, "gamma link delta"},    // from the link's start on, in its paragraph
      {{2, 19}, "pha beta gamma link"},  // up to the link's end
      {{44, 8}, "emoji \U0001F600"},     // ends after a pair
      {{6, 10}, std::nullopt},           // into the link: no object holds it
      {{20, 15}, std::nullopt},          // across paragraphs
  };
  for (const Case& c : cases) {
    const auto error = ax_->setAttribute(doc, "AXSelectedTextRange", c.range);
    if (!c.selected) {
      EXPECT_EQ(error, platform::kAxErrorFailure) << c.range.location;
      continue;
    }
    ASSERT_EQ(error, platform::kAxSuccess) << c.range.location;
    EXPECT_TRUE(testing::waitUntil([&] {
      return read<std::string>(*ax_, doc, "AXSelectedText") == *c.selected;
    })) << *c.selected
        << " read " << read<std::string>(*ax_, doc, "AXSelectedText").value_or("?");
    const auto range = read<Range>(*ax_, doc, "AXSelectedTextRange");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->location, c.range.location);
    EXPECT_EQ(range->length, c.range.length);
  }
}

TEST_F(WebDocument, ZGetPinAndRectThroughTheHelper) {
  const AxElement& doc = *document_;
  // "three four five six seven eight nine", inside the narrow paragraph.
  const Range piece{67, 36};
  ASSERT_EQ(ax_->setAttribute(doc, "AXSelectedTextRange", piece), platform::kAxSuccess);
  const std::string text = "three four five six seven eight nine";
  ASSERT_TRUE(
      testing::waitUntil([&] { return read<std::string>(*ax_, doc, "AXSelectedText") == text; }));
  const auto bounds = read<Rect>(*ax_, doc, "AXBoundsForRange", piece);
  ASSERT_TRUE(bounds);

  mh::testing::HelperProcess helper(mh::testing::binaryPath("mac-helper"));
  const std::string pid = std::to_string(browser_->pid());
  helper.sendLine("GETPIN 1");
  std::vector<std::string> lines;
  for (int i = 0; i < 3; ++i) lines.push_back(helper.readLine().value_or("<none>"));
  // A RECT sent before the pin is made would find nothing pinned.
  // A poll with a command behind it may be dropped: the answer comes first.
  helper.sendLine("RECT 0 36 " + text::b64encode(text) + " 2");
  lines.push_back(helper.readLine().value_or("<none>"));
  helper.sendLine("EXIT");
  EXPECT_EQ(helper.waitExit(), 0);
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  const std::string position = std::to_string(static_cast<int>(bounds->minX())) + ";" +
                               std::to_string(static_cast<int>(bounds->maxY())) + ";1;";
  EXPECT_EQ(lines[2].rfind("OK:1;" + text::b64encode(text) + ";" + position, 0), 0u) << lines[2];
  EXPECT_TRUE(lines[2].ends_with(";" + pid + ";1")) << lines[2];

  // One rectangle per line, top to bottom, inside the selection's bounds.
  ASSERT_EQ(lines[3].rfind("RC:2;", 0), 0u) << lines[3];
  EXPECT_TRUE(lines[3].ends_with(";" + pid)) << lines[3];
  const std::string rects = lines[3].substr(5, lines[3].rfind(';') - 5);
  std::vector<Rect> found;
  for (size_t from = 0; from < rects.size();) {
    const size_t to = std::min(rects.find('|', from), rects.size());
    Rect r;
    ASSERT_EQ(std::sscanf(rects.substr(from, to - from).c_str(), "%lf,%lf,%lf,%lf", &r.x, &r.y,
                          &r.width, &r.height),
              4)
        << rects;
    found.push_back(r);
    from = to + 1;
  }
  EXPECT_GE(found.size(), 2u) << rects;
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_GE(found[i].minY(), bounds->minY() - 1) << rects;
    EXPECT_LE(found[i].maxY(), bounds->maxY() + 1) << rects;
    if (i > 0) {
      EXPECT_GE(found[i].minY(), found[i - 1].maxY() - 1) << rects;
    }
  }
}

// One page of the tests' own in a Chromium of its own, and the real helper.
class WebPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = testing::chromiumMissing(); !missing.empty())
      GTEST_SKIP() << missing;
    if (!ax_.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
  }
  // Opens linux/atspi/testdata/PAGE; the browser's application.
  AxElement open(const std::string& page) {
    browser_ = testing::startChromium("file://" MH_SOURCE_DIR "/linux/atspi/testdata/" + page);
    return ax_.createApplication(browser_->pid());
  }
  // The real mac-helper, once it said it is ready.
  void startHelper() {
    helper_.emplace(mh::testing::binaryPath("mac-helper"));
    ASSERT_EQ(helper_->readLine(), "PERMS im=granted");
    ASSERT_EQ(helper_->readLine(), "READY 1");
  }

  AtspiAccessibility ax_;
  std::unique_ptr<testing::ChildApp> browser_;
  std::optional<mh::testing::HelperProcess> helper_;
};
using WebChanges = WebPage;
using WebPin = WebPage;
using WebLink = WebPage;
using WebEditor = WebPage;
using WebButton = WebPage;

// A script changes the text inside a link (Chromium reports a new name for
// it) and a paragraph's own text (Chromium reports nothing): the next
// answers show both, and match those of a service that read nothing before.
TEST_F(WebChanges, AChangeInOneObjectShowsInTheNextAnswers) {
  const AxElement app = open("web_changes.html");
  constexpr char kSpanning[] = "One alpha line.\nTwo beta line.\nThree";
  const auto document = testing::waitForFocusedWhere(
      ax_, app,
      [&](const AxElement& focused) {
        return read<std::string>(ax_, focused, "AXSelectedText") == kSpanning;
      },
      kPageShows);
  ASSERT_TRUE(document) << "Chromium never showed the page's selection";
  for (const std::string word : {"fox", "gamma", "Three"}) {
    // ASCII before each word: its byte offset is its index.
    const std::string before = read<std::string>(ax_, *document, "AXValue").value_or("");
    const size_t at = before.find(word);
    ASSERT_NE(at, std::string::npos) << before;
    const Range selection{static_cast<int64_t>(at), static_cast<int64_t>(word.size())};
    ASSERT_EQ(ax_.setAttribute(*document, "AXSelectedTextRange", selection), platform::kAxSuccess);
    const std::string changed =
        "Status: moved to " + word + " so far.\nOne alpha line.\nTwo " + word + " beta line.";
    EXPECT_TRUE(testing::waitUntil(
        [&] {
          return read<std::string>(ax_, *document, "AXValue").value_or("").starts_with(changed);
        },
        std::chrono::seconds(2)))
        << read<std::string>(ax_, *document, "AXValue").value_or("<none>");
    AtspiAccessibility fresh;
    EXPECT_EQ(read<std::string>(ax_, *document, "AXValue"),
              read<std::string>(fresh, *document, "AXValue"));
    const auto range = read<Range>(ax_, *document, "AXSelectedTextRange");
    const auto freshRange = read<Range>(fresh, *document, "AXSelectedTextRange");
    ASSERT_TRUE(range && freshRange);
    EXPECT_EQ(range->location, freshRange->location);
    EXPECT_EQ(range->length, selection.length);
    EXPECT_EQ(read<std::string>(ax_, *document, "AXSelectedText"), word);
  }
}

// The rectangles of a RECT answer; absent when it is not one.
std::optional<std::vector<Rect>> rectsOf(const std::string& answer, const std::string& id) {
  if (answer.rfind("RC:" + id + ";", 0) != 0) return std::nullopt;
  const size_t from = answer.find(';') + 1;
  const std::string rects = answer.substr(from, answer.rfind(';') - from);
  std::vector<Rect> found;
  for (size_t at = 0; at < rects.size();) {
    const size_t to = std::min(rects.find('|', at), rects.size());
    Rect r;
    if (std::sscanf(rects.substr(at, to - at).c_str(), "%lf,%lf,%lf,%lf", &r.x, &r.y, &r.width,
                    &r.height) != 4)
      return std::nullopt;
    found.push_back(r);
    at = to + 1;
  }
  return found;
}

// A pinned piece whose text moved (a script put four characters before it):
// RECT never draws over what now stands at the pinned offsets ("The q"). It
// answers the piece where it stands now, or no rectangles.
TEST_F(WebPin, RectAfterThePinnedTextMovedDrawsNothingStale) {
  const AxElement app = open("web_moved.html");
  const auto document = testing::waitForFocusedWhere(
      ax_, app,
      [&](const AxElement& focused) {
        return read<std::string>(ax_, focused, "AXSelectedText") == "quick";
      },
      kPageShows);
  ASSERT_TRUE(document) << "Chromium never showed the page's selection";

  ASSERT_NO_FATAL_FAILURE(startHelper());
  helper_->sendLine("GETPIN 1");
  const std::string pin = helper_->readLine().value_or("<none>");
  ASSERT_EQ(pin.rfind("OK:1;" + text::b64encode("quick") + ";", 0), 0u) << pin;

  const std::string before = read<std::string>(ax_, *document, "AXValue").value_or("");
  const size_t words = before.find("words");
  ASSERT_NE(words, std::string::npos) << before;
  ASSERT_EQ(
      ax_.setAttribute(*document, "AXSelectedTextRange", Range{static_cast<int64_t>(words), 5}),
      platform::kAxSuccess);
  ASSERT_TRUE(testing::waitUntil([&] {
    return read<std::string>(ax_, *document, "AXValue").value_or("").starts_with("Yes The quick");
  })) << read<std::string>(ax_, *document, "AXValue").value_or("<none>");
  const auto stale = read<Rect>(ax_, *document, "AXBoundsForRange", Range{4, 5});
  const auto moved = read<Rect>(ax_, *document, "AXBoundsForRange", Range{8, 5});
  ASSERT_TRUE(stale && moved);

  helper_->sendLine("RECT 0 5 " + text::b64encode("quick") + " 2");
  const std::string answer = helper_->readLine().value_or("<none>");
  helper_->sendLine("EXIT");
  EXPECT_EQ(helper_->waitExit(), 0);
  const auto rects = rectsOf(answer, "2");
  ASSERT_TRUE(rects) << answer;
  const auto near = [](const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2 && std::abs(a.width - b.width) <= 2;
  };
  for (const Rect& r : *rects) {
    EXPECT_FALSE(near(r, *stale)) << "drawn over what moved in: " << answer;
    EXPECT_TRUE(near(r, *moved)) << answer;
  }
}

// A link holds the focus and the caret stands after "teh" in "teh cat sat":
// WORD answers the word before the caret, not the line's last word.
TEST_F(WebLink, WordIsTheOneBeforeTheCaretWhileALinkHoldsTheFocus) {
  const AxElement app = open("web_link_caret.html");
  const auto link = testing::waitForFocused(ax_, app, "AXLink");
  ASSERT_TRUE(link) << "Chromium never focused the page's link";

  ASSERT_NO_FATAL_FAILURE(startHelper());
  helper_->sendLine("WORD 1");
  const std::string word = helper_->readLine().value_or("<none>");
  helper_->sendLine("EXIT");
  EXPECT_EQ(helper_->waitExit(), 0);
  EXPECT_EQ(word.rfind("W:1;" + text::b64encode("teh") + ";", 0), 0u) << word;
}

// An editable region with a link and an emoji in it: the word before the
// caret, found and replaced through the real mac-helper, with the link's text
// in place and the caret counted past the emoji in UTF-16 units.
TEST_F(WebEditor, WordAndReplaceWordThroughTheHelper) {
  const AxElement app = open("web_editor.html");
  const auto editor = testing::waitForFocusedWhere(
      ax_, app,
      [&](const AxElement& focused) {
        return read<std::string>(ax_, focused, "AXValue") ==
               "Visit the site \U0001F600 and fix teh";
      },
      kPageShows);
  ASSERT_TRUE(editor) << "Chromium never focused the page's editor";
  const auto caret = read<Range>(ax_, *editor, "AXSelectedTextRange");
  ASSERT_TRUE(caret);
  EXPECT_EQ(caret->location, 29);
  EXPECT_EQ(caret->length, 0);
  const auto h = read<Rect>(ax_, *editor, "AXBoundsForRange", Range{28, 1});
  ASSERT_TRUE(h);

  ASSERT_NO_FATAL_FAILURE(startHelper());
  const std::string pid = std::to_string(browser_->pid());
  helper_->sendLine("WORD 1");
  EXPECT_EQ(helper_->readLine(), "W:1;" + text::b64encode("teh") + ";" +
                                     std::to_string(std::lround(h->maxX())) + ";" +
                                     std::to_string(std::lround(h->maxY())) + ";3;Chromium;" + pid);
  // Read just before the change, the text is not answered again after it:
  // Chromium's change signal drops the recent read at once.
  ASSERT_EQ(read<std::string>(ax_, *editor, "AXValue"), "Visit the site \U0001F600 and fix teh");
  helper_->sendLine("REPLACEWORD 3 " + text::b64encode("the") + " " + pid + " 2");
  // The helper gives typed text 5 s to show before it counts as lost.
  EXPECT_EQ(helper_->readLine(std::chrono::seconds(15)), "OK:2;1");
  // Chromium applies the keys when it gets to them (later on a loaded
  // machine): once its own text, read past any cache, ends in the new word,
  // the whole text is answered new at once.
  AtspiAccessible* raw = atspiRef(*editor)->accessible.get();
  std::string own;
  EXPECT_TRUE(testing::waitUntil(
      [&] {
        GMallocPtr<gchar> text(atspi_text_get_text(ATSPI_TEXT(raw), 0, -1, nullptr));
        own = text ? text.get() : "";
        return own.ends_with("fix the");
      },
      std::chrono::seconds(5)))
      << "Chromium shows \"" << own << "\"";
  EXPECT_EQ(read<std::string>(ax_, *editor, "AXValue"), "Visit the site \U0001F600 and fix the");
  helper_->sendLine("EXIT");
  EXPECT_EQ(helper_->waitExit(), 0);
}

// A page of eighty paragraphs in one editor: a question about a selection
// reads the paragraphs that hold it, and answers as if it read them all.
using WebBigPage = WebPage;

std::string paragraphText(int n) {
  return "Paragraph " + std::to_string(n) + " has a link to read.";
}

TEST_F(WebBigPage, ASelectionOverSeveralParagraphsReadsWhole) {
  const AxElement app = open("web_big_page.html?spanning");
  const std::string spanning = paragraphText(20).substr(2) + "\n" + paragraphText(21) + "\n" +
                               paragraphText(22).substr(0, 4);
  const auto focused = testing::waitForFocusedWhere(
      ax_, app,
      [&](const AxElement& element) {
        return read<std::string>(ax_, element, "AXSelectedText") == spanning;
      },
      kPageShows);
  ASSERT_TRUE(focused) << "Chromium never showed the page's selection";
  // Only the three paragraphs were read.
  EXPECT_EQ(read<std::string>(ax_, *focused, "AXValue"),
            paragraphText(20) + "\n" + paragraphText(21) + "\n" + paragraphText(22));
  const auto range = read<Range>(ax_, *focused, "AXSelectedTextRange");
  ASSERT_TRUE(range);
  EXPECT_EQ(range->location, 2);
  EXPECT_EQ(range->length, static_cast<int64_t>(spanning.size()));

  ASSERT_NO_FATAL_FAILURE(startHelper());
  helper_->sendLine("GET 1");
  const std::string get = helper_->readLine().value_or("<none>");
  EXPECT_EQ(get.rfind("OK:1;" + text::b64encode(spanning) + ";", 0), 0u) << get;
  helper_->sendLine("GETPIN 2");
  const std::string pin = helper_->readLine().value_or("<none>");
  ASSERT_EQ(pin.rfind("OK:2;" + text::b64encode(spanning) + ";", 0), 0u) << pin;
  helper_->sendLine("RECT 0 " + std::to_string(spanning.size()) + " " + text::b64encode(spanning) +
                    " 3");
  const std::string answer = helper_->readLine().value_or("<none>");
  // The editor gives no lines: its answer covers the three paragraphs, as
  // their first and last characters stand on screen.
  const auto rects = rectsOf(answer, "3");
  ASSERT_TRUE(rects && !rects->empty()) << answer;
  const auto first = read<Rect>(ax_, *focused, "AXBoundsForRange", Range{2, 1});
  const auto last =
      read<Rect>(ax_, *focused, "AXBoundsForRange", Range{range->location + range->length - 1, 1});
  ASSERT_TRUE(first && last);
  EXPECT_NEAR(rects->front().y, first->y, 1) << answer;
  EXPECT_NEAR(rects->back().y + rects->back().height, last->maxY(), 1) << answer;
  EXPECT_GT(last->y, first->maxY()) << "the paragraphs stand one below the other";

  // Written over, the selection stays whole: typed text could not be read
  // back in one paragraph, nor taken back.
  helper_->sendLine("SETSEL " + text::b64encode("X") + " " + std::to_string(browser_->pid()) +
                    " 4");
  EXPECT_EQ(helper_->readLine(std::chrono::seconds(15)), "OK:4;0");
  AtspiAccessible* editor = atspiRef(*focused)->accessible.get();
  for (int n = 20; n <= 22; ++n) {
    Accessible paragraph(atspi_accessible_get_child_at_index(editor, n, nullptr));
    GMallocPtr<gchar> own(
        paragraph ? atspi_text_get_text(ATSPI_TEXT(paragraph.get()), 0, -1, nullptr) : nullptr);
    EXPECT_EQ(std::string(own ? own.get() : ""),
              "Paragraph " + std::to_string(n) + " has \xEF\xBF\xBC to read.");
  }
  helper_->sendLine("EXIT");
  EXPECT_EQ(helper_->waitExit(), 0);
}

TEST_F(WebBigPage, WordAndReplaceWordInOneParagraphOfMany) {
  const AxElement app = open("web_big_page.html");
  const std::string typing = "Paragraph 40 has a link to read, fix teh";
  const auto focused = testing::waitForFocusedWhere(
      ax_, app,
      [&](const AxElement& element) {
        return read<std::string>(ax_, element, "AXValue") == typing;
      },
      kPageShows);
  ASSERT_TRUE(focused) << "Chromium never showed the paragraph with the caret alone";
  // The paragraph itself, read past the helper's backend.
  AtspiAccessible* editor = atspiRef(*focused)->accessible.get();
  Accessible paragraph(atspi_accessible_get_child_at_index(editor, 40, nullptr));
  ASSERT_TRUE(paragraph);
  const auto shown = [&] {
    GMallocPtr<gchar> own(atspi_text_get_text(ATSPI_TEXT(paragraph.get()), 0, -1, nullptr));
    return std::string(own ? own.get() : "");
  };
  ASSERT_TRUE(shown().ends_with(" to read, fix teh")) << shown();

  ASSERT_NO_FATAL_FAILURE(startHelper());
  const std::string pid = std::to_string(browser_->pid());
  helper_->sendLine("WORD 1");
  const std::string word = helper_->readLine().value_or("<none>");
  EXPECT_EQ(word.rfind("W:1;" + text::b64encode("teh") + ";", 0), 0u) << word;
  helper_->sendLine("REPLACEWORD 3 " + text::b64encode("the") + " " + pid + " 2");
  // The helper gives typed text 5 s to show before it counts as lost.
  EXPECT_EQ(helper_->readLine(std::chrono::seconds(15)), "OK:2;1");
  EXPECT_TRUE(testing::waitUntil([&] { return shown().ends_with(" to read, fix the"); },
                                 std::chrono::seconds(5)))
      << "Chromium shows \"" << shown() << "\"";
  // The next question sees the change at once, and no other paragraph moved.
  helper_->sendLine("WORD 3");
  const std::string after = helper_->readLine().value_or("<none>");
  EXPECT_EQ(after.rfind("W:3;" + text::b64encode("the") + ";", 0), 0u) << after;
  Accessible neighbour(atspi_accessible_get_child_at_index(editor, 39, nullptr));
  GMallocPtr<gchar> before(atspi_text_get_text(ATSPI_TEXT(neighbour.get()), 0, -1, nullptr));
  EXPECT_EQ(std::string(before ? before.get() : ""), "Paragraph 39 has \xEF\xBF\xBC to read.");
  helper_->sendLine("EXIT");
  EXPECT_EQ(helper_->waitExit(), 0);
}

TEST_F(WebBigPage, GetPinReadsTheSelectionWhileAButtonHoldsTheFocus) {
  const AxElement app = open("web_big_page.html?button");
  ASSERT_TRUE(testing::waitForFocused(ax_, app, "AXButton")) << "Chromium never focused the button";
  ASSERT_NO_FATAL_FAILURE(startHelper());
  std::string pin;
  EXPECT_TRUE(testing::waitUntil([&] {
    helper_->sendLine("GETPIN 1");
    pin = helper_->readLine().value_or("<none>");
    return pin.rfind("OK:1;" + text::b64encode("Paragraph") + ";", 0) == 0;
  })) << pin;
  helper_->sendLine("RECT 0 4 " + text::b64encode("Para") + " 2");
  const std::string answer = helper_->readLine().value_or("<none>");
  const auto rects = rectsOf(answer, "2");
  ASSERT_TRUE(rects && rects->size() == 1) << answer;
  EXPECT_GT((*rects)[0].width, 0) << answer;
  helper_->sendLine("EXIT");
  EXPECT_EQ(helper_->waitExit(), 0);
}

// A button holds the focus and has no text: GETPIN finds the selection by
// climbing to the document and reading it through its text markers.
TEST_F(WebButton, GetPinReadsTheDocumentsSelectionThroughMarkers) {
  const AxElement app = open("web_button.html");
  const auto button = testing::waitForFocused(ax_, app, "AXButton");
  ASSERT_TRUE(button) << "Chromium never focused the page's button";
  std::optional<AxElement> document;
  for (auto at = read<AxElement>(ax_, *button, "AXParent"); at && !document;
       at = read<AxElement>(ax_, *at, "AXParent")) {
    if (read<std::string>(ax_, *at, "AXRole") == "AXWebArea") document = *at;
  }
  ASSERT_TRUE(document);
  const std::string selected = "Read this line with";
  ASSERT_TRUE(testing::waitUntil(
      [&] { return read<std::string>(ax_, *document, "AXSelectedText") == selected; }));
  const auto bounds = read<Rect>(ax_, *document, "AXBoundsForRange", Range{0, 19});
  ASSERT_TRUE(bounds);

  ASSERT_NO_FATAL_FAILURE(startHelper());
  helper_->sendLine("GETPIN 1");
  const std::string pin = helper_->readLine().value_or("<none>");
  helper_->sendLine("EXIT");
  EXPECT_EQ(helper_->waitExit(), 0);
  const std::string pid = std::to_string(browser_->pid());
  EXPECT_EQ(pin, "OK:1;" + text::b64encode(selected) + ";" +
                     std::to_string(static_cast<int>(bounds->minX())) + ";" +
                     std::to_string(static_cast<int>(bounds->maxY())) + ";1;Chromium;" + pid +
                     ";1");
}

}  // namespace
}  // namespace mh::atspi
