#include "linux/wayland/data_control_types.h"

#include <algorithm>
#include <array>

#include "platform/pasteboard.h"

namespace mh::wayland {

std::string typeForMime(std::string_view mime) {
  if (mime == kUtf8TextMime) return platform::kPasteboardTypeString;
  return std::string(mime);
}

std::string mimeForType(std::string_view type) {
  if (type == platform::kPasteboardTypeString) return kUtf8TextMime;
  return std::string(type);
}

bool isUsableMime(std::string_view mime) {
  return !mime.empty() && mime.find('\0') == std::string_view::npos;
}

std::vector<TextForm> plainTextForms(const std::vector<std::string>& offered) {
  // Plain text/plain carries no charset; Linux applications write UTF-8.
  static constexpr std::array<TextForm, 5> kPreferred = {{
      {kUtf8TextMime, false},
      {"text/plain;charset=UTF-8", false},
      {"UTF8_STRING", false},
      {"text/plain", false},
      {"STRING", true},
  }};
  std::vector<TextForm> forms;
  for (const TextForm& form : kPreferred) {
    if (std::find(offered.begin(), offered.end(), form.mime) != offered.end())
      forms.push_back(form);
  }
  return forms;
}

}  // namespace mh::wayland
