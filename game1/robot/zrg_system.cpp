#include "game1/robot/zrg_system.h"

#include <cstdio>

#include "platform/console/services.h"

namespace {

struct ZrgHookState {
  int trace = -1;  // read on first use
};
ZrgHookState s_hooks;

bool zrg_trace_on() {
  if (s_hooks.trace < 0) s_hooks.trace = pc_env_flag("ZORV_PC_TRACE") ? 1 : 0;
  return s_hooks.trace != 0;
}

void zrg_vwrite(const char *fmt, va_list ap) {
  if (!zrg_trace_on()) return;
  char text[1024];
  vsnprintf(text, sizeof text, fmt, ap);
  // One log line per text line, empty ones dropped.
  for (char *line = text; *line;) {
    char *end = line;
    while (*end && *end != '\n') ++end;
    const bool more = *end != 0;
    *end = 0;
    if (*line) pc_log("robot: %s", line);
    line = more ? end + 1 : end;
  }
}

}  // namespace

void ZrgVLog(const char *fmt, va_list ap) { zrg_vwrite(fmt, ap); }

void ZrgOut(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zrg_vwrite(fmt, ap);
  va_end(ap);
}

void ZrgLog(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zrg_vwrite(fmt, ap);
  va_end(ap);
}

void ZrgLogSys(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zrg_vwrite(fmt, ap);
  va_end(ap);
}

void ZrgExit(int code) { (void)code; }
