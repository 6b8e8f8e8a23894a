// The program's environment: one table of every variable the game programs
// read, with its kind, default and meaning (the README's table is checked
// against it), and the one place where the environment is read.
#pragma once
#include "platform/console/env.h"
#include "platform/console/types.h"

enum PcEnvKind : u8 {
  PC_ENV_FLAG,    // on when set and its first character is neither empty nor '0'
  PC_ENV_SET,     // on when set, to anything (even empty or "0")
  PC_ENV_ONE,     // on when its first character is '1'
  PC_ENV_NUMBER,  // a whole number
  PC_ENV_TEXT,    // a path, a name or a list
};

struct PcEnvVar {
  const char *name;
  PcEnvKind kind;
  // What a reader sees while the variable is unset: the text, or the number
  // in C notation; null for none (flags, and numbers whose default is worked
  // out by the reader).
  const char *fallback;
  const char *meaning;  // as the README says it
};

// The table, in the README's order.
const PcEnvVar *pc_env_table(int *count);
// The readers of the table's variables (pc_env_flag, pc_env_text,
// pc_env_long, ...) are in platform/console/env.h.
// The row of `name`, or null.
const PcEnvVar *pc_env_row(const char *name);
// "flag", "set", "starts with 1", "number" or "text".
const char *pc_env_kind_name(PcEnvKind kind);

// The value as it is when set (even empty), else null; for the few readers
// that tell unset from empty themselves.
const char *pc_env_raw(const char *name);
// The row's default text (what pc_env_text returns while unset).
const char *pc_env_default(const char *name);

// The same rules for any variable, with the caller's fallback: the value,
// or `fallback` when unset (empty values are returned as they are)...
const char *pc_env_text(const char *name, const char *fallback);
// ... a decimal integer; `fallback` when unset, empty or not a whole number;
// past the range of long it is the nearest end (said once a variable)...
long pc_env_long(const char *name, long fallback);
// ... an unsigned number in C notation (decimal, 0x hexadecimal, leading-0
// octal); `fallback` when unset, empty or not a number; negative or past 32
// bits it is the nearest end (said once a variable).
u32 pc_env_u32(const char *name, u32 fallback);

// Tests: every name may be said again (unknown, out of range).
void pc_env_reset(void);
