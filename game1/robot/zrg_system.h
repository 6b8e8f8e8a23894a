// The robot game's binding to the engine: its log and exit hooks.
#pragma once
#include <cstdarg>

// The output, log and exit hooks every robot-game report goes through. They
// stay quiet (no caller depends on them); with ZORV_PC_TRACE each line is
// written to the log as "robot: ...".
void ZrgOut(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void ZrgLog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void ZrgVLog(const char *fmt, va_list ap);
void ZrgLogSys(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void ZrgVLogSys(const char *fmt, va_list ap);
void ZrgVOut(const char *fmt, va_list ap);
// Does nothing: a report never ends the game.
void ZrgExit(int code);

// The robot game's system start: both heaps laid over console main memory,
// the frame cleared, the singletons forgotten, the studio lights set.
void ZrgSystemInit(void);
// Its end: singletons disposed, heaps dumped, the normal heap emptied, the
// actors reset.
void ZrgSystemDispose(void);
// Waits for the next frame.
void ZrgSleep(void);
// Tests step the frames themselves.
void zrg_sleep_set_for_tests(void (*sleep)(void));
