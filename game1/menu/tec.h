// The Tech page: a member's learned Tech Attacks placed into the six attack
// slots (two HI, four LW, each near or far range), and T.Pts spent on a
// Tech Attack's level, SPEED and WAIT. tecdata.bin holds the costs by the
// attack's position in its member's group; the progress lives in the party
// record, the slots and the points in the battle records.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

enum : u8 {
  TEC_STEP_MEMBER = 16,
  TEC_STEP_COMMAND = 32,
  TEC_STEP_SLOT = 48,
  TEC_STEP_SET = 50,
  TEC_STEP_IMPROVE = 80,
  TEC_STEP_UPGRADE = 82,
  TEC_STEP_CONFIRM = 84,
  TEC_STEP_IMPROVED = 86,
  TEC_STEP_LEAVE = 240,
  TEC_STEP_SWITCH = 255,
};

constexpr s32 TEC_PARTY_MAX = 8, TEC_SLOTS = 6, TEC_FIRST = 45, TEC_LAST = 98;
constexpr u32 TEC_RECORD_BYTES = 64, TEC_FILE_BYTES = 2048;
// Why the last slot choice was refused (bits of the page's step flags).
enum : u8 { TEC_FLAG_RANGE = 0x04, TEC_FLAG_SPEED = 0x08 };
enum : s32 { TEC_UP_TECH = 0, TEC_UP_SPEED = 1, TEC_UP_WAIT = 2 };

// A member's progress record in the party record.
struct sTecSave {
  u8 level[8];
  u8 speed[8];  // 1 HI, else LW
  u8 wait[8];   // counts down; 0 cannot be improved
  u8 limit[8];  // level limit
};
static_assert(sizeof(sTecSave) == 32);

// The page's part of MenuWork's page area, laid out as the Ether page's.
struct sTecWork {
  u8 help;
  u8 flags;  // bit 0 the step's first frame, TEC_FLAG_RANGE, TEC_FLAG_SPEED
  u8 request;
  u8 wait;
  s8 row;      // command row
  s8 slot;     // slot row 0-5
  s8 upgrade;  // 0 TECH, 1 SPEED, 2 WAIT
  s8 yes_no;
  s8 member;
  s8 count;
  s8 index;
  s8 tech;  // selected tech number
  s8 pos;   // its position, -1 none
  u8 explain;
  u8 hold;  // a refusal text stays until the next key
  u8 pad;
  s32 select;
};
static_assert(offsetof(sTecWork, select) == 16);
static_assert(sizeof(sTecWork) <= 112);

extern "C" {
extern s16 MenuTecParty[TEC_PARTY_MAX];
extern u8 *MenuTecDataBuf;
// The LW and HI SPEED value texts, filled from the disc at start-up.
extern char speedLimitedValue[8];
extern char speedUnlimitedValue[8];

void MenuTec(void);
// The member's 64-byte tecdata.bin record (members 1-8), null for others
// or while the file is not read.
const u8 *MenuTecDataGet(s32 member);
sTecSave *MenuTecSaveDataGet(s32 member);
// The position (0-7) of a tech within its member's group, -1 outside 45-98.
s32 BitToTecNo(s32 tech);
s32 MenuTecTrgCheck(s32 tech);

s32 MenuTecNextTLevPointGet(s32 member, s32 p);
s32 MenuTecTLevLimitCheck(s32 member, s32 p);
void MenuTecTLevUp(s32 member, s32 p);
s32 MenuTecNextSpeedPointGet(s32 member, s32 p);
s32 MenuTecSpeedLimitCheck(s32 member, s32 p);
void MenuTecSpeedUp(s32 member, s32 p);
s32 MenuTecNextWaitPointGet(s32 member, s32 p);
s32 MenuTecWaitLimitCheck(s32 member, s32 p);
void MenuTecWaitUp(s32 member, s32 p);
s32 MenuTecCharTLevUpCheck(void);
s32 MenuTecCharSpeedUpCheck(void);
s32 MenuTecCharWaitUpCheck(void);
s32 MenuTecEquipCheck(s32 member, s32 tech);
s32 MenuTecTypeCheck(s32 member, s32 tech);

void MenuTecSortSet00(s32 member);
void MenuTecListMake00(void);
void MenuTecListMake00_2(void);
void MenuTecListMake01(void);
}

// 1 when the slot of the member takes far-range techs.
s32 tec_slot_far(s32 member, s32 slot);
// 0 when the tech fits the slot, else TEC_FLAG_RANGE and/or TEC_FLAG_SPEED.
u8 tec_slot_refusal(s32 member, s32 slot, s32 tech);

sTecWork &tec_work(void);
const char *tec_help_text(void);
s32 tec_last_sound(void);
// The texts of the upgrade, HI and LW slot, counters and points windows.
struct sTecView {
  const char *upgrade, *hi, *lw, *counters, *points;
};
sTecView tec_view(void);
