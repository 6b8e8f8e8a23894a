// The player's command input in battle: the manual-input record and its
// state machine, the key buffer and the key command tables that turn
// button combos into attacks, and the 3D target cursor with its selection
// of units and positions.
#pragma once

#include "game1/battle/battle_obj.h"
#include "common/engine/task.h"
#include "platform/console/types.h"

struct sGrGp;

// The manual-input record: the input state (0-15; the cursor's states 6,
// 7 and 9-11 choose among allies), the type chosen this frame, the ether,
// item or position chosen in a menu, the remembered type (the turn word)
// and the unit it belongs to.
struct sManWork {
  s32 state;
  s32 type;
  s32 sel;
  s32 turn;
  sObjWork *unit;
  s32 spare;
};
static_assert(sizeof(sManWork) == 24);

// Command types: 1-18 the key tables' attacks.
enum : s32 {
  MAN_SPECIAL = 19,
  MAN_ETHER = 20,
  MAN_ITEM = 21,
  MAN_GUARD = 22,
  MAN_VAVE = 23,
  MAN_MOVE = 24,
  MAN_ITEM2 = 25,  // an item used twice
  MAN_END = 26,    // the turn ends
  MAN_INVALID = 27,
};

constexpr s32 KEY_BUFF_KEYS = 8;

// The cursor's selection: candidate units and their position numbers, how
// many, the selected and previous index, position mode, the group (0 the
// party's side, 1 the enemies).
constexpr s32 CUR_CANDIDATES = 9;
struct sCurMove {
  sObjWork *unit[CUR_CANDIDATES];
  s32 pos[CUR_CANDIDATES];
  s32 num;
  s32 sel;
  s32 oldSel;
  s32 posMode;
  s32 grp;
};
static_assert(sizeof(sCurMove) == 23 * 4);

// The cursor object's flags and kind words.
enum : u32 {
  CUR_F_HIDDEN = 0x4,
  CUR_F_FOLLOW = 0x8,
  CUR_F_DRAWN = 0x40,
};
enum : s32 {
  CUR_W_NAME = 0,  // 1: the target's name plate shows
  CUR_W_UNIT = 1,  // the unit followed while cycling
  CUR_W_POS = 2,   // the position number it points at
};
// Cursor commands.
enum : s32 {
  CUR_CMD_MOVE = 1,
  CUR_CMD_FOLLOW = 2,
  CUR_CMD_CYCLE = 3,
};

extern "C" {
// The target cursor's battle object, none before battleInit.
extern sTask *pTaskEnCur;
extern sCurMove curMove;
extern s32 oldCurGrp;

sManWork *manWorkGet(void);
// One frame of the player's choice: 1 while the turn goes on, 0 when it ends.
s32 battleCtrlMan(sObjWork *unit, sManWork *work);
// One step of the input states: the AP cost of the type it set.
s32 manInput(sObjWork *unit, sManWork *work);

void keyBuffClear(void);
s32 keyBuffIdxGet(void);
// 1 when the key was stored.
s32 keyBuffSet(sObjWork *unit, s32 key);
s32 keyBuffChk(sObjWork *unit, s32 *ap);
s32 keyCmdGet(sObjWork *unit);
// 0 allowed, 1 refused with a buzz, 2 refused silently.
s32 keyCmdChk(sObjWork *unit, sObjWork *target, s32 type);
s32 keyCmdApGet(sObjWork *unit, s32 type);
s32 keyCmd2wno(sObjWork *unit, s32 type);
s32 keyCmd2tid(sObjWork *unit, s32 type);
// The battle command of the chosen type (out: five words, {0} for none).
void convKey2unit(sObjWork *unit, s32 *cmd, const sManWork *work, sObjWork *target);

// The cursor.
sTask *objEnCurCreate(f32 x, f32 y, f32 z);
void curCmdSet(sObjWork *cursor, const s32 *cmd);
s32 curSelGrpSet(s32 grp, s32 flags);
s32 curSelGrpGet(void);
s32 curGrpSel(sObjWork *cursor, sCurMove *sel, s32 keyA, s32 keyB);
s32 curSel(sObjWork *cursor, sCurMove *sel, s32 keyNext, s32 keyPrev);
void curMove2Pos(sObjWork *cursor, sCurMove *sel);
// The selected unit goes to *unit; 0 without candidates.
s32 curEnProcInit(sObjWork **unit, s32 grp);
s32 curEnProc(sObjWork **unit);
s32 curPosProcInit(sObjWork *unit, s32 kind);
s32 curPosProc(s32 *pos);
s32 curTgtProcInit(sObjWork **proc, sObjWork *unit, s32 flags);
s32 curTgtProc(sObjWork **proc, s32 flags);
// Shows (0) or hides (1) the cursor.
void cur_hide(s32 hide);

s32 objCur(sTask *task);
void objCurDraw(sTask *task);
void objDispEnCur(sTask *task);
void objDispPlCur(sTask *task);
void objDispCur(sTask *task);
// The arrow over the cursor's screen point; the turning ground marker.
void objDispCurSubEn(sGrGp *gp, sObjWork *cursor, u32 colour);
void objDispCurSubPl(sObjWork *cursor);
void curPutSub(sGrGp *gp, sObjWork *cursor, u32 colour);
void curTexTrans(void);
// The texture environment of battle texture `tex` with palette `palette`.
void curEnvMake(sGrGp *gp, s32 tex, s32 palette);
}
