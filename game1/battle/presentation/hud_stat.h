// The battle's status windows, damage numbers, acting-unit marker, name
// plates and key guide, drawn with the HUD kit.
#pragma once
#include "game1/battle/battle_obj.h"
#include "game1/battle/presentation/gr.h"
#include "platform/console/types.h"

constexpr s32 DMG_NUM_FRAMES = 30;

// A status window's work words: its unit, the shown status group (7 none)
// and bit (0x8000 none), the icon countdown; the displayed AP, HP, EP and
// BP are floats in work3.
enum : s32 {
  STAT_W_UNIT = 0,
  STAT_W_GROUP = 1,
  STAT_W_BIT = 2,
  STAT_W_COUNT = 3,
};
// A damage number's: its unit, value, kind and flags, frames left, offset.
enum : s32 {
  DMG_W_UNIT = 0,
  DMG_W_VALUE = 1,
  DMG_W_KIND = 2,
  DMG_W_LEFT = 3,
  DMG_W_OFFSET = 4,
};

struct sStatIconRow {
  u16 mask;
  s16 u, v;
};

extern "C" {
// Rows of each status group 0-6 ended by a zero mask; group 7 has none.
extern const sStatIconRow *const statTbl[8];
// Texels of the five damage messages {u, v, w, h}.
extern const s16 dmgMsgUVTbl[5][4];

// The first row of the group's table sharing a bit with `bits`; -1 for a
// group without a table or no bits.
s32 menuStatIconChk(s32 group, s32 bits);
void menuStatIconPut(sGrGp *gp, s32 x, s32 y, s32 group, s32 bits);

// The status window of a party unit at screen x; the HUD's objects.
sTask *menuStatObjCreate(sObjWork *unit, s32 x);
s32 menuStatObj(sTask *task);
void menuStatObjDraw(sTask *task);
void menuPlStatPut(sGrGp *gp, sObjWork *window);
void menuStatNamePut(sObjWork *window);
s32 menuKeyGuideObj(sTask *task);
void menuKeyGuideObjDraw(sTask *task);
// A guide row's caption (name, or range/kind/element in help mode 1) and
// its weapon's uses and costs.
void menuKeyGuideHelp(sGrGp *gp, sObjWork *unit, s32 command, s32 x, s32 y);
void menuKeyGuideVal(sGrGp *gp, sObjWork *unit, s32 command, s32 x, s32 y);

// A damage number over the unit (kind in the low byte, flags above); null
// when no battle object is free.
sTask *objDmgNumCreate(sObjWork *unit, s32 value, s32 kind);
s32 objDmgNum(sTask *task);
void objDmgNumDraw(sTask *task);
void dmgNumPut(sGrGp *gp, s32 x, s32 y, s32 value, s32 kind);
void dmgMsgPut(sGrGp *gp, s32 x, s32 y, s32 message);

// The marker over the acting unit at animation frame 0-7, in the caller's
// packet; the cursor object lends its position block for the projection.
void menuActCurPut(sGrGp *gp, sObjWork *cursor, sObjWork *unit, s32 frame);
// The unit's name plate at (x, y); enemy 1 for an enemy's.
void monsNameDisp(sGrGp *gp, sObjWork *unit, s32 x, s32 y, s32 enemy);
}
