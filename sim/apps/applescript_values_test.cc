#include "sim/apps/applescript_values.h"

#include <gtest/gtest.h>

namespace mh::sim {
namespace {

TEST(RealText, AsAppleScriptWritesReals) {
  const struct {
    double value;
    const char* point;
    const char* comma;
  } cases[] = {
      {72, "72.0", "72,0"},
      {612, "612.0", "612,0"},
      {12.5, "12.5", "12,5"},
      {-3.25, "-3.25", "-3,25"},
      {0, "0.0", "0,0"},
      {9999.5, "9999.5", "9999,5"},
      {10000, "1.0E+4", "1,0E+4"},
      {123456, "1.23456E+5", "1,23456E+5"},
      {0.00001, "1.0E-5", "1,0E-5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(realText(c.value, false), c.point);
    EXPECT_EQ(realText(c.value, true), c.comma);
  }
}

TEST(NsDataFromBase64, StrictAlphabetAndQuadsLenientLastBits) {
  const struct {
    const char* encoded;
    std::optional<std::string> bytes;
  } cases[] = {
      {"", ""},
      {"aGk=", "hi"},
      {"aGVsbG8=", "hello"},
      {"QR==", "A"},  // the unused low bits of R are ignored
      {"QQ", std::nullopt},
      {"QQ=", std::nullopt},
      {"Q===", std::nullopt},
      {"QQ==QQ==", std::nullopt},
      {"aGk=\n", std::nullopt},
      {"aG k=", std::nullopt},
      {"aGk-", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(nsDataFromBase64(c.encoded), c.bytes) << c.encoded;
}

}  // namespace
}  // namespace mh::sim
