// Crash reports, state dumps on request or after a set time.
#pragma once
#include <signal.h>

extern "C" {
void pc_diag_init(void);
void pc_crash_signal(int sig, siginfo_t *info, void *context);
void pc_dump_signal(int sig);
}

// The state dump that crash reports and dump requests print (the kernel
// registers its thread dump at its start-up); null for none.
void pc_diag_set_state_dump(void (*dump)(void));

// Gives the calling host thread its own alternate signal stack, so a stack
// overflow there still reaches the crash report. The main thread's is static.
void pc_diag_thread_altstack(void);

// The program's own path, read once at start-up (under an emulator the
// kernel's /proc/PID/exe names the emulator instead).
const char *pc_self_exe(void);
