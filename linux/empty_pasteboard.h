// The clipboard while no clipboard service is wired in: always empty, never
// changed, refusing writes.
#pragma once

#include "platform/pasteboard.h"

namespace mh::linux_backend {

class EmptyPasteboard final : public platform::Pasteboard {
 public:
  int64_t changeCount() override { return 0; }
  std::optional<std::vector<std::vector<std::string>>> itemTypes() override {
    return std::vector<std::vector<std::string>>{};
  }
  std::optional<std::string> dataForType(size_t, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> plainText() override { return std::nullopt; }
  int64_t clearContents() override { return 0; }
  bool writeItems(const std::vector<platform::PasteboardItem>&) override { return false; }
  std::optional<platform::Pid> writerPid() override { return std::nullopt; }
};

}  // namespace mh::linux_backend
