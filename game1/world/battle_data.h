// The battle's resident data: batdat.bin read once into batDatBuf and
// indexed in place by small getters, the program's own constant tables
// (positions, model maps, special bases), and the party records kept between
// battles (orgData, plChaData). Menus and scripts use the same getters.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 BAT_DAT_BYTES = 65536;
constexpr u32 DATA_NAME_BYTES = 128;  // room for a battle file's path
constexpr s32 BAT_UNIT_KINDS = 32;       // party characters 1-16, V.A.V.E. 17-32
constexpr s32 BAT_CHARACTER_KINDS = 16;  // kinds with a plChaData record

// A unit's parameter block. Its first 52 bytes are the kind's unit-init
// record of batdat.bin, copied verbatim.
struct UnitPara {
  s16 HPMAX, EPMAX, STR, VIT, EATK, EDEF;
  u8 HIT, EVA, AGL, MVTYPE;
  s16 radius, targetRadius;  // hundredths of a world unit
  u8 LV, bodyClass, C_RATE, init23;
  u16 WEAK, SPECIAL, INFO;
  u8 init30[3];
  u8 BC0;  // an enemy's initial boost count
  u8 init34[2];
  u16 STP[8];
  s16 HP, EP;  // current
  s16 id;
  u8 AP, BCMAX, BC, BP;
  s16 AGLPLUS;
  s16 WCT, WCT0;
  s16 pos;  // position table row, negative: mirrored
  u16 pad70;
  void *monsSet;
  f32 homeAngle;
  UnitPara *partner;
  s16 vave;  // the V.A.V.E. a character pilots
  s16 engine, frame;
  u8 hand[3];
  u8 pad93;
  s16 weapon[3];
  s16 accessory[3];
  s16 attachment[3];
  s16 uses[3];
  s16 normal[6];
  s16 special[6];
  s16 ether[12];
  s16 skill[3];
  u16 ST[8], STA[8];
  u8 STT[8][16];
  u16 calc332;
  u16 ETHERDIS;
  UnitPara *lastAttacker;
  s32 lastTech;
  s32 effect;
  s32 effects[8];
  s32 WPNATKADJ;
};
static_assert(sizeof(UnitPara) == 384);
static_assert(offsetof(UnitPara, AGL) == 14);
static_assert(offsetof(UnitPara, INFO) == 28);
static_assert(offsetof(UnitPara, STP) == 36);
static_assert(offsetof(UnitPara, HP) == 52);  // word 26
static_assert(offsetof(UnitPara, id) == 56);
static_assert(offsetof(UnitPara, vave) == 84);  // word 42
static_assert(offsetof(UnitPara, hand) == 90);
static_assert(offsetof(UnitPara, weapon) == 94);      // words 47-49
static_assert(offsetof(UnitPara, accessory) == 100);  // words 50-52
static_assert(offsetof(UnitPara, attachment) == 106);  // words 53-55
static_assert(offsetof(UnitPara, normal) == 118);
static_assert(offsetof(UnitPara, ether) == 142);
static_assert(offsetof(UnitPara, ST) == 172);
static_assert(offsetof(UnitPara, WPNATKADJ) == 380);

constexpr u32 UNIT_INIT_BYTES = 52;

// One learned special technique of a character.
struct PlChaSpecial {
  s16 id;  // 0: not learned
  s16 word1;
  s16 level;  // read by the agility calculation
  s16 wait;   // 2 at a new game
  s16 used;
  s16 defeated;
};

// A party character's learning record.
struct PlChaData {
  u32 word0;
  s32 exp;
  u32 word8;
  s32 TPts, EPts, SPts;
  s16 growth[8];
  u8 ether[16];  // bit (n - 1) % 8 of byte (n - 1) / 8 for ether n
  u8 skill[16];
  PlChaSpecial special[8];
};
static_assert(sizeof(PlChaData) == 168);
static_assert(offsetof(PlChaData, TPts) == 12);
static_assert(offsetof(PlChaData, growth) == 24);
static_assert(offsetof(PlChaData, ether) == 40);
static_assert(offsetof(PlChaData, skill) == 56);
static_assert(offsetof(PlChaData, special) == 72);

// A row of the position table.
struct BatPos {
  f32 x, y, z, w;
  s32 line;
};

// A row of the weapon special table: a technique and the weapon it brings.
struct BatWepSp {
  s16 tech, weapon, hand;
};

