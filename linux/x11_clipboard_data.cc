#include "linux/x11_clipboard_data.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/pasteboard.h"

namespace mh::linux_backend {

bool isMetaTarget(std::string_view target) {
  static constexpr std::array<std::string_view, 7> kMeta = {
      "TARGETS", "MULTIPLE",         "TIMESTAMP",      "SAVE_TARGETS",
      "DELETE",  "INSERT_SELECTION", "INSERT_PROPERTY"};
  return std::find(kMeta.begin(), kMeta.end(), target) != kMeta.end();
}

std::string typeNameForTarget(std::string_view target) {
  if (target == kUtf8TargetName) return platform::kPasteboardTypeString;
  return std::string(target);
}

std::string targetNameForType(std::string_view type) {
  if (type == platform::kPasteboardTypeString) return kUtf8TargetName;
  return std::string(type);
}

bool isUsableTargetName(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos && !isMetaTarget(name);
}

size_t unitBytes(int format) {
  if (format == 16) return 2;
  if (format == 32) return 4;
  return 1;
}

bool fitsFormat(size_t byteCount, int format) { return byteCount % unitBytes(format) == 0; }

std::string packPropertyItems(const unsigned char* items, unsigned long count, int format) {
  if (!items || count == 0) return {};
  if (format == 16) {
    std::string bytes(count * 2, '\0');
    for (unsigned long i = 0; i < count; ++i) {
      short unit;
      std::memcpy(&unit, items + i * sizeof(short), sizeof unit);
      const uint16_t packed = static_cast<uint16_t>(unit);
      std::memcpy(bytes.data() + i * 2, &packed, 2);
    }
    return bytes;
  }
  if (format == 32) {
    std::string bytes(count * 4, '\0');
    for (unsigned long i = 0; i < count; ++i) {
      long unit;
      std::memcpy(&unit, items + i * sizeof(long), sizeof unit);
      const uint32_t packed = static_cast<uint32_t>(unit);
      std::memcpy(bytes.data() + i * 4, &packed, 4);
    }
    return bytes;
  }
  return std::string(reinterpret_cast<const char*>(items), count);
}

std::vector<long> unpackFormat32(std::string_view bytes) {
  std::vector<long> items(bytes.size() / 4);
  for (size_t i = 0; i < items.size(); ++i) {
    uint32_t packed;
    std::memcpy(&packed, bytes.data() + i * 4, 4);
    items[i] = static_cast<long>(packed);
  }
  return items;
}

std::vector<short> unpackFormat16(std::string_view bytes) {
  std::vector<short> items(bytes.size() / 2);
  for (size_t i = 0; i < items.size(); ++i) {
    uint16_t packed;
    std::memcpy(&packed, bytes.data() + i * 2, 2);
    items[i] = static_cast<short>(packed);
  }
  return items;
}

size_t chunkBytes(long maxRequestUnits) {
  constexpr size_t kCeiling = 256 * 1024;
  const size_t quarter = maxRequestUnits > 0 ? static_cast<size_t>(maxRequestUnits) : 0;
  return std::max<size_t>(4, std::min(kCeiling, quarter) / 4 * 4);
}

}  // namespace mh::linux_backend
