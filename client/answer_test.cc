#include "client/answer.h"

#include <gtest/gtest.h>

#include "client/answer_format.h"

namespace mh::client {
namespace {

Answer named(const std::string& line, const std::string& verb) {
  auto answer = parseResponseLine(line);
  EXPECT_TRUE(answer) << line;
  if (!answer) return {};
  nameFields(*answer, verb);
  return *answer;
}

TEST(ParseResponseLineTest, CutsTagIdAndFieldsKeepingEmptyOnes) {
  const auto answer = parseResponseLine("OK:42;aGk=;;;0;;0");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->tag, "OK");
  EXPECT_EQ(answer->id, "42");
  EXPECT_EQ(answer->fields, (std::vector<std::string>{"aGk=", "", "", "0", "", "0"}));
  EXPECT_EQ(parseResponseLine("OK:7;")->fields, std::vector<std::string>{""});
}

TEST(ParseResponseLineTest, StartUpAndUnframedLinesAreNotAnswers) {
  for (const char* line :
       {"PERMS im=granted", "PERMS im-after-request=denied", "READY 1", "", "OK", ":1;x", "OK:1"})
    EXPECT_FALSE(parseResponseLine(line)) << line;
}

TEST(NameFieldsTest, EachVerbNamesItsFieldsAndDecodesTexts) {
  const Answer get = named("OK:1;aMOpbGxv;100;116;1;TextEdit;501;1;0,0,800,600", "GET");
  EXPECT_EQ(get.get("text"), "h\xC3\xA9llo");
  EXPECT_EQ(get.number("x"), 100);
  EXPECT_EQ(get.number("y"), 116);
  EXPECT_EQ(get.get("readerFlag"), "1");
  EXPECT_EQ(get.get("token"), "TextEdit");
  EXPECT_EQ(get.number("pid"), 501);
  EXPECT_EQ(get.get("direct"), "1");
  EXPECT_EQ(get.get("windowBounds"), "0,0,800,600");

  const Answer word = named("W:2;d29y;124;116;3;TextEdit;501", "PREVWORD");
  EXPECT_EQ(word.get("word"), "wor");
  EXPECT_EQ(word.number("length"), 3);

  EXPECT_EQ(named("RC:3;1,2,3,4;501", "RECT").get("rects"), "1,2,3,4");
  EXPECT_EQ(named("OK:4;501;chrome;", "FG").get("windowBounds"), "");
  EXPECT_EQ(named("F:5;0;", "FGEXTERNAL").number("pid"), 0);
  EXPECT_EQ(named("OK:6;1", "SETSEL").get("replaced"), "1");
  EXPECT_EQ(named("OK:7;0", "REPLACEWORD").get("replaced"), "0");
  EXPECT_EQ(named("OK:8;activation-failed", "PASTEPID").get("result"), "activation-failed");
}

TEST(NameFieldsTest, ShortAnswersNameWhatIsThereAndExtrasAreNumbered) {
  const Answer nothing = named("OK:1;;;;0;;0", "PEEK");
  EXPECT_EQ(nothing.named.size(), 6u);
  EXPECT_FALSE(nothing.get("direct"));
  EXPECT_FALSE(nothing.number("x"));  // empty: not computed

  const Answer extra = named("OK:1;1;surprise", "SETSEL");
  EXPECT_EQ(extra.get("field2"), "surprise");
  EXPECT_EQ(named("OK:1;a;b", "").get("field1"), "a");
}

TEST(NameFieldsTest, UndecodableTextIsKeptRaw) {
  const Answer answer = named("OK:1;not base64!;;;0;;0", "GET");
  EXPECT_FALSE(answer.get("text"));
  EXPECT_EQ(answer.get("textBase64"), "not base64!");
}

TEST(ParseRectsTest, Table) {
  using Rects = std::vector<ScreenRect>;
  EXPECT_EQ(parseRects(""), Rects{});
  EXPECT_EQ(parseRects("100,100,40,16"), (Rects{{100, 100, 40, 16}}));
  EXPECT_EQ(parseRects("-11,20,8,16|100,116,24,16"), (Rects{{-11, 20, 8, 16}, {100, 116, 24, 16}}));
  for (const char* bad : {"1,2,3", "1,2,3,4,5", "1,2,3,x", "1,2,3,4|", "|1,2,3,4", "1,,3,4"})
    EXPECT_FALSE(parseRects(bad)) << bad;
}

TEST(FormatAnswerTest, PlainValuesBareOthersQuotedEmptyShownEmpty) {
  const Answer answer = named("OK:9;aGkgInlvdSIK;;;1;Text Edit;501;1", "GET");
  EXPECT_EQ(formatAnswer(answer),
            "#9 GET OK text=\"hi \\\"you\\\"\\n\" x= y= readerFlag=1 token=\"Text Edit\" pid=501 "
            "direct=1");
  EXPECT_EQ(quoteValue(std::string("a\x01", 2)), "\"a\\x01\"");
}

}  // namespace
}  // namespace mh::client
