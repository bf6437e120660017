#include "channel/line_protocol.h"

#include <gtest/gtest.h>

#include "text/unicode.h"

namespace mh::channel {
namespace {

TEST(Tokenize, SplitsAtEverySpaceAndKeepsEmptyTokens) {
  EXPECT_EQ(tokenize("GET 42"), (std::vector<std::string>{"GET", "42"}));
  EXPECT_EQ(tokenize(" GET"), (std::vector<std::string>{"", "GET"}));
  EXPECT_EQ(tokenize("A  B "), (std::vector<std::string>{"A", "", "B", ""}));
  EXPECT_EQ(tokenize("A\tB"), (std::vector<std::string>{"A\tB"}));
  EXPECT_EQ(tokenize(""), (std::vector<std::string>{""}));
}

TEST(Verb, UpperCasesWithFullUnicodeMapping) {
  EXPECT_EQ(verbOf("get"), "GET");
  EXPECT_EQ(verbOf("pEeK"), "PEEK");
  EXPECT_EQ(verbOf("\xEF\xAC\x86op"), "STOP");  // "st" ligature expands to two letters
  EXPECT_EQ(verbOf("ex\xC4\xB1t"), "EXIT");     // dotless i upper-cases to I
  EXPECT_EQ(verbOf("stra\xC3\x9F"
                   "e"),
            "STRASSE");  // sharp s
}

TEST(NumberToken, AcceptsOnlySignedDecimalWithin64Bits) {
  const std::pair<const char*, int64_t> cases[] = {
      {"12", 12},
      {"+12", 12},
      {"-12", -12},
      {"0007", 7},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", 0},
      {"-9223372036854775809", 0},
      {"99999999999999999999999", 0},
      {"", 0},
      {"+", 0},
      {"-", 0},
      {"+-1", 0},
      {"-+1", 0},
      {"12a", 0},
      {" 12", 0},
      {"1 ", 0},
      {"0x10", 0},
      {"\xD9\xA3", 0},  // Arabic-Indic digit three
  };
  for (const auto& [token, expected] : cases) EXPECT_EQ(parseNumberToken(token), expected) << token;
}

TEST(PidToken, IsAbsentWhenMalformedOrOutside32Bits) {
  EXPECT_EQ(parsePidToken("123"), 123);
  EXPECT_EQ(parsePidToken("+5"), 5);
  EXPECT_EQ(parsePidToken("-1"), -1);
  EXPECT_EQ(parsePidToken("2147483647"), INT32_MAX);
  EXPECT_FALSE(parsePidToken("2147483648"));
  EXPECT_FALSE(parsePidToken(""));
  EXPECT_FALSE(parsePidToken("abc"));
}

TEST(PidToken, AWriteTargetIsTheFrontOnlyWhenTheTokenIsEmpty) {
  EXPECT_EQ(parseTargetPidToken(""), 0);
  EXPECT_EQ(parseTargetPidToken("0"), 0);
  EXPECT_EQ(parseTargetPidToken("501"), 501);
  EXPECT_FALSE(parseTargetPidToken("501x"));
  EXPECT_FALSE(parseTargetPidToken("2147483648"));
}

TEST(Utf8, InvalidSequencesBecomeOneReplacementEach) {
  EXPECT_EQ(text::sanitizeUtf8("a\xFF"
                               "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(text::sanitizeUtf8("\xC3"), "\xEF\xBF\xBD");
  EXPECT_EQ(text::sanitizeUtf8("\xE2\x82"), "\xEF\xBF\xBD");  // truncated sequence: one
  EXPECT_EQ(text::sanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(text::sanitizeUtf8("ok \xE2\x82\xAC"), "ok \xE2\x82\xAC");
}

}  // namespace
}  // namespace mh::channel
