#include "client/answer_format.h"

#include <cstdio>

namespace mh::client {

namespace {

bool isPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ',' ||
         c == '.' || c == '|' || c == '+' || c == '-' || c == '_' || c == ':';
}

}  // namespace

std::string quoteValue(std::string_view value) {
  bool plain = true;
  for (char c : value) plain = plain && isPlain(c);
  if (plain) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;  // UTF-8 stays readable
        }
    }
  }
  return out + "\"";
}

std::string formatAnswer(const Answer& answer) {
  std::string out =
      "#" + answer.id + " " + (answer.verb.empty() ? "?" : answer.verb) + " " + answer.tag;
  for (const auto& [name, value] : answer.named) out += " " + name + "=" + quoteValue(value);
  return out;
}

}  // namespace mh::client
