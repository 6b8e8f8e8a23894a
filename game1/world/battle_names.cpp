// The battle's constant name and id tables. Their texts and most of their
// ids are the release program's data, which this build does not carry: the
// rows known are filled, every other row is empty (an empty text, no model,
// no name), so a getter never hands out a row that is not there.
#include "game1/world/battle_names.h"

#include <cstdio>
#include <cstring>

#include "common/formats/table_rows.h"
#include "game1/world/battle_data.h"
#include "game1/world/save_data.h"

namespace {

struct NamesState {
  const BatTestTables *test;
};
NamesState nm;

void err(const char *name, s32 id) { printf("** %s: err %d\n", name, id); }

// A test's row: the hooks' first, then the test tables file's.
const char *hooked(BatNameTable table, s32 id) {
  if (nm.test && nm.test->name)
    if (const char *h = nm.test->name(table, id)) return h;
  static const char *const kFileTable[] = {"motion", "vave_prefix", "pc_pack", "wpn_pack", "item", "unit_name"};
  return table_row_text(kFileTable[table], id);
}
s32 hooked_model(bool weapon, s32 id) {
  if (nm.test && nm.test->model) return nm.test->model(weapon, id);
  s32 m = -1;
  if (!table_row_number(weapon ? "wpn_model" : "unit_model", id, &m)) return -1;
  return m >= 0 && m <= 0xFFFF ? m : -1;
}

// A name row {name, description, short initial}.
struct NameRow {
  const char *text[3] = {"", "", ""};
};

struct NameList {
  const char *getter;
  const NameRow *rows;
  s32 count;
  s32 first;
};

const NameRow kItmNames[72]{};
const NameRow kEthNames[79]{};
const NameRow kSklNames[67]{};
const NameRow kAccNames[180]{};
const NameRow kWepNames[114]{};
const NameRow kBltNames[178]{};
const NameRow kNrmNames[44]{};
const NameRow kSpcNames[53]{};
const NameRow kEngNames[40]{};
const NameRow kFrmNames[40]{};

constexpr s32 SPECIAL_FIRST = 45;

const char *const *name_row(const NameList &l, s32 id) {
  if (id <= 0 || id < l.first || id - l.first >= l.count) {
    err(l.getter, id);
    return nullptr;
  }
  return l.rows[id - l.first].text;
}

// Unit names, ids 1-186; kind 5's later name from scenario 108 on.
constexpr s32 UNIT_NAMES = 186;
struct UnitName {
  const char *text = "";
};
const UnitName kUnitNames[UNIT_NAMES]{};
const char *const kKind5Later = "";
constexpr s32 KIND5_RENAMED_AFTER = 107;

// Status names: one list per status word 0-6, a name per bit.
constexpr s32 STATUS_LISTS = 7;
struct StatusList {
  const char *bit[16] = {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};
};
const StatusList kStatNames[STATUS_LISTS] = {
    {{"Stop", "Slow", "Poison", "", "", "", "", "", "", "", "", "", "", "", "", ""}},
};

// Model ids of the unit kinds 0-195; a kind without a known model maps to 0.
constexpr s32 CID_ROWS = 196;
struct CidTable {
  u16 id[CID_ROWS] = {};
  CidTable() {
    const u16 party[7] = {3, 2, 1, 7, 6, 4, 5};
    for (int k = 0; k < 7; ++k) id[k + 1] = party[k];
    id[10] = 272;
    id[17] = 0x2001;  // the first V.A.V.E. kind
  }
};
const CidTable cidChgTbl;

// Model ids of the weapons 0-116: 0x3000 is a weapon without a model of
// its own; a weapon whose model is not known maps to 0, which loads as none.
constexpr s32 WID_ROWS = 117;
struct WidTable {
  u16 id[WID_ROWS] = {};
  WidTable() {
    for (int w = 0; w <= 10; ++w) id[w] = 0x3000;
    id[11] = 0x3801;
  }
};
const WidTable widChgTbl;

// The special techniques of character kinds 1-7 (entry = id - first): the
// Tech page's groups, which hold the story's grants (kind 6: 88-90, kind 7:
// 97). Kinds 8-16 have none.
const s16 kSpecialFirst[BAT_CHARACTER_KINDS] = {45, 53, 60, 68, 76, 83, 91};
const s16 kSpecialLast[BAT_CHARACTER_KINDS] = {52, 59, 67, 75, 82, 90, 98};

// Motion base names by entry: one per unit kind 1-258, the weapon motions
// after them.
const char *const kMotionNames[BAT_MOTION_NAMES] = {};

// Motion prefixes of the V.A.V.E. kinds 17-29, in kind order.
const char *const kVavePrefix[13] = {"v1_", "v2_", "v3_", "v4_", "v5_", "v6_", "a1_",
                                     "a2_", "a3_", "a4_", "a5_", "a6_", nullptr};

// Party packs: the kinds that have one, with the variants they have.
struct PcPack {
  s16 kind;
  const char *plain;
  bool has_costume;
  const char *costume;
  bool has_early;
  const char *early;
};
const PcPack kPcPacks[] = {
    {1, nullptr, true, nullptr, false, nullptr},    {2, nullptr, false, nullptr, true, nullptr},
    {3, nullptr, true, nullptr, false, nullptr},    {5, nullptr, false, nullptr, false, nullptr},
    {6, nullptr, true, nullptr, false, nullptr},    {7, nullptr, true, nullptr, false, nullptr},
    {10, nullptr, false, nullptr, false, nullptr},  {187, nullptr, false, nullptr, false, nullptr},
    {188, nullptr, false, nullptr, false, nullptr}, {189, nullptr, false, nullptr, false, nullptr},
    {190, nullptr, false, nullptr, false, nullptr}, {191, nullptr, false, nullptr, false, nullptr},
    {192, nullptr, false, nullptr, false, nullptr}, {194, nullptr, false, nullptr, false, nullptr},
};
// The two transformations' packs (status word 7 bit 2, bit 1).
const char *const kTransformPacks[2] = {nullptr, nullptr};

const PcPack *pc_row(s32 kind) {
  for (const PcPack &p : kPcPacks)
    if (p.kind == kind) return &p;
  return nullptr;
}

// Weapons with a pack of their own, as ranges {first, last}.
struct WpnRange {
  s16 first, last;
};
const WpnRange kWpnPacks[] = {{11, 21}, {24, 32}, {36, 43}, {46, 53}, {69, 69}};
// Their names by weapon id.
const char *const kWpnPackNames[WID_ROWS] = {};

// A model id row; past the rows the getter's error (the weapon's without a
// line end) and 0.
u16 model_row(bool weapon, s32 id) {
  const s32 rows = weapon ? WID_ROWS : CID_ROWS;
  if (id < 0 || id >= rows) {
    printf(weapon ? "** dataWidGet: err %d" : "** dataCidGet: err %d\n", id);
    return 0;
  }
  const s32 h = hooked_model(weapon, id);
  return h >= 0 ? (u16)h : weapon ? widChgTbl.id[id] : cidChgTbl.id[id];
}

}  // namespace

