// The text of the rows file named by ZORV_PC_TEST_TABLES, read once: tests
// give the game's own tables the rows this build does not carry. Without
// the variable, a synthetic disc's own rows file (DISC_ROWS, a name no
// release disc has) is read from the disc's root, so its demo plays with
// no environment; a release disc has none, and its rows stay empty.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console/env.h"
#include "platform/console/log.h"
#include "platform/console/test_switches.h"
#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/retail_fill.h"
#include "platform/io/disc.h"
#include "platform/io/test_tables.h"

namespace {

constexpr long MAX_BYTES = PC_DISC_ROWS_MAX;
constexpr const char *DISC_ROWS = PC_DISC_ROWS_FILE;

struct TablesState {
  bool read;
  std::string text;
  bool have;
};
TablesState ts;

// Keeps `text` from `where` when it is a text file within MAX_BYTES.
void take(std::string text, const char *where) {
  if ((long)text.size() > MAX_BYTES) {
    pc_log("test tables: %s: larger than 256 KiB; no rows", where);
    return;
  }
  if (text.find('\0') != std::string::npos) {
    pc_log("test tables: %s: not a text file; no rows", where);
    return;
  }
  ts.text = std::move(text);
  ts.have = true;
  pc_log("test tables: %zu bytes from %s", ts.text.size(), where);
}

void read_disc_rows() {
  u32 base = 0, sector = 0, size = 0;
  if (!iso_layer_base(0, &base) || !iso_find(base, DISC_ROWS, &sector, &size, nullptr)) return;
  const std::string where = std::string("the disc's ") + DISC_ROWS;
  if ((long)size > MAX_BYTES) {
    pc_log("test tables: %s: larger than 256 KiB; no rows", where.c_str());
    return;
  }
  std::string text((size + PC_ISO_SECTOR - 1) / PC_ISO_SECTOR * PC_ISO_SECTOR, '\0');
  const u32 sectors = (u32)(text.size() / PC_ISO_SECTOR);
  if (sectors && pc_iso_read(sector, sectors, &text[0]) < size) {
    pc_log("test tables: %s: read error; no rows", where.c_str());
    return;
  }
  text.resize(size);
  take(std::move(text), where.c_str());
}

void read_rows() {
  ts.read = true;
  const char *path = pc_env_text("ZORV_PC_TEST_TABLES");
  if (!path || !path[0]) {
    read_disc_rows();
    return;
  }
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
  if (failed) {
    pc_log("test tables: %s: read error; no rows", path);
    return;
  }
  take(std::move(text), path);
}

}  // namespace

extern "C" const char *pc_test_table_rows(void) {
  if (!ts.read) read_rows();
  return ts.have ? ts.text.c_str() : nullptr;
}

void pc_test_table_rows_reset(void) {
  ts.read = ts.have = false;
  ts.text.clear();
}
