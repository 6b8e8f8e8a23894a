// The battle data file "batdat.us": its image behind the broken-enemy bits,
// the record tables its header names and their getters, the text lookups,
// and the item box (the party's four quantity tables).
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 BROKEN_ENEMY_BUF_BYTES = 82240;
constexpr u32 BATDAT_IMAGE_AT = 64;
constexpr u32 BATDAT_IMAGE_BYTES = BROKEN_ENEMY_BUF_BYTES - BATDAT_IMAGE_AT;
constexpr u32 BATDAT_HEADER_WORDS = 21;
constexpr u32 DATA_BOX_ENTRIES = 256;  // 255 used
constexpr s32 DATA_BOX_CATEGORIES = 4;

// The tables by header word (byte = 4 x word).
enum BatTable : u32 {
  BAT_PARTY = 2,
  BAT_ENEMY = 3,
  BAT_TEC = 4,
  BAT_COMMAND_KEYS = 5,
  BAT_EFFECT_IDS = 6,
  BAT_SLOT_PAIRS = 7,
  BAT_ETHER = 8,
  BAT_SKILL = 9,
  BAT_ACCESSORY = 10,
  BAT_USABLE_ITEM = 11,
  BAT_SECRET_KEY = 12,
  BAT_KEY_ITEM = 13,
  BAT_PAIR_LINK = 14,
  BAT_ATTACK_LEVEL = 15,
  BAT_ATTACK_TARGET = 16,
  BAT_ENEMY_REWARD = 17,
  BAT_EXP = 18,
  BAT_GROWTH = 19,
  BAT_STRINGS = 20,
};

#pragma pack(push, 1)
// A unit record: bytes 0-91 of a battle entry.
struct BatUnitRecord {
  s16 nameOffset;  // from the image's first byte
  s32 maxHp;
  s16 maxEp;
  s16 physAttack, physDefence, etherAttack, etherDefence;
  s8 accuracy, evasion, agility, level, sizeClass, moveKind, actionChance, statusRate;
  u8 hitKindMask, unused25;
  s16 defenceRadius;
  u16 flags;
  s16 effectSet;
  u8 breakSequence[4];
  s8 elementFactor[8];
  u8 elementChance[8];
  u8 skills[4];
  s8 resist1[16], resist2[16];
  u16 protect3, protect4;
};
#pragma pack(pop)
static_assert(sizeof(BatUnitRecord) == 92);
static_assert(offsetof(BatUnitRecord, maxHp) == 2 && offsetof(BatUnitRecord, flags) == 28);
static_assert(offsetof(BatUnitRecord, breakSequence) == 32 && offsetof(BatUnitRecord, skills) == 52);
static_assert(offsetof(BatUnitRecord, protect3) == 88);

struct TecRecord {
  u8 targetFlags, rangeKind;
  s16 range;
  s8 evadeThreshold, guardThreshold;
  u8 attackKind, effectType, flags, flags2, epCost;
  s8 delay;
  u16 elementMask;
  u8 power;
  u8 bodyFlags[3];
  u8 hitKinds[4];
  u8 statusRate, statusGroup;
  u16 statusBits;
  s16 variant;
  u8 category, motionPhase;
  s16 motion;
};
static_assert(sizeof(TecRecord) == 32);
static_assert(offsetof(TecRecord, elementMask) == 12 && offsetof(TecRecord, hitKinds) == 18);
static_assert(offsetof(TecRecord, statusBits) == 24 && offsetof(TecRecord, motion) == 30);

struct CommandKeyRow {
  u16 technique[10];  // command keys 1-10
};
static_assert(sizeof(CommandKeyRow) == 20);

struct EffectIdList {
  s16 technique[3];  // tried in order
};
static_assert(sizeof(EffectIdList) == 6);

struct SlotPairRow {
  struct {
    s16 model, value;
  } part[3];
};
static_assert(sizeof(SlotPairRow) == 12);

// Name and description offsets count from the table's first record.
struct EtherRecord {
  s16 name, description;
  u8 unused4[3];
  u8 flags7;  // bit 6 inherited by mech 12
  s16 technique;
  u8 pairFirst, pairSecond;
};
static_assert(sizeof(EtherRecord) == 12);

struct SkillRecord {
  s16 name, description;
  u8 unused4[2];
  s16 mechWord;  // top bit: usable by mechs; bit 13 (byte 7 bit 5) passive
  u16 category, value;
};
static_assert(sizeof(SkillRecord) == 12);

struct AccessoryRecord {
  s16 name, description;
  u8 unused4[6];
  s16 skill;
  u8 unused12[4];
};
static_assert(sizeof(AccessoryRecord) == 16 && offsetof(AccessoryRecord, skill) == 10);

struct UsableItemRecord {
  s16 name, description;
  u16 flags;  // bit 14 usable in battle
  u8 unused6[2];
  s16 technique;
  u8 unused10[2];
  s16 amount;  // or a special code
  u8 unused14[2];
};
static_assert(sizeof(UsableItemRecord) == 16 && offsetof(UsableItemRecord, amount) == 12);

struct SecretKeyRecord {
  s16 name, description;
};
static_assert(sizeof(SecretKeyRecord) == 4);

struct KeyItemRecord {
  s16 name, description;
  u8 unused4[4];
};
static_assert(sizeof(KeyItemRecord) == 8);

