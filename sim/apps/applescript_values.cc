#include "sim/apps/applescript_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/unicode.h"

namespace mh::sim {

namespace {

// NSDictionary's description quotes strings with backslash escapes.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// "1.50000000000e+04" as AppleScript writes it: "1.5E+4".
std::string scientific(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.11e", value);
  std::string text = buffer;
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  while (mantissa.back() == '0' && mantissa[mantissa.size() - 2] != '.') mantissa.pop_back();
  const int exponent = std::atoi(text.c_str() + e + 1);
  return mantissa + "E" + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

}  // namespace

platform::ScriptOutcome textAnswer(std::string text) {
  platform::ScriptOutcome outcome;
  outcome.hasResult = true;
  outcome.stringValue = std::move(text);
  return outcome;
}

platform::ScriptOutcome booleanAnswer(bool value) {
  platform::ScriptOutcome outcome = textAnswer(value ? "true" : "false");
  outcome.booleanValue = value;
  return outcome;
}

platform::ScriptOutcome errorAnswer(int number, std::string_view message) {
  platform::ScriptOutcome failed;
  failed.errorDescription = "{NSAppleScriptErrorMessage = " + quoted(message) +
                            "; NSAppleScriptErrorNumber = " + std::to_string(number) + ";}";
  return failed;
}

std::string realText(double value, bool decimalComma) {
  const double magnitude = std::fabs(value);
  std::string text;
  if (magnitude != 0 && (magnitude >= 1e4 || magnitude < 1e-4)) {
    text = scientific(value);
  } else {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.12g", value);
    text = buffer;
    if (text.find('.') == std::string::npos) text += ".0";
  }
  if (decimalComma)
    for (char& c : text)
      if (c == '.') c = ',';
  return text;
}

std::optional<std::string> nsDataFromBase64(std::string_view encoded) {
  std::string bytes;
  uint32_t bits = 0;
  int bitCount = 0;
  size_t valid = 0;
  size_t padding = 0;
  for (char c : encoded) {
    if (c == '=') {
      ++padding;
      continue;
    }
    const int value = base64Value(c);
    if (value < 0 || padding > 0) return std::nullopt;
    ++valid;
    bits = ((bits << 6) | static_cast<uint32_t>(value)) & 0xFFFFFF;
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
    }
  }
  if (padding > 2 || (valid + padding) % 4 != 0 || valid % 4 == 1) return std::nullopt;
  return bytes;
}

std::optional<std::string> nsStringFromUtf8(std::string_view bytes) {
  if (!text::isValidUtf8(bytes)) return std::nullopt;
  return std::string(bytes);
}

std::optional<platform::Pid> runningPidWithBundleId(const AppsModel& apps,
                                                    std::string_view bundleId) {
  for (const auto& [pid, app] : apps.apps)
    if (!app.terminated && app.bundleId == bundleId) return pid;
  return std::nullopt;
}

platform::ScriptOutcome notRunningAnswer(std::string_view appName) {
  return errorAnswer(-600, std::string(appName) + " got an error: Application isn't running.");
}

}  // namespace mh::sim
