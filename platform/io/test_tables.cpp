// The text of the rows file named by ZORV_PC_TEST_TABLES, read once: tests
// give the game's own tables the rows this build does not carry.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console/env.h"
#include "platform/console/log.h"
#include "platform/console/test_switches.h"
#include "platform/core/env.h"
#include "platform/core/log.h"

namespace {

constexpr long MAX_BYTES = 256 * 1024;

struct TablesState {
  bool read;
  std::string text;
  bool have;
};
TablesState ts;

void read_rows() {
  ts.read = true;
  const char *path = pc_env_text("ZORV_PC_TEST_TABLES");
  if (!path || !path[0]) return;
  FILE *f = fopen(path, "rb");
  if (!f) {
    pc_log("test tables: %s: %s; no rows", path, strerror(errno));
    return;
  }
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0 && (long)text.size() <= MAX_BYTES) text.append(chunk, n);
  const bool failed = ferror(f) != 0;
  fclose(f);
  if (failed || (long)text.size() > MAX_BYTES) {
    pc_log("test tables: %s: %s; no rows", path, failed ? "read error" : "larger than 256 KiB");
    return;
  }
  if (text.find('\0') != std::string::npos) {
    pc_log("test tables: %s: not a text file; no rows", path);
    return;
  }
  ts.text = std::move(text);
  ts.have = true;
  pc_log("test tables: %zu bytes from %s", ts.text.size(), path);
}

}  // namespace

extern "C" const char *pc_test_table_rows(void) {
  if (!ts.read) read_rows();
  return ts.have ? ts.text.c_str() : nullptr;
}