struct PairLinkRecord {
  s16 name, description;
  u8 unused4[4];
  s16 technique, actionLevel, firstKey, secondKey;
};
static_assert(sizeof(PairLinkRecord) == 16 && offsetof(PairLinkRecord, firstKey) == 12);

struct AttackLevelRecord {
  s16 name, description;
  u8 unused4[4];
  s16 technique, boost;
  u16 secondKeyMask;
  u8 unused14[2];
};
static_assert(sizeof(AttackLevelRecord) == 16 && offsetof(AttackLevelRecord, secondKeyMask) == 12);

struct AttackTargetRecord {
  s16 name, description;
  u8 unused4[4];
  s16 technique, model, joint;
  u8 actionLevel, unused15;
};
static_assert(sizeof(AttackTargetRecord) == 16 && offsetof(AttackTargetRecord, actionLevel) == 14);

struct EnemyRewardRecord {
  s32 experience;
  s16 second, third;
  u8 commonChance, rareChance, commonCategory, rareCategory, commonIndex, rareIndex;
  u8 unused14[2];
};
static_assert(sizeof(EnemyRewardRecord) == 16 && offsetof(EnemyRewardRecord, rareIndex) == 13);

struct GrowthRecord {
  s16 accumulator[8];
  s16 target[8];
};
static_assert(sizeof(GrowthRecord) == 32);

struct BattleUnit;

extern "C" {
// Bytes 0-15 the broken-enemy bits; the image from byte 64.
extern u8 brokenEnemyBuf[BROKEN_ENEMY_BUF_BYTES];
extern u16 dataBoxQuantityTable1[DATA_BOX_ENTRIES], dataBoxQuantityTable2[DATA_BOX_ENTRIES],
    dataBoxQuantityTable3[DATA_BOX_ENTRIES], dataBoxQuantityTable4[DATA_BOX_ENTRIES];
extern const char batUnitNullName[];

// Reads the file from the battle designer's folder and checks its header:
// 1 when the image can be used (else every getter answers none).
s32 dataBatDatLoad(void);

const BatUnitRecord *batUnitRecordGet(s32 key);
const char *batUnitNameGet(s32 key);
const TecRecord *tecRecordGet(s32 id);
const CommandKeyRow *tableKeyRowGet(s32 key);
const EffectIdList *effectIdListGet(s32 id);
const SlotPairRow *slotPairRowGet(s32 key);
const EtherRecord *etherRecordGet(s32 id);
const SkillRecord *skillRecordGet(s32 id);
const AccessoryRecord *accessoryRecordGet(s32 id);
const UsableItemRecord *usableItemRecordGet(s32 id);
const SecretKeyRecord *dataBoxSecretKeyRecordGet(s32 id);
const KeyItemRecord *dataBoxKeyItemRecordGet(s32 id);
const PairLinkRecord *pairLinkGet(s32 id);
const AttackLevelRecord *attackLevelRecordGet(s32 id);
const AttackTargetRecord *attackTargetRecordGet(s32 id);
const EnemyRewardRecord *enemyRewardRecordGet(s32 key);
const s32 *dataExpTblGet(void);
// The experience table's entry of a level; none past the table.
const s32 *dataExpTblEntryGet(s32 level);
const GrowthRecord *growthRecordGet(s32 key);
const s16 *stringOffsetsGet(s32 id);
// Technique id of command key n (1-10) of the unit's key; 0 when none.
s32 tableKeyEntryGet(BattleUnit *unit, s32 n);

// Texts by id: which 0 the name, 1 the description; others none.
const char *battleLookupTextGet(s32 id, s32 which);
const char *itemTextGet(s32 id, s32 which);
const char *statusTextGet(s32 id, s32 which);
const char *hitActionTextGet(s32 id, s32 which);
const char *dataBoxCategory4TextGet(s32 id, s32 which);
const char *dataBoxCategory3TextGet(s32 id, s32 which);
const char *pairLinkTextGet(s32 id, s32 which);
const char *calcLevelTextGet(s32 id, s32 which);
const char *tgtIdTextGet(s32 id, s32 which);
// Only which 1 gives a text.
const char *tableStringGet(s32 id, s32 which);

// The item box: categories 1 usable items, 2 accessories, 3 key items,
// 4 secret keys; items 1-255. Counts stop at 99.
void dataBoxClearAll(void);
u16 *dataBoxPtrGet(s32 category);
s32 dataBoxChk(s32 category, s32 index);
s32 dataBoxInc(s32 category, s32 index);
s32 dataBoxDec(s32 category, s32 index);
s32 dataBoxChkCategory1(s32 index);
s32 dataBoxIncCategory1(s32 index);
s32 dataBoxDecCategory1(s32 index);
s32 dataBoxChkCategory2(s32 index);
s32 dataBoxIncCategory2(s32 index);
s32 dataBoxDecCategory2(s32 index);
s32 dataBoxChkCategory3(s32 index);
s32 dataBoxIncCategory3(s32 index);
s32 dataBoxDecCategory3(s32 index);
s32 dataBoxChkCategory4(s32 index);
s32 dataBoxIncCategory4(s32 index);
s32 dataBoxDecCategory4(s32 index);
}

// The image checked again as if just read with `size` bytes (tests write
// brokenEnemyBuf themselves): whether it can be used.
bool batdat_accept_for_tests(u32 size);
