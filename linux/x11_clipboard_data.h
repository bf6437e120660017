// Pure rules of the CLIPBOARD selection: which targets are meta targets,
// how pasteboard type names map to target names, and how property data of
// each format is held as bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mh::linux_backend {

inline constexpr const char* kUtf8TargetName = "UTF8_STRING";

// Targets that describe the selection rather than carry its data.
bool isMetaTarget(std::string_view target);

// UTF8_STRING is the pasteboard's plain-text type; every other target keeps
// its atom name.
std::string typeNameForTarget(std::string_view target);
std::string targetNameForType(std::string_view type);

// Whether a name can be interned as an atom at all.
bool isUsableTargetName(std::string_view name);

// Xlib hands out format-16 items as shorts and format-32 items as longs
// (eight bytes on 64-bit machines, of which 32 bits count). Bytes hold them
// packed: 16- and 32-bit units in the machine's byte order, so the bytes of
// format-32 data are 4 per item, whatever the size of long.
std::string packPropertyItems(const unsigned char* items, unsigned long count, int format);
// The Xlib items of packed bytes, for XChangeProperty: `bytes` must hold a
// whole number of units (checked by fitsFormat).
std::vector<long> unpackFormat32(std::string_view bytes);
std::vector<short> unpackFormat16(std::string_view bytes);
bool fitsFormat(size_t byteCount, int format);
size_t unitBytes(int format);

// The bytes sent in one property: at most a quarter of the largest request
// (in 4-byte units, as Xlib reports it) and never more than 256 KiB, so a
// large transfer goes in INCR chunks; a multiple of 4 so no unit is split.
size_t chunkBytes(long maxRequestUnits);

}  // namespace mh::linux_backend
