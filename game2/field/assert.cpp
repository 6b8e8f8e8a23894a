/*
 * Writes assertion and fatal-error reports to standard output and hands control back to the
 * caller; errorFatal prints its message and ends through assertExit.
 */
#include "game2/field/assert.h"

#include <cstdarg>
#include <cstdio>

#include "platform/console/log.h"

namespace {

const char BANNER[] = "_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_\n";
constexpr size_t MESSAGE_MAX = 512;

}  // namespace

extern "C" {

void assertFailed(const char *condition, const char *file, u32 line) {
  printf("%s\n", BANNER);
  printf("ASSERTION <%s, %d> :: %s\n\n", file ? file : "", (int)line, condition ? condition : "");
  printf("%s", BANNER);
  fflush(stdout);
}

void assertExit(void) {
  printf("> Exit Program ==========================================\n");
  // Flushed before the trap, so the text is out whatever the trap does.
  fflush(stdout);
  pc_ps2_break("asm1");
}

void errorFatal(const char *format, ...) {
  printf("> Error!!\n");
  // The caller's text through a bounded formatter.
  char message[MESSAGE_MAX];
  va_list ap;
  va_start(ap, format);
  // A null format prints as an empty message.
  vsnprintf(message, sizeof message, format ? format : "", ap);
  va_end(ap);
  printf("%s", message);
  assertExit();
}
}
