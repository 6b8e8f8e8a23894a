/*
 * Parses a text of `table id value` lines into a fixed array on the first lookup, then answers
 * each lookup from that array. Both public getters go through find(), which runs parse() while
 * rs.parsed is false; the number getter converts the stored text anew on each call. Bad lines are
 * logged and skipped, so they don't stop the rest. All state sits in the one static rs, with no
 * locking.
 */
#include "common/formats/table_rows.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/console/log.h"
#include "platform/console/test_switches.h"

namespace {

constexpr s32 MAX_ROWS = 1024;
constexpr s32 TABLE_BYTES = 16, VALUE_BYTES = 64;

struct Row {
  char table[TABLE_BYTES];
  s32 id;
  char value[VALUE_BYTES];
};

struct RowsState {
  bool parsed;
  const char *test_text;
  bool test_set;
  s32 count;
  Row rows[MAX_ROWS];
};
RowsState rs;

// Base 0 lets strtol take decimal, 0x hex or leading-zero octal. With a slash the halves are
// packed: `2/3` gives 2 | 3 << 16 = 0x30002. The variant stops at 0x7FFF so the packed id stays
// positive in an s32.
bool parse_id(const char *word, s32 *out) {
  char *end = nullptr;
  errno = 0;
  const long kind = strtol(word, &end, 0);
  if (end == word || errno) return false;
  long variant = 0;
  if (*end == '/') {
    const char *v = end + 1;
    variant = strtol(v, &end, 0);
    if (end == v || errno || variant < 0 || variant > 0x7FFF) return false;
    if (kind < 0 || kind > 0xFFFF) return false;
  }
  if (*end) return false;
  if (kind < -0x7FFFFFFFL || kind > 0x7FFFFFFFL) return false;
  *out = (s32)(kind | variant << 16);
  return true;
}

// One line: its words into the next row, or a log line saying why not.
void parse_line(char *line, s32 number) {
  if (char *hash = strchr(line, '#')) *hash = '\0';
  const char *space = " \t\r";
  char *save = nullptr;
  char *table = strtok_r(line, space, &save);
  if (!table) return;
  char *id = strtok_r(nullptr, space, &save);
  // Splitting on "\r" alone keeps the spaces inside a value, so `u v w` stays one text.
  char *value = id ? strtok_r(nullptr, "\r", &save) : nullptr;
  while (value && (*value == ' ' || *value == '\t')) ++value;
  if (value) {
    for (char *e = value + strlen(value); e > value && (e[-1] == ' ' || e[-1] == '\t');) *--e = '\0';
  }
  s32 n = 0;
  if (!value || !*value || !parse_id(id, &n)) {
    pc_log("test tables: line %d: not `table id value`; skipped", number);
    return;
  }
  // The >= leaves room for the terminator: at most 15 characters of name and 63 of value.
  if (strlen(table) >= TABLE_BYTES || strlen(value) >= VALUE_BYTES) {
    pc_log("test tables: line %d: name or value too long; skipped", number);
    return;
  }
  if (rs.count == MAX_ROWS) {
    pc_log("test tables: line %d: more than %d rows; the rest skipped", number, MAX_ROWS);
    return;
  }
  Row &r = rs.rows[rs.count++];
  strcpy(r.table, table);
  r.id = n;
  strcpy(r.value, value);
}

void parse() {
  // Set before the text is fetched, so a null text also counts as parsed and isn't asked for
  // again.
  rs.parsed = true;
  rs.count = 0;
  const char *text = rs.test_set ? rs.test_text : pc_test_table_rows();
  if (!text) return;
  char line[256];
  s32 number = 0;
  for (const char *p = text; *p;) {
    const char *nl = strchr(p, '\n');
    const size_t len = nl ? (size_t)(nl - p) : strlen(p);
    ++number;
    if (len >= sizeof line) {
      pc_log("test tables: line %d: longer than 255 characters; skipped", number);
    } else {
      memcpy(line, p, len);
      line[len] = '\0';
      parse_line(line, number);
    }
    p += len + (nl ? 1 : 0);
  }
}

const Row *find(const char *table, s32 id) {
  if (!rs.parsed) parse();
  // The last row wins, so a later line can mend an earlier one.
  for (s32 i = rs.count - 1; i >= 0; --i)
    if (rs.rows[i].id == id && strcmp(rs.rows[i].table, table) == 0) return &rs.rows[i];
  return nullptr;
}

}  // namespace

// The pointer leads into rs.rows, and a later parse overwrites what it points to.
const char *table_row_text(const char *table, s32 id) {
  const Row *r = table ? find(table, id) : nullptr;
  return r ? r->value : nullptr;
}

bool table_row_number(const char *table, s32 id, s32 *out) {
  const char *v = table_row_text(table, id);
  if (!v || !out) return false;
  char *end = nullptr;
  errno = 0;
  const long n = strtol(v, &end, 0);
  // The whole value must be one number: `12 3` stops at the space and fails, leaving `out`
  // untouched.
  if (end == v || *end || errno || n < -0x7FFFFFFFL || n > 0x7FFFFFFFL) {
    pc_log("test tables: %s %d: `%s` is not a number", table, id, v);
    return false;
  }
  *out = (s32)n;
  return true;
}

void table_rows_for_tests(const char *text) {
  // Only the pointer is kept, so the text must live until the next lookup has parsed it.
  rs.test_text = text;
  rs.test_set = text != nullptr;
  rs.parsed = false;
}
