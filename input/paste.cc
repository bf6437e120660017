// Placeholder until PASTEPID lands: answers nothing yet.
#include "input/paste.h"
namespace mh::input {
void handlePastePid(platform::Platform&, const std::string&, const std::string&) {}
}  // namespace mh::input