const char *bat_motion_base(s32 entry) {
  if (entry < 0 || entry >= BAT_MOTION_NAMES) return nullptr;
  if (const char *h = hooked(BAT_NAMES_MOTION, entry)) return h;
  return kMotionNames[entry];
}

const char *bat_vave_prefix(s32 kind) {
  if (kind < 17 || kind > 32) return nullptr;
  if (const char *h = hooked(BAT_NAMES_VAVE_PREFIX, kind)) return h;
  return kind - 17 < 13 ? kVavePrefix[kind - 17] : nullptr;
}

bool bat_pc_has_pack(s32 kind, BatPcPack variant) {
  if (variant == BAT_PC_TRANSFORM || variant == BAT_PC_TRANSFORM2) return true;
  const PcPack *p = pc_row(kind);
  if (!p) return false;
  return variant == BAT_PC_PLAIN || (variant == BAT_PC_COSTUME && p->has_costume) ||
         (variant == BAT_PC_EARLY && p->has_early);
}

const char *bat_pc_pack(s32 kind, BatPcPack variant) {
  if (!bat_pc_has_pack(kind, variant)) return nullptr;
  if (const char *h = hooked(BAT_NAMES_PC_PACK, kind | (s32)variant << 16)) return h;
  if (variant == BAT_PC_TRANSFORM) return kTransformPacks[0];
  if (variant == BAT_PC_TRANSFORM2) return kTransformPacks[1];
  const PcPack *p = pc_row(kind);
  return variant == BAT_PC_COSTUME ? p->costume : variant == BAT_PC_EARLY ? p->early : p->plain;
}

