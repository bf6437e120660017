#include "text/trailing_word.h"

#include <gtest/gtest.h>

namespace mh::text {
namespace {

struct Case {
  const char* text;
  bool allowSpace;
  std::optional<std::string> word;
};

TEST(TrailingWord, CutsTheRunOfNonWhitespaceBeforeTheEnd) {
  const Case cases[] = {
      {"hello wor", false, "wor"},
      {"hello wor", true, "wor"},
      {"hello ", false, std::nullopt},
      {"hello ", true, "hello"},
      {"hello  ", true, std::nullopt},  // only one space is set aside
      {"hello  ", false, std::nullopt},
      {"hello\xC2\xA0", true, "hello"},  // no-break space
      {"hello\xC2\xA0", false, std::nullopt},
      {"hello\t", true, std::nullopt},
      {"hello\n", true, std::nullopt},
      {"hello\xE3\x80\x80", true, std::nullopt},  // ideographic space is not set aside
      {"x\xE3\x80\x80y", false, "y"},             // but it ends a word
      {"a-b,c", false, "a-b,c"},
      {"", false, std::nullopt},
      {"", true, std::nullopt},
      {" \t\n", true, std::nullopt},
      {"nowhitespace", false, "nowhitespace"},
      {"line\r\nnext", false, "next"},
      {"a\xE2\x80\xA8"
       "b",
       false, "b"},  // line separator
      {"x \xF0\x9F\x98\x80", false, "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(extractTrailingWord(c.text, c.allowSpace), c.word)
        << "text: \"" << c.text << "\" allowSpace: " << c.allowSpace;
}

TEST(TrailingWord, KeepsAGraphemeClusterWhole) {
  // e followed by a combining acute accent: one character.
  EXPECT_EQ(extractTrailingWord("caf"
                                "e\xCC\x81"),
            "caf"
            "e\xCC\x81");
  // A space carrying a combining mark is not exactly a space: nothing is set aside.
  EXPECT_EQ(extractTrailingWord("word \xCC\x81", true), std::nullopt);
  // U+0601 (a prepended mark) forms one cluster with the space after it; the
  // space still ends the word.
  EXPECT_EQ(extractTrailingWord("keep this\u0601 teh"), "teh");
  EXPECT_EQ(extractTrailingWord("keep this\u0601 teh", true), "teh");
}

}  // namespace
}  // namespace mh::text
