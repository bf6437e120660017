// Requests as a host sends them: the verb, its argument tokens (texts already
// in Base64) and, added when sent, the request id as the last token.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mh::client {

struct Request {
  std::string verb;               // upper-case
  std::vector<std::string> args;  // wire tokens between the verb and the id
  bool carriesId = true;          // EXIT takes no id and gets no answer
};

Request getRequest();
Request peekRequest();
Request getPinRequest();
Request rectRequest(int64_t start, int64_t length, std::string_view expectedText);
Request wordRequest();
Request prevWordRequest();
Request fgRequest();
Request fgExternalRequest(int64_t excludedPid);
// An empty pid token makes the helper use the front application.
Request setSelRequest(std::string_view text, std::string_view pidToken);
Request replaceWordRequest(int64_t count, std::string_view text, int64_t pid);
Request pastePidRequest(int64_t pid);
Request exitRequest();

// The request line without its LF: verb, args and the id, space-separated.
std::string requestLine(const Request& request, std::string_view id);

}  // namespace mh::client
