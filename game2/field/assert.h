// The second game's assertion and fatal-error reports, on standard output:
// none stops the program, the caller goes on.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The banners and "ASSERTION <file, line> :: condition"; returns.
void assertFailed(const char *condition, const char *file, u32 line);
// The exit banner and the debug trap "asm1", which the platform logs; returns.
void assertExit(void);
// "> Error!!", the message (cut at 511 bytes), then assertExit; returns.
void errorFatal(const char *format, ...) __attribute__((format(printf, 1, 2)));
}
