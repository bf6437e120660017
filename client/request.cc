#include "client/request.h"

#include "text/base64.h"

namespace mh::client {

namespace {

Request plain(const char* verb) { return {verb, {}, true}; }

}  // namespace

Request getRequest() { return plain("GET"); }
Request peekRequest() { return plain("PEEK"); }
Request getPinRequest() { return plain("GETPIN"); }
Request wordRequest() { return plain("WORD"); }
Request prevWordRequest() { return plain("PREVWORD"); }
Request fgRequest() { return plain("FG"); }

Request rectRequest(int64_t start, int64_t length, std::string_view expectedText) {
  return {"RECT", {std::to_string(start), std::to_string(length), text::b64encode(expectedText)}};
}

Request fgExternalRequest(int64_t excludedPid) {
  return {"FGEXTERNAL", {std::to_string(excludedPid)}};
}

Request setSelRequest(std::string_view text, std::string_view pidToken) {
  return {"SETSEL", {text::b64encode(text), std::string(pidToken)}};
}

Request replaceWordRequest(int64_t count, std::string_view text, int64_t pid) {
  return {"REPLACEWORD", {std::to_string(count), text::b64encode(text), std::to_string(pid)}};
}

Request pastePidRequest(int64_t pid) { return {"PASTEPID", {std::to_string(pid)}}; }

Request exitRequest() { return {"EXIT", {}, false}; }

std::string requestLine(const Request& request, std::string_view id) {
  std::string line = request.verb;
  for (const std::string& arg : request.args) line += " " + arg;
  if (request.carriesId) line += " " + std::string(id);
  return line;
}

}  // namespace mh::client
