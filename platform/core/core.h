// Start-up pieces of the platform core: the trace flag, the standard streams,
// the first log line, writable read-only data, and the exit codes.
#pragma once
#include <link.h>

#include "platform/console/types.h"

// Exit codes of the game programs.
enum : int {
  PC_EXIT_OK = 0,          // the window was closed or the game asked to quit
  PC_EXIT_NO_DISPLAY = 1,  // a window was wanted and there is no display to show it
  PC_EXIT_FATAL = 3,       // disc pieces missing or wrong; console threads deadlocked
  PC_EXIT_DUMP = 4,        // the timed state dump has been written
};
inline int pc_exit_code_for_signal(int sig) { return 128 + sig; }

// Every end the platform controls (quit, window close, signals, deadlock,
// failed disc pieces, the timed dump) goes through pc_exit: it runs the exit
// calls once, newest first, flushes the standard streams and leaves with
// `code`, or with 128 + the quit signal when one arrived before.
[[noreturn]] void pc_exit(int code);
// A call for pc_exit (the GIF recorder closes its file); at most 8, each
// added once however often it is given.
void pc_at_exit(void (*fn)(void));
// The quit signal's handler notes it here (async-signal-safe); 0: none.
void pc_note_quit_signal(int sig);
int pc_quit_signal(void);

// Stands in for the console C library's per-thread record: word 3 is stderr.
struct pc_reent_t {
  u32 word[4];
};
static_assert(sizeof(pc_reent_t) == 16);

extern "C" {
extern u32 pc_trace;
extern pc_reent_t pc_reent;
extern pc_reent_t *pcgame_impure_ptr;

void pc_core_init(void);
// Tests: the trace flag as before pc_core_init.
void pc_core_reset(void);
void pc_rodata_init(void);
int pc_rodata_unprotect(struct dl_phdr_info *info, size_t size, void *data);
}

// The first line the platform logs once start-up has passed the disc check,
// naming the program's game.
const char *pc_first_log_line(void);
