// The console memory windows in a test process, mapped once.
#pragma once
#include "platform/core/types.h"

namespace zt {

// Maps the console windows and the script pack window the first time;
// false when any is missing.
bool console_windows();
inline u32 *words_at(u32 console_addr) { return (u32 *)(uintptr_t)console_addr; }

}  // namespace zt
