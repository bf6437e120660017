#include "office/office_numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mh::office {
namespace {

TEST(AsDouble, ParsesWholeTextsWithPointOrComma) {
  const struct {
    std::string_view text;
    std::optional<double> expected;
  } cases[] = {
      {"12", 12},
      {"12,5", 12.5},
      {"-3.25", -3.25},
      {"1e2", 100},
      {"612,0", 612},
      {"+7", 7},
      {"0x10", 16},       // strtod's hexadecimal form
      {"1.0E+4", 10000},  // how AppleScript writes large reals
      {"12 pt", std::nullopt},
      {"1.234,5", std::nullopt},
      {" 12", std::nullopt},
      {"\t12", std::nullopt},
      {"12 ", std::nullopt},
      {"", std::nullopt},
      {std::string_view("\0"
                        "12",
                        3),
       std::nullopt},
      {std::string_view("12\0", 3), std::nullopt},
      {"missing value", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(asDouble(c.text), c.expected) << c.text;
}

TEST(AsDouble, AcceptsWhatStrtodAcceptsBeyondFiniteNumbers) {
  EXPECT_TRUE(std::isinf(*asDouble("inf")));
  EXPECT_TRUE(std::isinf(*asDouble("1e999")));
  EXPECT_TRUE(std::isnan(*asDouble("nan")));
}

TEST(ParseDecimalInteger, SignAndDigitsWithinInt64Only) {
  const struct {
    std::string_view text;
    std::optional<int64_t> expected;
  } cases[] = {
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"007", 7},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"x1", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {"1 ", std::nullopt},
      {"+-1", std::nullopt},
      {"1.0", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseDecimalInteger(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace mh::office
