#include "client/command_syntax.h"

#include <gtest/gtest.h>

namespace mh::client {
namespace {

std::string wire(const std::string& command) {
  ParsedCommand parsed;
  std::string error;
  if (!parseCommand(command, &parsed, &error)) return "refused: " + error;
  if (parsed.kind != ParsedCommand::Kind::kRequest) return "not a request";
  return requestLine(parsed.request, "7");
}

TEST(CommandSyntaxTest, ReadableCommandsBecomeRequestLines) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"get", "GET 7"},
      {"  PeEk ", "PEEK 7"},
      {"getpin", "GETPIN 7"},
      {"word", "WORD 7"},
      {"prevword", "PREVWORD 7"},
      {"fg", "FG 7"},
      {"fgexternal", "FGEXTERNAL 0 7"},
      {"fgexternal 501", "FGEXTERNAL 501 7"},
      {"rect 0 5 \"hello\"", "RECT 0 5 aGVsbG8= 7"},
      {"rect +2 -1", "RECT 2 -1  7"},
      {"setsel \"new text\" 501", "SETSEL bmV3IHRleHQ= 501 7"},
      {"setsel hi", "SETSEL aGk=  7"},
      {"setsel \"\" 501", "SETSEL  501 7"},
      {"setsel \"a\\\"b\\\\c\\n\" 1", "SETSEL YSJiXGMK 1 7"},
      {"replaceword 3 \"world\" 501", "REPLACEWORD 3 d29ybGQ= 501 7"},
      {"pastepid 501", "PASTEPID 501 7"},
      {"exit", "EXIT"},
  };
  for (const auto& [command, line] : cases) EXPECT_EQ(wire(command), line) << command;
}

TEST(CommandSyntaxTest, MalformedCommandsAreRefusedWithTheReason) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"gte", "unknown command \"gte\""},
      {"get 5", "usage: get"},
      {"rect 0", "usage: rect START LENGTH [TEXT]"},
      {"rect x 5", "START must be a whole number, not \"x\""},
      {"rect 0 99999999999999999999", "LENGTH must be a whole number"},
      {"setsel", "usage: setsel TEXT [PID]"},
      {"setsel \"open", "unterminated quoted text"},
      {"setsel \"a\"b", "a quoted text must be followed by a space"},
      {"setsel \"\\q\"", "unknown escape \\q"},
      {"pastepid 12.5", "PID must be a whole number"},
      {"replaceword 3 x", "usage: replaceword COUNT TEXT PID"},
      {"raw", "usage: raw LINE"},
      {"control", "usage: control JSON"},
  };
  for (const auto& [command, message] : cases) {
    ParsedCommand parsed;
    std::string error;
    EXPECT_FALSE(parseCommand(command, &parsed, &error)) << command;
    EXPECT_NE(error.find(message), std::string::npos) << command << " -> " << error;
  }
}

TEST(CommandSyntaxTest, RawControlHelpAndBlankLines) {
  ParsedCommand parsed;
  std::string error;
  ASSERT_TRUE(parseCommand("raw  get   x", &parsed, &error));
  EXPECT_EQ(parsed.kind, ParsedCommand::Kind::kRaw);
  EXPECT_EQ(parsed.text, "get   x");
  ASSERT_TRUE(parseCommand("control {\"op\": \"state\"}", &parsed, &error));
  EXPECT_EQ(parsed.kind, ParsedCommand::Kind::kControl);
  EXPECT_EQ(parsed.text, "{\"op\": \"state\"}");
  ASSERT_TRUE(parseCommand("HELP", &parsed, &error));
  EXPECT_EQ(parsed.kind, ParsedCommand::Kind::kHelp);
  for (const char* blank : {"", "   ", "# a comment", "  # indented"}) {
    ASSERT_TRUE(parseCommand(blank, &parsed, &error));
    EXPECT_EQ(parsed.kind, ParsedCommand::Kind::kNothing) << blank;
  }
}

}  // namespace
}  // namespace mh::client
