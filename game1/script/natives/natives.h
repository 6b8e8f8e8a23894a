// The native functions of the script classes, bound by name through
// `default_native` (game1/script/vm.h has the calling convention).
#pragma once
#include "game1/script/natives/native_names.h"
#include "game1/script/vm.h"

#define SCRIPT_DECLARE_NATIVE(name) void name(ScriptThread *thread, u32 *args, u32 *result);
extern "C" {
SCRIPT_NATIVE_NAMES(SCRIPT_DECLARE_NATIVE)
}
#undef SCRIPT_DECLARE_NATIVE
