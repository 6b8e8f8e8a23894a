// batdat.bin and the lookups into it. The file is disc data: every table
// offset it gives and every record reached through one is checked against
// the bytes actually read before a pointer is handed out.
#include "game1/world/battle_data.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/cd.h"
#include "platform/console/log.h"
#include "platform/console/types.h"

namespace {

// The field map id of each think file.
const s16 kThinkMap[100] = {
    0,    36,   38,   39,   40,   41,   47,   48,   50,   54,   57,   1100, 1101, 1103, 1104, 1105, 117,
    118,  119,  122,  123,  1502, 1503, 1504, 1505, 1508, 1700, 1701, 1702, 1703, 1704, 1705, 1706, 1707,
    1709, 1710, 1711, 1202, 1203, 1207, 1211, 1212, 1213, 1214, 1215, 1216, 1218, 1219, 1230, 1315, 1316,
    1317, 1318, 1319, 1320, 1321, 1322, 900,  901,  902,  903,  904,  905,  906,  907,  908,  909,  912,
    804,  809,  811,  812,  813,  814,  815,  1401, 1403, 1408, 1409, 1410, 1411, 1412, 1413, 1417, 1418,
    1419, 1421, 1423, 817,  1303, 55,   807,  0,    0,    0,    0,    0,    0,    0,    0,
};

// The header words that give each table's byte offset.
enum BatTable : u32 {
  T_UNIT_INIT = 8,
  T_TEC = 12,
  T_NORM_INIT = 16,
  T_SPECIAL_INIT = 20,
  T_ETHER_INIT = 24,
  T_WPN = 28,
  T_ETH = 32,
  T_ITM = 36,
  T_ATT = 40,
  T_ACC = 44,
  T_SKL = 48,
  T_GAIN = 52,
  T_EXP = 56,
  T_PARA = 60,
  T_SPECIAL = 64,
  T_DEF_EQUIP = 68,
  T_FRM = 72,
  T_ENG = 76,
};
// The last offset word sits at byte 76 and takes 4 bytes, so a file shorter than 80 bytes cannot
// supply every table offset.
constexpr u32 HEADER_BYTES = 80;

// `table` is where the header keeps the table's offset, not the offset itself. `first` is the id
// of the record at the table's start, and `size` is the distance between records.
struct Getter {
  const char *name;
  u32 table;
  s32 first;
  u32 size;
};
// One row per table getter, in the file's order.
const Getter kUnitInit = {"dataUnitInitGet", T_UNIT_INIT, 1, UNIT_INIT_BYTES};
const Getter kTec = {"dataTecGet", T_TEC, 1, 24};
const Getter kNormInit = {"dataNormInitGet", T_NORM_INIT, 1, 12};
const Getter kSpecialInit = {"dataSpecInitGet", T_SPECIAL_INIT, 1, 12};
const Getter kEtherInit = {"dataEtherInitGet", T_ETHER_INIT, 1, 24};
const Getter kWpn = {"dataWpnGet", T_WPN, 1, 32};
const Getter kEth = {"dataEthGet", T_ETH, 1, 12};
const Getter kItm = {"dataItmGet", T_ITM, 1, 20};
const Getter kAtt = {"dataAttGet", T_ATT, 1, 14};
const Getter kAcc = {"dataAccGet", T_ACC, 1, 16};
const Getter kSkl = {"dataSklGet", T_SKL, 1, 8};
// Ids below 33 belong to party and V.A.V.E. kinds, so enemy 33 is the record at the table's start
// and kind 32 is refused.
const Getter kGain = {"dataGainGet", T_GAIN, 33, 20};
const Getter kExp = {"dataExpTblGet", T_EXP, 0, 4};
const Getter kPara = {"dataParaTblGet", T_PARA, 1, 32};
const Getter kSpecial = {"dataSpecTblGet", T_SPECIAL, 1, 32};
const Getter kDefEquip = {"dataDefEquipGet", T_DEF_EQUIP, 1, 32};
const Getter kFrm = {"dataFrmGet", T_FRM, 1, 16};
const Getter kEng = {"dataEngGet", T_ENG, 1, 12};

struct BatDataState {
  u32 loaded = 0;  // bytes of the file in batDatBuf
};
BatDataState bd;

void err(const char *name, s32 id) { printf("** %s: err %d\n", name, id); }

// Record `id` of a table, or null with the getter's error line.
const u8 *record(const Getter &g, s32 id) {
  // Both tests come before any read: the first keeps id - first from going negative, the second
  // makes sure the header word was really loaded.
  if (id < g.first || bd.loaded < HEADER_BYTES) {
    err(g.name, id);
    return nullptr;
  }
  u32 table;
  memcpy(&table, batDatBuf + g.table, 4);
  // The sum is done in 64 bits so a huge offset from the file cannot wrap round to a small one.
  // With a weapon table at 1000, weapon 3 starts at 1000 + 2 * 32 = 1064 and needs 1096 bytes
  // loaded.
  const u64 at = (u64)table + (u64)(u32)(id - g.first) * g.size;
  if (at + g.size > bd.loaded) {
    err(g.name, id);
    return nullptr;
  }
  // The pointer aims into the shared buffer, so a later load changes the bytes under it.
  return batDatBuf + at;
}

// Copies the bytes instead of casting, because a record's alignment depends on an offset taken
// from the file.
s16 half(const u8 *p, u32 at) {
  s16 v;
  memcpy(&v, p + at, 2);
  return v;
}

// The button that restores the party at an inn.

constexpr s32 POSITIONS = 36;
// {x, z, line}; y is 0 and w 1 in every row.
const s8 kPositions[POSITIONS][3] = {
    {0, 0, 0},   {2, 2, 1},   {2, 0, 1},   {2, -2, 1},  {4, 2, 2},   {4, 0, 2},   {4, -2, 2},  {5, -4, 0},
    {6, 0, 0},   {5, 4, 0},   {2, -3, 1},  {2, -2, 1},  {2, -1, 1},  {2, 0, 1},   {2, 1, 1},   {2, 2, 1},
    {2, 3, 1},   {3, -4, 2},  {3, 4, 2},   {4, -2, 2},  {4, 0, 2},   {4, 2, 2},   {5, -5, 3},  {5, 5, 3},
    {6, 0, 3},   {8, -3, 4},  {8, 0, 4},   {8, 3, 4},   {14, 0, 5},  {7, -5, 4},  {7, 5, 4},   {13, -9, 5},
    {13, 9, 5},  {9, -9, 4},  {9, 9, 4},   {18, 0, 5},
};

struct PosTable {
  BatPos rows[POSITIONS];
  PosTable() {
    for (int i = 0; i < POSITIONS; ++i)
      rows[i] = {(f32)kPositions[i][0], 0.0f, (f32)kPositions[i][1], 1.0f, kPositions[i][2]};
  }
};
const PosTable kPosTable;

// The weapon that a technique brings in, ended by technique 0.
const BatWepSp kTid2WepSp[] = {
    {48, 11, 27}, {53, 13, 0},  {54, 14, 0},  {55, 15, 0},  {58, 16, 0},  {59, 17, 32}, {83, 36, 32}, {84, 37, 32},
    {86, 38, 32}, {87, 37, 32}, {88, 39, 32}, {90, 40, 32}, {92, 51, 32}, {95, 51, 32}, {97, 52, 32}, {0, 0, 0},
};

// Guards each plChaData[kind - 1] access in the learning functions. Kinds 17-32 have an orgData
// entry but no learning record, so they fail here.
bool character_kind(const char *name, s32 kind) {
  if (kind >= 1 && kind <= BAT_CHARACTER_KINDS) return true;
  err(name, kind);
  return false;
}

// Bit n - 1 of a 16-byte learned set; null past the set.
u8 *set_byte(u8 *set, s32 n, u8 *bit) {
  // When this returns null, *bit is left unset, so callers must test the pointer before they use
  // the bit.
  if (n < 1 || n > 128) return nullptr;
  *bit = (u8)(1u << ((n - 1) % 8));
  // Ether 43 gives 42 / 8 = byte 5 and 42 % 8 = bit 2, a mask of 4.
  return set + (n - 1) / 8;
}

// The entry of a special among the kind's eight, or -1 (a kind without
// specials has base 0).
s32 special_entry(s32 kind, s32 special) {
  // The result indexes special[8], so a kind's last special may be at most 7 above its base. With
  // a base of 80 and a last of 87, special 83 is entry 3 and special 88 is refused.
  const s32 base = dataSpecBaseGet(kind), i = special - base;
  return base > 0 && special != 0 && i >= 0 && special <= dataSpecLastGet(kind) ? i : -1;
}

using LearnedSet = u8 (PlChaData::*)[16];

// The member pointer lets ethers and skills share this code. A bad kind prints an error, while a
// number outside 1-128 is dropped silently.
void learn_set(const char *name, LearnedSet set, s32 kind, s32 n) {
  if (!character_kind(name, kind)) return;
  u8 bit;
  if (u8 *b = set_byte(plChaData[kind - 1].*set, n, &bit)) *b |= bit;
}

s32 learn_get(const char *name, LearnedSet set, s32 kind, s32 n) {
  if (!character_kind(name, kind)) return 0;
  u8 bit;
  const u8 *b = set_byte(plChaData[kind - 1].*set, n, &bit);
  return b && (*b & bit) ? 1 : 0;
}

}  // namespace

