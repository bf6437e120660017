#include "linux/atspi/utf16_offsets.h"

#include <gtest/gtest.h>

namespace mh::atspi {
namespace {

// "é" is one unit, "😀" and "𝄞" two, "e\u0301" two code points and two units.
constexpr std::string_view kMixed = "a\u00e9\U0001F600e\u0301\U0001D11Eb";

TEST(Utf16OffsetsTest, CountsBothWays) {
  struct Case {
    std::string_view text;
    int64_t codePoints;
    int64_t units;
  };
  for (const Case& c :
       {Case{"", 0, 0}, Case{"plain", 5, 5}, Case{"\U0001F600", 1, 2}, Case{kMixed, 7, 9},
        Case{"\xff\xfe", 2, 2}, Case{"\xf0\x9f\x98", 3, 3}, Case{"\xed\xa0\x80", 3, 3}}) {
    const Utf16Offsets o(c.text);
    EXPECT_EQ(o.codePoints(), c.codePoints) << c.text;
    EXPECT_EQ(o.units(), c.units) << c.text;
  }
}

TEST(Utf16OffsetsTest, CodePointToUnit) {
  const Utf16Offsets o(kMixed);
  const std::pair<int64_t, std::optional<int64_t>> cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 6}, {6, 8}, {7, 9}, {8, {}}, {-1, {}}};
  for (const auto& [codePoint, unit] : cases) EXPECT_EQ(o.unitOf(codePoint), unit) << codePoint;
}

TEST(Utf16OffsetsTest, UnitToCodePointRoundsInsidePairs) {
  const Utf16Offsets o(kMixed);
  struct Case {
    int64_t unit;
    std::optional<int64_t> down, up;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{2, 2, 2}, Case{3, 2, 3}, Case{4, 3, 3}, Case{7, 5, 6},
                        Case{8, 6, 6}, Case{9, 7, 7}, Case{10, {}, {}}, Case{-1, {}, {}}}) {
    EXPECT_EQ(o.codePointOf(c.unit), c.down) << c.unit;
    EXPECT_EQ(o.codePointOf(c.unit, true), c.up) << c.unit;
  }
}

TEST(Utf16OffsetsTest, RangesNeverSplitACharacterAndStayInside) {
  const Utf16Offsets o(kMixed);
  struct Case {
    platform::Range units;
    bool valid;
    int64_t start, end;
  };
  for (const Case& c :
       {Case{{0, 9}, true, 0, 7}, Case{{2, 2}, true, 2, 3}, Case{{3, 1}, true, 2, 3},
        Case{{2, 1}, true, 2, 3}, Case{{9, 0}, true, 7, 7}, Case{{3, 0}, true, 2, 2},
        Case{{8, 2}, false, 0, 0}, Case{{-1, 2}, false, 0, 0}, Case{{1, -1}, false, 0, 0},
        Case{{1, INT64_MAX}, false, 0, 0}}) {
    const auto r = o.codePointRange(c.units);
    ASSERT_EQ(r.has_value(), c.valid) << c.units.location << "+" << c.units.length;
    if (!r) continue;
    EXPECT_EQ(r->start, c.start) << c.units.location;
    EXPECT_EQ(r->end, c.end) << c.units.location;
  }
  EXPECT_EQ(o.unitRange(2, 3), (platform::Range{2, 2}));
  EXPECT_EQ(o.unitRange(6, 2), (platform::Range{2, 6}));
  EXPECT_EQ(o.unitRange(0, 8), std::nullopt);
}

TEST(Utf16OffsetsTest, ManyAstralCharactersStayInStep) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += i % 3 ? "\U0001F600" : "x";
  const Utf16Offsets o(text);
  for (int64_t cp = 0; cp <= o.codePoints(); ++cp) {
    const auto unit = o.unitOf(cp);
    ASSERT_TRUE(unit);
    EXPECT_EQ(o.codePointOf(*unit), cp);
  }
}

}  // namespace
}  // namespace mh::atspi
