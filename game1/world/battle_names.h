// The battle's own name and id tables that its file loading reads: the
// motion base names, the V.A.V.E. motion prefixes, the party and weapon
// pack names, and the model names of the resource naming. They are the
// game's data: a row this build does not know is empty, and a load that
// needs it logs the missing name and reads nothing.
#pragma once
#include "platform/console/types.h"

constexpr s32 BAT_MOTION_NAMES = 303;

// Which party pack a character wears.
enum BatPcPack : s32 {
  BAT_PC_PLAIN = 0,
  BAT_PC_COSTUME = 1,     // costume accessory 45 equipped
  BAT_PC_EARLY = 2,       // kind 2 before scenario 10
  BAT_PC_TRANSFORM = 3,   // status word 7 bit 2
  BAT_PC_TRANSFORM2 = 4,  // status word 7 bit 1
};

// The tables a test may name rows of.
enum BatNameTable : s32 {
  BAT_NAMES_MOTION,  // id: the entry 0-302
  BAT_NAMES_VAVE_PREFIX,  // id: the kind 17-32
  BAT_NAMES_PC_PACK,  // id: kind | variant << 16
  BAT_NAMES_WPN_PACK,  // id: the weapon
  BAT_NAMES_ITEM,  // id: the item 1-72 (its name row's first text)
  BAT_NAMES_UNIT,  // id: the unit kind 1-186
};

// A motion table entry's base name, null when empty.
const char *bat_motion_base(s32 entry);
// The motion prefix of a V.A.V.E. kind ("v1_" ...), null when unknown.
const char *bat_vave_prefix(s32 kind);
// Whether the kind (the variant) has a party pack, and its name (null when
// unknown).
bool bat_pc_has_pack(s32 kind, BatPcPack variant);
const char *bat_pc_pack(s32 kind, BatPcPack variant);
// Whether the weapon has a pack of its own, and its name.
bool bat_wpn_has_pack(s32 weapon);
const char *bat_wpn_pack(s32 weapon);

// Tests: rows the hooks give stand in for the tables' own (a name: non-null;
// a model id of a unit kind or a weapon: 0 or above).
struct BatTestTables {
  const char *(*name)(BatNameTable table, s32 id);
  s32 (*model)(bool weapon, s32 id);
};
void bat_tables_for_tests(const BatTestTables *tables);
