#include "platform/core/env.h"

#include <cerrno>
#include <cstdlib>

bool pc_env_flag(const char *name) {
  const char *v = getenv(name);
  return v && v[0] != '\0' && v[0] != '0';
}

const char *pc_env_text(const char *name, const char *fallback) {
  const char *v = getenv(name);
  return v ? v : fallback;
}

long pc_env_long(const char *name, long fallback) {
  const char *v = getenv(name);
  if (!v || !*v) return fallback;
  char *end = nullptr;
  errno = 0;
  long n = strtol(v, &end, 10);
  if (errno || *end != '\0') return fallback;
  return n;
}

u32 pc_env_u32(const char *name, u32 fallback) {
  const char *v = getenv(name);
  if (!v || !*v) return fallback;
  char *end = nullptr;
  errno = 0;
  unsigned long n = strtoul(v, &end, 0);
  if (errno || *end != '\0' || v[0] == '-') return fallback;
  return (u32)n;
}
