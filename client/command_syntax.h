// The readable command form of mac-helper-client: a verb in any case, then
// its arguments as words; texts are plain (quoted with "..." when they hold
// spaces, with \" \\ \n \r \t escapes) and are sent in Base64.
//
//   get | peek | getpin | word | prevword | fg | exit
//   rect START LENGTH [TEXT]      fgexternal [EXCLUDED_PID]
//   setsel TEXT [PID]             replaceword COUNT TEXT PID
//   pastepid PID
//   raw LINE                      the line sent as it stands
//   control JSON                  one message on the control channel
//   help
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/request.h"

namespace mh::client {

struct ParsedCommand {
  enum class Kind { kNothing, kRequest, kRaw, kControl, kHelp };
  Kind kind = Kind::kNothing;
  Request request;   // kRequest
  std::string text;  // kRaw: the line; kControl: the JSON
};

// Words of a line: spaces separate, "..." groups and unescapes. False with a
// message on an unterminated quote or an unknown escape.
bool splitWords(std::string_view line, std::vector<std::string>* words, std::string* error);

// False with a message naming the problem; a blank line or one starting with
// "#" is kNothing.
bool parseCommand(std::string_view line, ParsedCommand* out, std::string* error);

// One line per command form, for the prompt's help.
std::string commandHelp();

}  // namespace mh::client
