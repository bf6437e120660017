#include "text/unicode.h"

#include <gtest/gtest.h>

namespace mh::text {
namespace {

TEST(Unicode, Latin1BecomesUtf8) {
  EXPECT_EQ(latin1ToUtf8("abc"), "abc");
  EXPECT_EQ(latin1ToUtf8("caf\xe9 \xff\x80"), "caf\u00e9 \u00ff\u0080");
  EXPECT_EQ(latin1ToUtf8(std::string("\0", 1)), std::string("\0", 1));
}

}  // namespace
}  // namespace mh::text
