// Turn order and battle control: the battle proper's frame, its result, and
// the battle's small global state (think script, monster set, arena map,
// encounter and event words, party slots, the units that acted).
#pragma once
#include "game1/battle/battle_obj.h"
#include "game1/battle/unit.h"
#include "platform/console/types.h"

// The turn-order stock: the units of the current cycle in acting order, the
// two boost places (0 a counter's, 1 a player's or enemy's boost), the
// cycle's size, the pick index, the unit picked last and how it was picked.
constexpr s32 ACT_STOCK_ENTRIES = 4;
struct sActStock {
  sObjWork *entry[ACT_STOCK_ENTRIES];
  sObjWork *boost[2];
  s32 size;
  s32 pick;
  sObjWork *last;
  s32 pickKind;
};
static_assert(sizeof(sActStock) == 40);

// The control block: control state, execution state, the execution state
// a wait goes on to, the wait's frames.
struct sBatCtrl {
  s32 ctrl;
  s32 exec;
  s32 execNext;
  s32 wait;
};

// A unit's marks of what it queued this turn.
enum : u32 {
  UNIT_F_MOVED = 0x100,
  UNIT_F_ACTED = 0x200,
  UNIT_F_SPECIAL = 0x1000,
};

enum : s32 {
  BAT_RUNNING = 0,
  BAT_WON = 1,
  BAT_LOST = 2,
  BAT_ESCAPED = 3,
};

// Event-word bits.
enum : u8 {
  BAT_EV_NO_PARTY_DAMAGE = 0x01,
  BAT_EV_BOSS = 0x08,
  BAT_EV_NO_RESULT = 0x10,
  BAT_EV_WIN_ESCAPES = 0x20,
  BAT_EV_NO_GAME_OVER = 0x40,
};

extern "C" {
// Set by the escape; the help display mode 0-2; 1 while battleMain runs, 2
// once the ending began; 1 while the player's battle menu is open.
extern s32 escapeFlag, helpFlag, batMainFlag, menuFlag;

// The turn stock: the cycle's size for the units that can fight (0-4).
s32 actStockMaxGet(void);
void actStockInit(void);
void actStockMake(void);
// The next acting unit, or none when no unit can fight.
sObjWork *actStockPick(void);
// 1 when the unit was in the stock (*pos its entry, -1 for a boost slot).
s32 actStockRemove(sObjWork *unit, s32 *pos);
sActStock *actStockGet(void);

// One frame of the battle proper: 1 while it goes on, 0 once decided.
s32 battleMain(void);
void battleCtrl(void);
// 1 while the battle goes on; 0 with the result code set.
s32 battleEndChk(void);
s32 battleRetCodeGet(void);
void battleRetCodeSet(s32 code);
void battleCtrlHelp(void);
s32 battleCtrlHelpGet(void);
// 1 when the player gave a boost this frame.
s32 battleCtrlBoostPl(void);
s32 battleCtrlBoostEn(void);
void battleCtrlConfusion(sObjWork *unit);
void battleCtrlJunk(sObjWork *unit);
void battleCtrlThink(sObjWork *unit);

// The command list: a chosen command with the moves that go with it; one
// entry (0 when the list is full); the next entry overwritten; the unit's
// entries at the front dropped up to its turn end.
s32 unitCmdListSet(sObjWork *unit, const s32 *cmd);
s32 cmdListSet(sObjWork *unit, const s32 *cmd);
void cmdListChange(sObjWork *unit, const s32 *cmd);
void cmdListCansel(sObjWork *unit);
void cmdListPtrGet(sFifo **fifo, sCmdList **list);

sBatCtrl *batCtrlGet(void);
s32 thinkNoGet(void);
void thinkNoSet(s32 n);
// The field state's encounter words.
s32 monsSetNoGet(void);
void monsSetNoSet(s32 set);
s32 mapNoGet(void);
void mapNoSet(s32 map);
s32 cfEncountGet(void);
void cfEncountSet(s32 word);
s32 cfEventGet(void);
void cfEventSet(s32 word);
// The three party slots, refreshed from the party record.
sUnitEntry *plUnitTblGet(void);
void plUnitTblSet(s32 slot, s32 kind, s32 second);
// The unit whose turn ended last; the unit whose turn it is.
sObjWork *lastUnitGet(void);
sObjWork *actUnitGet(void);
// The target remembered for the player's current input state.
sObjWork *tgtUnitGet(void);
void tgtUnitSet(sObjWork *unit);
sObjWork **tgtUnitAdrGet(void);
// 1 while a battle menu is open.
s32 menuChk(void);
void camEventTurnStartSet(void);
// The side's busy units; its units holding the turn (into out when given).
s32 busyUnitChk(s32 side);
s32 actUnitTblMake(s32 side, sObjWork **out);
sObjWork *tgtUnitPick(sObjWork **table, s32 count);
}

// A new battle's control state: control 1, execution 7 going on to 1, the
// stock and the command list empty.
void battle_ctrl_init(void);
// The unit's turn is over.
void battle_ctrl_turn_end(sObjWork *unit);

// Tests: a battle decided in its first frame (BAT_RUNNING: fought), the
// unit that acted last.
void battle_ctrl_decide_for_tests(s32 result, sObjWork *last);
// Tests: the unit whose turn it is.
void battle_ctrl_act_for_tests(sObjWork *unit);