bool bat_wpn_has_pack(s32 weapon) {
  for (const WpnRange &r : kWpnPacks)
    if (weapon >= r.first && weapon <= r.last) return true;
  return false;
}

const char *bat_wpn_pack(s32 weapon) {
  if (!bat_wpn_has_pack(weapon)) return nullptr;
  if (const char *h = hooked(BAT_NAMES_WPN_PACK, weapon)) return h;
  return kWpnPackNames[weapon];
}

void bat_tables_for_tests(const BatTestTables *tables) { nm.test = tables; }

extern "C" {

const char *const *dataItmNameGet(s32 id) {
  const char *const *row = name_row({"dataItmNameGet", kItmNames, 72, 1}, id);
  static const char *test_row[3] = {"", "", ""};
  if (const char *h = row ? hooked(BAT_NAMES_ITEM, id) : nullptr) return test_row[0] = h, test_row;
  return row;
}
const char *const *dataEthNameGet(s32 id) { return name_row({"dataEthnameGet", kEthNames, 79, 1}, id); }
const char *const *dataSklNameGet(s32 id) { return name_row({"dataSklNameGet", kSklNames, 67, 1}, id); }
const char *const *dataAccNameGet(s32 id) { return name_row({"dataAccNameGet", kAccNames, 180, 1}, id); }
const char *const *dataWepNameGet(s32 id) { return name_row({"dataWepNameGet", kWepNames, 114, 1}, id); }
const char *const *dataBltNameGet(s32 id) { return name_row({"dataBltNameGet", kBltNames, 178, 1}, id); }
const char *const *dataNrmNameGet(s32 id) { return name_row({"dataNrmNameGet", kNrmNames, 44, 1}, id); }
const char *const *dataSpcNameGet(s32 id) {
  return name_row({"dataSpcNameGet", kSpcNames, 53, SPECIAL_FIRST}, id);
}
const char *const *dataEngNameGet(s32 id) { return name_row({"dataEngNameGet", kEngNames, 40, 1}, id); }
const char *const *dataFrmNameGet(s32 id) { return name_row({"dataFrmNameGet", kFrmNames, 40, 1}, id); }

const char *dataPlayerNameGet(s32 kind) {
  if (kind < 1 || kind > BAT_UNIT_KINDS) {
    err("dataPlayerNameGet", kind);
    return nullptr;
  }
  if (const char *h = hooked(BAT_NAMES_UNIT, kind)) return h;
  if (kind == 5 && MenuScenarioNoGet() > KIND5_RENAMED_AFTER) return kKind5Later;
  return kUnitNames[kind - 1].text;
}

const char *dataEnemyNameGet(s32 kind) {
  if (kind < BAT_UNIT_KINDS + 1 || kind > UNIT_NAMES) {
    err("dataEnemyNameGet", kind);
    return nullptr;
  }
  if (const char *h = hooked(BAT_NAMES_UNIT, kind)) return h;
  return kUnitNames[kind - 1].text;
}

const char *dataStatNameGet(s32 list, s32 n) {
  if (list < 0 || list >= STATUS_LISTS || n < 0 || n >= 16) return nullptr;
  return kStatNames[list].bit[n];
}

u16 dataCidGet(s32 kind) { return model_row(false, kind); }

u16 dataWidGet(s32 weapon) { return model_row(true, weapon); }

s32 dataSpecBaseGet(s32 kind) {
  return kind >= 1 && kind <= BAT_CHARACTER_KINDS ? kSpecialFirst[kind - 1] : 0;
}

s32 dataSpecLastGet(s32 kind) {
  return kind >= 1 && kind <= BAT_CHARACTER_KINDS ? kSpecialLast[kind - 1] : 0;
}

}  // extern "C"