extern "C" {
extern u8 batDatBuf[BAT_DAT_BYTES];
extern UnitPara orgData[BAT_UNIT_KINDS];
extern PlChaData plChaData[BAT_CHARACTER_KINDS];

// Reads batdat.bin: 1, or 0 with the buffer as it was.
s32 dataBatDatLoad(void);

// Records of batdat.bin's tables, null (with "** <getter>: err %d") for an id
// whose record lies before the table's first or past the bytes read.
const u8 *dataUnitInitGet(s32 kind);
const u8 *dataTecGet(s32 tech);
const s16 *dataNormInitGet(s32 kind);
const s16 *dataSpecInitGet(s32 kind);
const s16 *dataEtherInitGet(s32 kind);
const u8 *dataWpnGet(s32 weapon);
const u8 *dataEthGet(s32 ether);
const u8 *dataItmGet(s32 item);
const u8 *dataAttGet(s32 attachment);
const u8 *dataAccGet(s32 accessory);
const u8 *dataSklGet(s32 skill);
const u8 *dataGainGet(s32 enemy);
const u8 *dataParaTblGet(s32 kind);
const u8 *dataSpecTblGet(s32 kind);
const u8 *dataDefEquipGet(s32 kind);
const u8 *dataFrmGet(s32 frame);
const u8 *dataEngGet(s32 engine);
// The experience table (an i32 per level from 0), null when not read.
const s32 *dataExpTblGet(void);
// Level's experience, 0 outside the table.
s32 data_exp_for_level(s32 level);

// The name rows of the program ({name, description, short}; texts this
// build does not know are empty); null with the getter's error line for an
// id outside the rows.
const char *const *dataItmNameGet(s32 item);
const char *const *dataEthNameGet(s32 ether);
const char *const *dataSklNameGet(s32 skill);
const char *const *dataAccNameGet(s32 accessory);
const char *const *dataWepNameGet(s32 weapon);
const char *const *dataBltNameGet(s32 bullet);
const char *const *dataNrmNameGet(s32 tech);
const char *const *dataSpcNameGet(s32 tech);
const char *const *dataEngNameGet(s32 engine);
const char *const *dataFrmNameGet(s32 frame);
// Party and V.A.V.E. kinds 1-32, enemy kinds 33-186.
const char *dataPlayerNameGet(s32 kind);
const char *dataEnemyNameGet(s32 kind);
// The name of bit n (0-15) of status word `list` (0-6), or null.
const char *dataStatNameGet(s32 list, s32 n);

// Constant tables.
const BatPos *dataPosTblGet(s32 pos);
s32 dataPosLineGet(s32 pos);
// The position's row, x mirrored for the enemy side's negative numbers;
// false for a number outside the table.
bool data_pos_point(s32 pos, BatPos *out);
u16 dataCidGet(s32 kind);
u16 dataWidGet(s32 weapon);
// A character kind's first and last special id (entry = id - first); 0: no specials.
s32 dataSpecBaseGet(s32 kind);
s32 dataSpecLastGet(s32 kind);
const BatWepSp *dataTid2WepSp(s32 tech);
s32 dataBakpBaseGet(void);
void dataDummySet(void);
s32 configStart(void);

// The party records.
UnitPara *dataUnitOrgGet(s32 kind);
PlChaData *dataPlChaGet(s32 kind);
void dataPlUnitInit(void);
void dataEtherLearnSet(s32 kind, s32 ether);
s32 dataEtherLearnGet(s32 kind, s32 ether);
void dataSkillLearnSet(s32 kind, s32 skill);
s32 dataSkillLearnGet(s32 kind, s32 skill);
void dataSpecLearnSet(s32 kind, s32 special);
s32 dataSpecLearnGet(s32 kind, s32 special);
PlChaSpecial *dataSpecDataGet(s32 kind, s32 special);
// Index 0-5 of the technique among the unit's normal attacks, or -1.
s32 dataNormIdxGet(const UnitPara *unit, s32 tech);
// Grants the ether techniques tied to story event n (1-8).
void dataEtherTecSet(s32 n);
}

// Bytes of batdat.bin held in batDatBuf (0 before a read).
u32 bat_data_loaded_bytes(void);
// Tests: takes `bytes` as the file read, or forgets it.
void bat_data_set_for_tests(const void *bytes, u32 length);

// The bytes read by a blocking read into the area, or -1 (said as
// dataFileLoad says it).
s32 data_file_load_size(const char *path, void *address, u32 area);

extern "C" {
// The think file of a field map (its index, -1 none), and its path
// (DATA_NAME_BYTES), or "" and 0.
s32 thinkMapGet(s32 map);
s32 dataThinkNameGet(char *buffer, s32 map);
}
