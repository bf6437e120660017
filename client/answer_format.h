// Answers in the client's readable form: the id, the verb answered, the tag,
// then name=value for each field. A value is written bare when it is plain
// (letters, digits and , . | + - _ :), else quoted with \" \\ \n \r \t and
// \xHH escapes; an empty field shows as name= with nothing after it.
#pragma once

#include <string>
#include <string_view>

#include "client/answer.h"

namespace mh::client {

std::string quoteValue(std::string_view value);
// "#3 GET OK text=\"hello world\" x=100 y=116 ..."
std::string formatAnswer(const Answer& answer);

}  // namespace mh::client
