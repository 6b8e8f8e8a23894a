// One place where the program's environment variables are read, with the
// default beside each call.
#pragma once
#include "platform/core/types.h"

// Set and its first character is neither NUL nor '0'.
bool pc_env_flag(const char *name);
// The value, or `fallback` when unset. Empty values are returned as they are.
const char *pc_env_text(const char *name, const char *fallback);
// A decimal integer; `fallback` when unset, empty or not a whole number.
long pc_env_long(const char *name, long fallback);
// An unsigned number in C notation (decimal, 0x hexadecimal, leading-0
// octal); `fallback` when unset, empty or not a number.
u32 pc_env_u32(const char *name, u32 fallback);
