#include "linux/atspi/gerror_result.h"

#include <string_view>

namespace mh::atspi {

platform::AxError CallError::code() const {
  if (!error_) return platform::kAxSuccess;
  const std::string_view message = error_->message ? error_->message : "";
  // libatspi passes on D-Bus's message texts, not the error names; a late
  // answer is its own "timeout from dbind".
  if (message.find("timeout") != std::string_view::npos ||
      message.find("NoReply") != std::string_view::npos ||
      message.find("did not receive a reply") != std::string_view::npos)
    return platform::kAxErrorCannotComplete;
  if (message.find("UnknownObject") != std::string_view::npos ||
      message.find("ServiceUnknown") != std::string_view::npos ||
      message.find("NameHasNoOwner") != std::string_view::npos ||
      message.find("Disconnected") != std::string_view::npos ||
      message.find("does not exist") != std::string_view::npos ||
      message.find("not provided by any .service files") != std::string_view::npos)
    return platform::kAxErrorInvalidElement;
  if (message.find("UnknownMethod") != std::string_view::npos ||
      message.find("UnknownInterface") != std::string_view::npos ||
      message.find("doesn't exist") != std::string_view::npos)
    return platform::kAxErrorAttributeUnsupported;
  return platform::kAxErrorFailure;
}

std::optional<std::string> takeString(gchar* owned) {
  GMallocPtr<gchar> holder(owned);
  if (!owned) return std::nullopt;
  return std::string(owned);
}

}  // namespace mh::atspi
