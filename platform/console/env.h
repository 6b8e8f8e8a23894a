// The program's environment as game code reads it: each variable with its
// row's default and rule. A name the table does not have is read as unset
// and said once; a flag of another name reads by the flag rule. Bodies in
// platform/core (its table in platform/core/env.h).
#pragma once
#include "platform/console/types.h"

bool pc_env_flag(const char *name);
const char *pc_env_text(const char *name);
long pc_env_long(const char *name);
u32 pc_env_u32(const char *name);
// True with *out set when the variable holds a whole number (decimal).
bool pc_env_number(const char *name, long *out);
// The same, the number taken to the nearest end of [lo, hi] when outside.
bool pc_env_number(const char *name, long lo, long hi, long *out);
// The row's number (or default, else 0) within [lo, hi].
long pc_env_long(const char *name, long lo, long hi);
