// The platform's log on standard error: "[pc] " lines, once-only stub notes,
// notes for traps left in the game code, and the console C library's print.
// Game code calls them too, so they are declared in the console's face
// (platform/console/log.h).
#pragma once
#include "platform/console/log.h"

extern "C" {
// Writes the count of the last line's repeats, if it was repeated, and
// forgets that line, so the next one is written whatever it says. Called at
// exit; tests call it around what they capture.
void pc_log_flush(void);
// The game's print to standard output, as the game programs link it.
int __wrap_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
int __wrap_puts(const char *s);
}

// Tests: every stub note and once-only line may be said once again, the timing prefix's
// switch is read again, no line is held for its repeats.
void pc_log_reset(void);
