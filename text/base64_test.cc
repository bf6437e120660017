#include "text/base64.h"

#include <gtest/gtest.h>

namespace mh::text {
namespace {

TEST(Base64, RoundTripsAnyText) {
  for (const char* text : {"", "a", "ab", "abc", "hello world", "\xF0\x9F\x98\x80 caf\xC3\xA9"})
    EXPECT_EQ(b64decode(b64encode(text)), text);
  EXPECT_EQ(b64encode("hello"), "aGVsbG8=");
}

TEST(Base64, DecodeFailuresGiveTheEmptyText) {
  EXPECT_EQ(b64decode(""), "");
  EXPECT_EQ(b64decode("aGVsbG8"), "");       // unpadded
  EXPECT_EQ(b64decode("aGVs bG8="), "");     // a space
  EXPECT_EQ(b64decode("aGVsbG8=\n"), "");    // a line break
  EXPECT_EQ(b64decode("aGV-bG8="), "");      // URL-safe alphabet
  EXPECT_EQ(b64decode("/w=="), "");          // byte 0xFF: not UTF-8
  EXPECT_EQ(b64decode("aGVsbG8=aGVs"), "");  // data after padding
  EXPECT_EQ(b64decode("8J+\x8dgA=="), "");   // a byte above 0x7F among the characters
}

}  // namespace
}  // namespace mh::text
