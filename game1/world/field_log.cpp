#include "game1/world/field_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/console/env.h"

namespace {

struct FieldLog {
  std::string calls;
  int on = -1;  // ZORV_PC_FIELD_LOG, read once
};
FieldLog fl;

}  // namespace

bool field_log_on(void) {
  if (fl.on < 0) fl.on = pc_env_flag("ZORV_PC_FIELD_LOG") ? 1 : 0;
  return fl.on == 1;
}

void field_note_call(const char *format, ...) {
  char line[128];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  // A long session without a reader keeps only what it needs.
  if (fl.calls.size() > 65536) fl.calls.clear();
  fl.calls += line;
  fl.calls += '\n';
}

const char *field_calls_for_tests(void) { return fl.calls.c_str(); }
void field_calls_clear_for_tests(void) { fl.calls.clear(); }
