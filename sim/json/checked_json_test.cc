#include "sim/json/checked_json.h"

#include <gtest/gtest.h>

#include <string>

namespace mh::sim {
namespace {

std::string nested(int depth, const std::string& inner = "1") {
  return std::string(static_cast<size_t>(depth), '[') + inner +
         std::string(static_cast<size_t>(depth), ']');
}

TEST(CheckedJson, NestingIsReadUpToTheBoundAndRefusedBeyondIt) {
  const CheckedJson deepest = parseCheckedJson(nested(kMaxJsonDepth), false);
  EXPECT_TRUE(deepest.value);
  EXPECT_TRUE(deepest.problems.empty());

  // Far beyond: refused at the first level too deep, nothing built.
  const CheckedJson beyond = parseCheckedJson(R"({"a": [)" + nested(200'000) + "]}", false);
  EXPECT_FALSE(beyond.value);
  ASSERT_EQ(beyond.problems.size(), 1u);
  std::string pointer = "/a";
  for (int i = 1; i < kMaxJsonDepth; ++i) pointer += "/0";
  EXPECT_EQ(beyond.problems[0],
            pointer + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
}

TEST(CheckedJson, RepeatedKeysAreNamedAndCountedBeyondTheFirstHundred) {
  const CheckedJson once = parseCheckedJson(R"({"x": [{"a/b": 1, "a/b": 2}]})", false);
  EXPECT_FALSE(once.value);
  EXPECT_EQ(once.problems, std::vector<std::string>{"/x/0/a~1b: the key appears more than once"});

  std::string many = "{";
  for (int i = 0; i < 150; ++i) many += std::string(i ? ", " : "") + R"("k": )" + std::to_string(i);
  many += "}";
  const CheckedJson repeated = parseCheckedJson(many, false);
  ASSERT_EQ(repeated.problems.size(), kMaxJsonProblems + 1);
  EXPECT_EQ(repeated.problems.back(), "49 more problems");
}

TEST(CheckedJson, SyntaxErrorsAndCommentsAsTheLibraryReadsThem) {
  EXPECT_TRUE(parseCheckedJson("// note\n{\"a\": 1}", true).value);
  const CheckedJson comment = parseCheckedJson("// note\n{\"a\": 1}", false);
  EXPECT_FALSE(comment.value);
  EXPECT_TRUE(comment.syntaxError.starts_with("parse error at line 1, column 1"))
      << comment.syntaxError;
  EXPECT_TRUE(parseCheckedJson("[1e400]", false).syntaxError.starts_with("number overflow"));
}

}  // namespace
}  // namespace mh::sim
