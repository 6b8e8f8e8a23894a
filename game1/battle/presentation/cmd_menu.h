// The battle command menus: the five-row command menu of the acting unit (a
// battle object unfolding along a curve), the ether list and the item list
// (battle list windows). The menus report what was chosen; manual input
// decides what happens next.
#pragma once
#include "game1/battle/battle_obj.h"
#include "game1/menu/battle_win.h"
#include "platform/console/types.h"

constexpr s32 MENU_BAT_ROWS = 5;
constexpr s32 MENU_ETH_ROWS = 12, MENU_ITM_ROWS = 35;

// A row of the command menu: its label, command type and final offset.
struct sMenuBatRow {
  s16 label, type, x, y;
};

extern "C" {
extern const sMenuBatRow chaTbl_00A3F038[MENU_BAT_ROWS];
extern const sMenuBatRow vaveTbl_00A3F088[MENU_BAT_ROWS];

void menuInitBat(void);
void menuOpenBat(sObjWork *unit);
void menuCloseBat(void);
// The command type chosen in this frame (1 ether list, 2 item list, 3-6
// manual input's), 0 for none.
s32 menuResultBat(void);
s32 menuOpenChkBat(void);
s32 menuBatObj(sTask *task);
void menuBatObjDraw(sTask *task);
void menuBatObjFree(sTask *task);
// Whether the unit may choose command type 0-6.
s32 menuCmdExecChk(sObjWork *unit, s32 type);
// The unit's ether slots holding an ether.
s32 menuEtherNumChk(const sObjWork *unit);

void menuOpenEth(sObjWork *unit);
void menuCloseEth(void);
// One frame of the list: the highlighted row's ether (0 for a greyed row),
// -1 while none is highlighted.
s32 menuResultEth(void);
void menuOpenItm(sObjWork *unit);
void menuCloseItm(void);
s32 menuResultItm(void);
}

// Tests: the highlighted row and its animation frame; the rows of a list
// (0 ether, 1 items) and their ids.
void menu_bat_sel_for_tests(s32 *sel, s32 *count);
const sBattleWinSource *menu_list_rows_for_tests(s32 list, const s16 **ids);
