// The battle loader's name tables. The release program's rows are not in
// this build: each table holds the rows the loader's own description names,
// the rest come from the test rows (common/formats/table_rows.h: `model2`,
// `motion2`, `voice2`, `map2`, `code_path`, `special_path`, `action2`,
// `bst2`, `bed2`, `part2`).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/formats/table_rows.h"
#include "game2/battle/load.h"
#include "platform/console/log.h"

namespace {

struct NameTable {
  const char *table;  // the test rows' table
  s32 rows;
};
// In DataNameTable order.
const NameTable kTables[] = {
    {"model2", 26},      {"motion2", 218},      {"voice2", 142}, {"map2", 68},  {"code_path", 198},
    {"special_path", 20 * 7}, {"action2", 7 * 8}, {"bst2", 8},     {"bed2", 8},
    {"part2", 2},
};

struct GivenRow {
  DataNameTable table;
  s32 row;
  const char *text;
};
const GivenRow kGiven[] = {
    {NAMES_MODEL, 19, "robo\\pc_robo\\pcr05_mg01"},
    {NAMES_MODEL, 20, "robo\\pc_robo\\pcr05_sh01"},
    {NAMES_MODEL, 21, "robo\\pc_robo\\pcr05_br01"},
    {NAMES_MOTION, 11, "pcr02"},
    {NAMES_MOTION, 12, "pcr03"},
    {NAMES_MOTION, 13, "pcr05"},
    {NAMES_MAP, 66, "batle_bg"},
};

// Resident resource ids of the part models.
struct ModelKey {
  s32 model, id;
};
const ModelKey kModelKeys[] = {{7, 0x10008},  {8, 0x1002b},  {9, 0x1002a}, {11, 0x10032},
                               {12, 0x10032}, {19, 0x14007}, {20, 0x14006}};

// The code paths' numbered runs: "db01"-"db16", "itm01"-"itm40",
// "eth001"-"eth110".
struct Run {
  s32 first, last;
  const char *format;
};
const Run kCodeRuns[] = {{31, 46, "db%02d"}, {47, 86, "itm%02d"}, {87, 196, "eth%03d"}};

struct Names {
  char code[198][8];
  bool built;
  u8 said[sizeof kTables / sizeof kTables[0]][218];
};
Names nm;

const char *code_run(s32 row) {
  if (!nm.built) {
    for (const Run &r : kCodeRuns)
      for (s32 i = r.first; i <= r.last; ++i) snprintf(nm.code[i], sizeof nm.code[i], r.format, (int)(i - r.first + 1));
    nm.built = true;
  }
  return row >= 0 && row < 198 && nm.code[row][0] ? nm.code[row] : nullptr;
}

const char *given(DataNameTable table, s32 row) {
  for (const GivenRow &g : kGiven)
    if (g.table == table && g.row == row) return g.text;
  return table == NAMES_CODE_PATH ? code_run(row) : nullptr;
}

}  // namespace

const char *data_name_row(DataNameTable table, s32 row) {
  if (table < 0 || (size_t)table >= sizeof kTables / sizeof kTables[0]) return nullptr;
  const NameTable &t = kTables[table];
  if (row < 0 || row >= t.rows) return nullptr;
  if (const char *g = given(table, row)) return g;
  const char *text = table_row_text(t.table, row);
  if (text && text[0]) return text;
  if (!nm.said[table][row]) {
    nm.said[table][row] = 1;
    pc_log("battle: row %d of the name table %s is not known: nothing loaded for it", (int)row, t.table);
  }
  return nullptr;
}

s32 data_model_key(s32 model) {
  for (const ModelKey &k : kModelKeys)
    if (k.model == model) return k.id;
  return 0;
}

bool data_variant_set(DataNameTable table, s32 character, char *stem, u32 stem_bytes, s32 codes[DATA_VARIANT_CODES]) {
  memset(codes, 0, DATA_VARIANT_CODES * sizeof(s32));
  if (table != NAMES_BST && table != NAMES_BED) return false;
  const char *row = data_name_row(table, character);
  if (!row) return false;
  // "stem c1 c2 ... c11"
  const char *space = strchr(row, ' ');
  const size_t n = space ? (size_t)(space - row) : strlen(row);
  if (n == 0 || n >= stem_bytes) return false;
  memcpy(stem, row, n);
  stem[n] = 0;
  const char *p = space;
  for (s32 i = 0; p && *p && i < DATA_VARIANT_CODES; ++i) {
    char *end = nullptr;
    const long v = strtol(p, &end, 10);
    if (end == p) break;
    codes[i] = v >= 0 && v <= 99 ? (s32)v : 0;
    p = end;
  }
  return true;
}
