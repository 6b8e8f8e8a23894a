/*
 * Wraps the opens of user_file.h: a failure is logged with its reason, and errno is put back after
 * the logging so the caller can still test it.
 */
#include "platform/core/user_open.h"

#include <cerrno>

#include "platform/core/log.h"
#include "platform/core/user_file.h"

namespace {

void say(const char *area, const char *path, const char *why) {
  // Reads errno as the failed open left it, so nothing may change it before this call.
  if (errno != ENOENT && errno != ENOTDIR) pc_log("%s: %s %s", area, path, why);
}

}  // namespace

int pc_open_user_file(const char *area, const char *path, int flags, mode_t mode, const char *folder) {
  char why[PATH_MAX + 96];
  const int fd = pc_user_open(path, flags, mode, folder, why, sizeof why);
  if (fd < 0) {
    const int e = errno;
    say(area, path, why);
    errno = e;
  }
  return fd;
}

FILE *pc_fopen_user_file(const char *area, const char *path, const char *how, const char *folder) {
  char why[PATH_MAX + 96];
  FILE *f = pc_user_fopen(path, how, folder, why, sizeof why);
  if (!f) {
    const int e = errno;
    say(area, path, why);
    errno = e;
  }
  return f;
}
