#include "office/word_caret_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mh::office {
namespace {

using Anchor = std::optional<std::pair<int64_t, int64_t>>;

// x 72, y 100 on page 1 of 1 (612 x 792), window at (0, 25) of 1200 x 800,
// zoom 100, not scrolled.
WordCaretGeometry firstPage() { return {72, 100, 1, 1, 612, 792, 0, 25, 1200, 800, 100, 0}; }

WordCaretGeometry secondOfThreePagesZoomedAndScrolled() {
  WordCaretGeometry g = firstPage();
  g.pageNumber = 2;
  g.pageCount = 3;
  g.zoom = 150;
  g.scrolled = 50;
  return g;
}

Anchor anchor(const WordCaretGeometry& g, std::optional<double> top = std::nullopt) {
  return caretAnchorFromGeometry(g, [top] { return top; });
}

TEST(WordCaretGeometry, PageCentredInTheWindow) {
  EXPECT_EQ(anchor(firstPage()), Anchor({366, 149}));
}

TEST(WordCaretGeometry, PagesAboveAndScrolledShareOfTheStack) {
  // left 108 + 141; bottom 150 + (1188 + (25 - 1382)) + 24.
  EXPECT_EQ(anchor(secondOfThreePagesZoomedAndScrolled()), Anchor({249, 5}));
  // The focused element's top replaces the window's.
  EXPECT_EQ(anchor(secondOfThreePagesZoomedAndScrolled(), 97), Anchor({249, 77}));
}

TEST(WordCaretGeometry, ScrollShareIsClampedToTheStack) {
  WordCaretGeometry g = secondOfThreePagesZoomedAndScrolled();
  const Anchor fullyScrolled = [&] {
    g.scrolled = 100;
    return anchor(g);
  }();
  EXPECT_EQ(fullyScrolled, Anchor({249, -1377}));  // 150 + 1188 + 25 - 2764 + 24
  for (double scrolled : {101.0, 250.0, double(NAN)}) {
    g.scrolled = scrolled;
    EXPECT_EQ(anchor(g), fullyScrolled) << scrolled;
  }
  g.scrolled = -20;
  EXPECT_EQ(anchor(g), Anchor({249, 1387}));  // not scrolled: 150 + 1188 + 25 + 24
}

TEST(WordCaretGeometry, NoAnchorWithoutAPositiveScale) {
  for (auto breakIt :
       {+[](WordCaretGeometry& g) { g.zoom = 0; }, +[](WordCaretGeometry& g) { g.pageWidth = -1; },
        +[](WordCaretGeometry& g) { g.pageHeight = NAN; },
        +[](WordCaretGeometry& g) { g.windowWidth = 0; },
        +[](WordCaretGeometry& g) { g.windowHeight = 0; }}) {
    WordCaretGeometry g = firstPage();
    breakIt(g);
    bool topAsked = false;
    EXPECT_EQ(caretAnchorFromGeometry(g,
                                      [&] {
                                        topAsked = true;
                                        return std::optional<double>();
                                      }),
              std::nullopt);
    EXPECT_FALSE(topAsked);
  }
}

TEST(WordCaretGeometry, NoAnchorForAPointBeyondInt64) {
  WordCaretGeometry g = firstPage();
  g.x = 1e300;
  EXPECT_EQ(anchor(g), std::nullopt);
  g.x = NAN;
  EXPECT_EQ(anchor(g), std::nullopt);
}

TEST(WordCaretGeometry, ParsesExactlyTwelveNumbers) {
  const auto g = parseWordCaretGeometry(
      "72,0\x1f"
      "100,5\x1f"
      "2\x1f"
      "3\x1f"
      "612,0\x1f"
      "792,0\x1f"
      "0\x1f"
      "25\x1f"
      "1200\x1f"
      "800\x1f"
      "150\x1f"
      "50");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->y, 100.5);
  EXPECT_EQ(g->pageWidth, 612);
  EXPECT_EQ(g->scrolled, 50);
  const std::string twelve =
      "1\x1f"
      "1\x1f"
      "1\x1f"
      "1\x1f"
      "1\x1f"
      "1\x1f"
      "1\x1f"
      "1\x1f"
      "1\x1f"
      "1\x1f"
      "1\x1f"
      "1";
  EXPECT_TRUE(parseWordCaretGeometry(twelve));
  EXPECT_FALSE(parseWordCaretGeometry(twelve.substr(2)));  // 11 pieces
  EXPECT_FALSE(parseWordCaretGeometry(twelve + "\x1f"
                                               "1"));                // 13 pieces
  EXPECT_FALSE(parseWordCaretGeometry(twelve.substr(0, 22) + "x"));  // the last is no number
}

}  // namespace
}  // namespace mh::office
