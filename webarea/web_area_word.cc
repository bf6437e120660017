// Placeholder until the web-area readers land.
#include "webarea/web_area_word.h"
namespace mh::webarea {
std::optional<WebAreaWord> webAreaCurrentWord(platform::Platform&, const platform::AxElement&,
                                              bool) {
  return std::nullopt;
}
}  // namespace mh::webarea
