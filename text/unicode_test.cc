#include "text/unicode.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <random>
#include <string>

namespace mh::text {
namespace {

TEST(Unicode, Latin1BecomesUtf8) {
  EXPECT_EQ(latin1ToUtf8("abc"), "abc");
  EXPECT_EQ(latin1ToUtf8("caf\xe9 \xff\x80"), "caf\u00e9 \u00ff\u0080");
  EXPECT_EQ(latin1ToUtf8(std::string("\0", 1)), std::string("\0", 1));
}

// ICU's own reading through UTF-16 is the reference: the same replacement
// for each ill-formed subsequence, on every kind of fault and at random.
TEST(Unicode, SanitizedUtf8MatchesIcusReading) {
  auto icu = [](const std::string& bytes) {
    std::string out;
    icu::UnicodeString::fromUTF8(bytes).toUTF8String(out);
    return out;
  };
  std::vector<std::string> cases = {"",
                                    "plain",
                                    "a\xFF"
                                    "b",
                                    "\xC3",
                                    "\xE2\x82",
                                    "\xC0\xAF",
                                    "\xED\xA0\x80",
                                    "\xF0\x80\x80",
                                    "\xF4\x90\x80\x80",
                                    "\xF0\x9F\x98",
                                    "\xE2\x82\xAC\x80",
                                    "caf\xC3\xA9 \xF0\x9F\x98\x80"};
  std::mt19937 random(7);
  const std::string pieces[] = {"a",    " ",    "\x80", "\xBF", "\xC3", "\xE2", "\xED",
                                "\xF0", "\xF4", "\xFF", "\x9F", "\xA0", "\x90"};
  for (int i = 0; i < 2000; ++i) {
    std::string bytes;
    for (int k = std::uniform_int_distribution(0, 12)(random); k > 0; --k)
      bytes += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
    cases.push_back(bytes);
  }
  for (const std::string& bytes : cases) {
    const std::string expected = icu(bytes);
    EXPECT_EQ(sanitizeUtf8(bytes), expected) << testing::PrintToString(bytes);
    EXPECT_EQ(isValidUtf8(bytes), expected == bytes) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace mh::text
