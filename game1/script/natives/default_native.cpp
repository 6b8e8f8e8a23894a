// The native table: every native name a script class may declare, in class
// order, each with its function, then the terminating row.
#include "game1/script/natives/natives.h"

#define SCRIPT_NATIVE_ROW(name) {#name, name},
extern "C" const NativeRow default_native[402] = {
    SCRIPT_NATIVE_NAMES(SCRIPT_NATIVE_ROW){nullptr, nullptr},
};
#undef SCRIPT_NATIVE_ROW

#define SCRIPT_NATIVE_COUNT(name) +1
static_assert(0 SCRIPT_NATIVE_NAMES(SCRIPT_NATIVE_COUNT) == 401);
#undef SCRIPT_NATIVE_COUNT