extern "C" {
alignas(16) u8 batDatBuf[BAT_DAT_BYTES];
UnitPara orgData[BAT_UNIT_KINDS];
PlChaData plChaData[BAT_CHARACTER_KINDS];

s32 dataBatDatLoad(void) {
  const s32 r = data_file_load_size("data\\keldrosa\\batdat.bin", batDatBuf, BAT_DAT_BYTES);
  if (r < 0) return 0;
  // The count changes only after a successful read, so after a failure the getters go on with the
  // previous count. Until the first success it is 0 and every record lookup returns null.
  bd.loaded = (u32)r;
  return 1;
}

const u8 *dataUnitInitGet(s32 kind) { return record(kUnitInit, kind); }
const u8 *dataTecGet(s32 tech) { return record(kTec, tech); }
const s16 *dataNormInitGet(s32 kind) { return (const s16 *)record(kNormInit, kind); }
const s16 *dataSpecInitGet(s32 kind) { return (const s16 *)record(kSpecialInit, kind); }
const s16 *dataEtherInitGet(s32 kind) { return (const s16 *)record(kEtherInit, kind); }
const u8 *dataWpnGet(s32 weapon) { return record(kWpn, weapon); }
const u8 *dataEthGet(s32 ether) { return record(kEth, ether); }
const u8 *dataItmGet(s32 item) { return record(kItm, item); }
const u8 *dataAttGet(s32 attachment) { return record(kAtt, attachment); }
const u8 *dataAccGet(s32 accessory) { return record(kAcc, accessory); }
const u8 *dataSklGet(s32 skill) { return record(kSkl, skill); }
const u8 *dataGainGet(s32 enemy) { return record(kGain, enemy); }
const u8 *dataParaTblGet(s32 kind) { return record(kPara, kind); }
const u8 *dataSpecTblGet(s32 kind) { return record(kSpecial, kind); }
const u8 *dataDefEquipGet(s32 kind) { return record(kDefEquip, kind); }
const u8 *dataFrmGet(s32 frame) { return record(kFrm, frame); }
const u8 *dataEngGet(s32 engine) { return record(kEng, engine); }
// Only the entry for level 0 is checked against the bytes read; data_exp_for_level checks the very
// entry it returns.
const s32 *dataExpTblGet(void) { return (const s32 *)record(kExp, 0); }

s32 data_exp_for_level(s32 level) {
  const u8 *p = record(kExp, level);
  s32 v = 0;
  if (p) memcpy(&v, p, 4);
  return v;
}

const BatPos *dataPosTblGet(s32 pos) {
  // The sign only selects the side, so -7 and 7 share row 7. The row comes back unmirrored;
  // data_pos_point does the flip.
  const s32 row = pos < 0 ? -pos : pos;
  return row < POSITIONS ? &kPosTable.rows[row] : nullptr;
}

bool data_pos_point(s32 pos, BatPos *out) {
  const BatPos *at = dataPosTblGet(pos);
  if (!at) return false;
  *out = *at;
  if (pos < 0) out->x = -out->x;
  return true;
}

s32 dataPosLineGet(s32 pos) {
  const BatPos *p = dataPosTblGet(pos);
  return p ? p->line : 0;
}

const BatWepSp *dataTid2WepSp(s32 tech) {
  // The row with technique 0 ends the scan, so asking for technique 0 also returns null.
  for (const BatWepSp *r = kTid2WepSp; r->tech; ++r)
    if (r->tech == tech) return r;
  return nullptr;
}

s32 dataBakpBaseGet(void) { return 0; }
void dataDummySet(void) {}
s32 configStart(void) { return 1; }

UnitPara *dataUnitOrgGet(s32 kind) {
  if (kind < 1 || kind > BAT_UNIT_KINDS) {
    err("dataUnitOrgGet", kind);
    return nullptr;
  }
  return &orgData[kind - 1];
}

PlChaData *dataPlChaGet(s32 kind) {
  if (kind < 1 || kind > BAT_CHARACTER_KINDS) {
    err("dataPlChaGet", kind);
    return nullptr;
  }
  return &plChaData[kind - 1];
}

void dataEtherLearnSet(s32 kind, s32 ether) { learn_set("dataEtherLearnSet", &PlChaData::ether, kind, ether); }
s32 dataEtherLearnGet(s32 kind, s32 ether) { return learn_get("dataEtherLearnGet", &PlChaData::ether, kind, ether); }
void dataSkillLearnSet(s32 kind, s32 skill) { learn_set("dataSkillLearnSet", &PlChaData::skill, kind, skill); }
s32 dataSkillLearnGet(s32 kind, s32 skill) { return learn_get("dataSkillLearnGet", &PlChaData::skill, kind, skill); }

void dataSpecLearnSet(s32 kind, s32 special) {
  if (!character_kind("dataSpecLearnSet", kind)) return;
  const s32 i = special_entry(kind, special);
  // A nonzero id is what marks the entry as learned. The other fields, such as the wait set at a
  // new game, are kept.
  if (i >= 0) plChaData[kind - 1].special[i].id = (s16)special;
}

s32 dataSpecLearnGet(s32 kind, s32 special) {
  if (!character_kind("dataSpecLearnGet", kind)) return 0;
  const s32 i = special_entry(kind, special);
  // Returns the special's own id when learned, not 1 as the ether and skill versions do.
  return i >= 0 ? plChaData[kind - 1].special[i].id : 0;
}

PlChaSpecial *dataSpecDataGet(s32 kind, s32 special) {
  // Entries not yet learned hold id 0, so a search for 0 would match one of them and must be
  // refused.
  if (kind < 1 || kind > BAT_CHARACTER_KINDS || special == 0) return nullptr;
  for (PlChaSpecial &e : plChaData[kind - 1].special)
    if (e.id == special) return &e;
  return nullptr;
}

s32 dataNormIdxGet(const UnitPara *unit, s32 tech) {
  if (!unit) return -1;
  for (int i = 0; i < 6; ++i)
    if (unit->normal[i] == tech) return i;
  return -1;
}

// Rebuilds all party records, discarding progress. batdat.bin must be loaded first: a kind whose
// records are missing is left zeroed apart from its id and the specials' wait.
void dataPlUnitInit(void) {
  for (s32 kind = 1; kind <= BAT_UNIT_KINDS; ++kind) {
    UnitPara &u = orgData[kind - 1];
    memset(&u, 0, sizeof u);
    if (const u8 *init = dataUnitInitGet(kind)) memcpy(&u, init, UNIT_INIT_BYTES);
    // The init record ends at byte 52, exactly where HP begins, so the current values have to be
    // filled from the maxima after the copy.
    u.HP = u.HPMAX;
    u.EP = u.EPMAX;
    u.id = (s16)kind;
    if (const s16 *normal = dataNormInitGet(kind)) memcpy(u.normal, normal, sizeof u.normal);
    if (const u8 *eq = dataDefEquipGet(kind)) {
      for (int i = 0; i < 3; ++i) {
        // The equipment record starts with three 6-byte slots, followed by three accessories from
        // byte 18. For i = 1 the weapon is at 6, the hand at 8, the attachment at 10 and the
        // accessory at 20.
        u.weapon[i] = half(eq, 6 * i);
        u.hand[i] = eq[6 * i + 2];
        u.attachment[i] = half(eq, 6 * i + 4);
        u.accessory[i] = half(eq, 18 + 2 * i);
      }
      u.vave = half(eq, 24);
      u.frame = half(eq, 26);
      u.engine = half(eq, 28);
    }
    // Kinds 17-32 stop here, because plChaData has only 16 entries.
    if (kind > BAT_CHARACTER_KINDS) continue;
    PlChaData &c = plChaData[kind - 1];
    // The clearing must come before the learning calls below, which add to this record.
    memset(&c, 0, sizeof c);
    for (PlChaSpecial &e : c.special) e.wait = 2;
    // Relies on the level copied from the unit-init record above.
    c.exp = data_exp_for_level(u.LV);
    if (const u8 *growth = dataParaTblGet(kind)) memcpy(c.growth, growth, sizeof c.growth);
    if (const s16 *init = dataSpecInitGet(kind)) {
      // Starting specials go into the unit's slots and are also marked learned; the ethers below
      // are treated the same way.
      memcpy(u.special, init, sizeof u.special);
      for (int i = 0; i < 6; ++i)
        if (u.special[i]) dataSpecLearnSet(kind, u.special[i]);
    }
    if (const s16 *eth = dataEtherInitGet(kind)) {
      memcpy(u.ether, eth, sizeof u.ether);
      for (int i = 0; i < 12; ++i)
        if (u.ether[i]) dataEtherLearnSet(kind, u.ether[i]);
    }
  }
}

void dataEtherTecSet(s32 n) {
  struct Grant {
    s32 kind, ether, special;
  };
  static const Grant grants[8] = {{3, 13, 0}, {3, 14, 0}, {3, 15, 0}, {3, 16, 0},
                                  {6, 43, 90}, {6, 46, 89}, {7, 57, 97}, {6, 0, 88}};
  if (n < 1 || n > 8) {
    printf("dataEtherTecSet: err %d\n", n);
    return;
  }
  // Event 5 teaches kind 6 ether 43 and special 90. A 0 in a row means nothing of that sort is
  // granted, so event 8 gives only special 88.
  const Grant &g = grants[n - 1];
  if (g.ether) dataEtherLearnSet(g.kind, g.ether);
  if (g.special) dataSpecLearnSet(g.kind, g.special);
}
}

