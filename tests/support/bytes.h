// Little-endian fields written into a byte string the fixtures build.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace zt {

inline void put_u16(std::string &bytes, size_t at, uint16_t v) {
  bytes[at] = (char)v;
  bytes[at + 1] = (char)(v >> 8);
}

inline void put_u32(std::string &bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = (char)(v >> (8 * i));
}

}  // namespace zt
