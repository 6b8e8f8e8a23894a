// A party member's turn entered with button combos: the key buffer and the
// combo tables, the command checks, the two menu panels and the exchange
// list, the battle's pad (the virtual one while scripts drive it) and the
// selection of the target and position cursors.
#pragma once
#include "common/battle/battle_common.h"
#include "game2/battle/tables.h"
#include "platform/console/types.h"

struct BattleUnit;

constexpr s32 KEY_BUFF_ENTRIES = 8;
constexpr s32 KEY_NONE = 0, KEY_FINISHED = 20, KEY_REFUSED = 21;
constexpr s32 PANEL_ROWS = 5, PANELS = 2;
constexpr s32 CUR_UNITS = 9;

// Sounds of the battle's menus.
constexpr u32 SE_CURSOR = 0x1000001, SE_CONFIRM = 0x1000002, SE_REFUSE = 0x1000003;

struct KeyCombo {
  s32 length;
  u16 button[5];
};
struct KeyCmdRow {
  const KeyCombo *combo;
  s32 cost;  // action-point levels
  s32 key;   // command key 1-10
};

// The cursors' selection.
struct CurMove {
  BattleUnit *unit[CUR_UNITS];
  s32 number[CUR_UNITS];  // position numbers in position mode, else unit positions
  s32 count, selected, previous;
  s32 positionMode;
  s32 group, previousGroup;  // 0 the party, 1 the enemies
  s32 kind;                  // 0 facing, 1 from behind, 2 a position
  s32 shown;
  s32 frame;  // the all-targets hop's count
  s32 spare[20];
};
static_assert(sizeof(void *) != 4 || sizeof(CurMove) == 47 * 4);
// The 3D cursor over the chosen target or position: a battle object whose
// one queued command moves it to a point or keeps it on a unit.
enum : s32 { CUR_CMD_NONE = 0, CUR_CMD_MOVE = 1, CUR_CMD_FOLLOW = 2, CUR_CMD_FOLLOW_ALL = 3 };
constexpr s32 CUR_MARKER_POINT = 2, CUR_MOVE_FRAMES = 4, CUR_SPRITE_LEFT = 23, CUR_SPRITE_UP = 38;
struct CurObj {
  Ov01SlotHead head;
  ObjStd motion;
  s32 hidden, moving;
  s32 values[3];
  s32 command;       // CUR_CMD_*
  BattleUnit *unit;  // the unit a follow command keeps it on
  s32 number;        // a move's position number
  s32 reached;       // the number it arrived at
};
struct CurSpriteCell {
  s32 u, v, w, h;
};

extern "C" {
extern u16 keyBuff[KEY_BUFF_ENTRIES];
extern s32 keyBuffIdx;
extern CurMove curMove;
extern CurObj *curObj;  // the current cursor, none before one is made
extern const CurSpriteCell curSpriteCell;

// The battle's pad word: 0 held, 1 newly pressed, 2 repeat.
u16 dataPadRead(s32 kind);
// Virtual pad off, its word 0, the key buffer and the panels reset.
void dataVPadReset(void);

s32 keyCmdApGet(BattleUnit *unit, s32 key);
// 0 usable, 1 not usable, 2 no technique.
s32 keyCmdChk(BattleUnit *unit, s32 key, BattleUnit *target);
void keyBuffClear(void);
void keyBuffClearUnit(BattleUnit *unit);
// 1 when the button was appended.
s32 keyBuffSet(BattleUnit *unit, u16 button);
// 0 empty, the key of the first matching row (given in *out when out is
// not none), 21 none matches.
s32 keyBuffChk(BattleUnit *unit, const KeyCmdRow **out);
// Once a frame during input: 0 nothing yet, 1-10 a key, 20 finished, 21
// not accepted.
s32 keyCmdGet(BattleUnit *unit);

// The unit's panel row of codes 11-19 ending with 0.
const s32 *dataSlotRowGet(BattleUnit *unit, s32 panel);
// 1 when the panel code can be chosen now.
s32 dataSlotKeyTest(BattleUnit *unit, s32 code);
// 0 nothing chosen, an available code, 21 an unavailable one.
s32 menuWepSpPanelUpdate(BattleUnit *unit);
void menuWepSpPanelReset(void);
s32 menuWepSpPanelCursorGet(void);  // the panel x 16 + the row
s32 menuWepSpPanelRowCountGet(BattleUnit *unit);
// The exchangeable member under the list cursor, 0 when there is none.
s32 menuTargetListUpdate(BattleUnit *unit);
void menuTargetListCursorReset(void);
s32 menuTargetListCursorGet(void);

void dataStateReset(void);
// 1 when the newly pressed next or previous button moved the selection.
s32 curSel(CurMove *state, u16 nextButton, u16 prevButton);
void curSelGrpSet(s32 group, u32 flags);
s32 curSelGrpGet(void);
// A newly pressed a or b toggles the side group: 1.
s32 curGrpSel(CurMove *state, u16 a, u16 b);
s32 curEnProcInit(BattleUnit *unit, s32 side);
s32 curEnProc(BattleUnit *unit);
s32 curPosProcInit(BattleUnit *unit);
s32 curPosProc(BattleUnit *unit, s32 *out);
s32 curTgtProcInit(BattleUnit *unit, BattleUnit *user, u32 flags);
s32 curTgtProc(BattleUnit *unit, u32 flags);
BattleUnit *dataSelectedGet(u32 flags);
void dataTargetShow(BattleUnit *unit, u32 flags);
void dataTargetHide(void);
void dataObjShow(void);
void dataObjHide(void);
// A hidden cursor with an empty queue, made the current one (none without a
// free slot); its release.
void objEnCurCreate(s32 a, s32 b, s32 c);
void objEnCurCreateAtOrigin(void);
void objCurRemove(void);
void objCur(void *obj);
// Nothing while hidden or when its point is not in view.
void objCurDraw(void *obj);
void objDispCurSubEn(s32 x, s32 y);
// The world position of the unit's marker point into out[0..2]; 0 for none.
s32 dataObjGetPosition(BattleUnit *unit, f32 *out);
void curCmdSet(CurObj *cursor, s32 command, BattleUnit *unit, s32 number);
// Toward the selection: a position's point or the selected unit's marker;
// a hidden cursor is put there at once.
void curMove2Pos(CurObj *cursor, const CurMove *state);
}

// Party members 1-10 (the mechs and enemies are not characters).
bool key_cmd_is_character(const BattleUnit *unit);
// The party's members the unit may be exchanged for (keys in out, up to 16).
s32 key_cmd_exchangeable(BattleUnit *unit, s16 *out);