u32 bat_data_loaded_bytes(void) { return bd.loaded; }

void bat_data_set_for_tests(const void *bytes, u32 length) {
  if (length > BAT_DAT_BYTES) length = BAT_DAT_BYTES;
  // Clearing first leaves nothing of an earlier, longer file behind, but it also means `bytes`
  // must not point into batDatBuf.
  memset(batDatBuf, 0, sizeof batDatBuf);
  if (bytes) memcpy(batDatBuf, bytes, length);
  bd.loaded = bytes ? length : 0;
}

s32 data_file_load_size(const char *path, void *address, u32 area) {
  s32 size = 0;
  const s32 r = zgl_cd_read_within(path, address, area, &size);
  if (r < 0) {
    // Only a file too big for its area gets this extra line; every failure reaches the caller as
    // -1.
    if (r == -2) pc_log("battle: %s is %d bytes, more than its area of %u bytes; not read", path, size, area);
    printf("** read: err %s\n", path);
    return -1;
  }
  printf("** read: %s / %d\n", path, r);
  return r;
}

extern "C" {

s32 thinkMapGet(s32 map) {
  // The first match wins, so map 0 gives file 0 and never one of the eight zero entries at the
  // end.
  for (s32 i = 0; i < 100; ++i)
    if (kThinkMap[i] == map) return i;
  return -1;
}

s32 dataThinkNameGet(char *buffer, s32 map) {
  const s32 n = thinkMapGet(map);
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // The buffer must have room for DATA_NAME_BYTES. Map 1100 is entry 11, so its file name is
  // think011.bin.
  snprintf(buffer, DATA_NAME_BYTES, "data\\keldrosa\\think\\think%03d.bin", n);
  return 1;
}

}  // extern "C"
