// The console memory windows in a test process, mapped once.
#pragma once
#include <cstring>
#include <string>

#include "platform/console/types.h"

namespace zt {

// Maps the console windows and the script pack window the first time;
// false when any is missing.
bool console_windows();
inline u32 *words_at(u32 console_addr) { return (u32 *)(uintptr_t)console_addr; }
inline u8 *bytes_at(u32 console_addr) { return (u8 *)(uintptr_t)console_addr; }
// The n bytes at a console address.
inline std::string bytes_at(u32 console_addr, size_t n) { return std::string((const char *)bytes_at(console_addr), n); }
// Copies a file's bytes to a console address; that address as a T *.
template <class T = void>
T *place_at(u32 console_addr, const std::string &bytes) {
  memcpy(bytes_at(console_addr), bytes.data(), bytes.size());
  return (T *)bytes_at(console_addr);
}

}  // namespace zt
