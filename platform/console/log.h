// The log game code writes to: "[pc] " lines on standard error, once-only
// stub notes, notes for traps left in the game code, and the console C
// library's print. Bodies in platform/core.
#pragma once
#include <cstdarg>

#include "platform/console/types.h"

extern "C" {
void pc_log(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void pc_vlog(const char *fmt, va_list ap);
int pc_timing_log_on(void);
// Whether ZORV_PC_TRACE asks for the traced lines.
int pc_trace_on(void);
// Prints "[pc stub] area: function" the first time (every time with tracing on).
void pc_stub_hit(const char *area, const char *function, u32 *flag);
// Whether `flag` is met for the first time since start-up or the machine's
// last reset (which forgets every such flag); marks it met.
int pc_log_first(u32 *flag);
void pc_ps2_break(const char *where);
void pc_ps2_untranslated(const char *file, int line);
int pcgame_vfprintf(void *stream, const char *fmt, va_list ap);
char *strlwr(char *s);
// A game fault that cannot go on (its text already logged): ends the program
// with the fatal exit code, 3.
[[noreturn]] void pc_game_fatal(void);
}

// A log line said once (again after the machine's reset).
#define PC_LOG_ONCE(...)                              \
  do {                                                \
    static u32 pc_once_flag_;                         \
    if (pc_log_first(&pc_once_flag_)) pc_log(__VA_ARGS__); \
  } while (0)

// Reports a stubbed console call once; `area` as in "cdvd", "pad".
#define PC_STUB(area, function)            \
  do {                                     \
    static u32 pc_stub_flag_;              \
    pc_stub_hit(area, function, &pc_stub_flag_); \
  } while (0)
