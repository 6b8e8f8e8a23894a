// The battle command menus. The lists are built from the unit's 12 ether
// slots and the 35 items, never past their row arrays.
#include "game1/battle/presentation/cmd_menu.h"

#include <cstdio>
#include <cstring>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/battle_sound.h"
#include "game1/battle/calc.h"
#include "game1/battle/calc_spline.h"
#include "game1/battle/presentation/gr.h"
#include "game1/battle/presentation/hud_kit.h"
#include "game1/battle/unit.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"

extern "C" {
// Runs the five-row battle menu and the ether and item list windows that follow it. The battle
// menu is a battle object: its update reads the pad and leaves a command type for menuResultBat,
// while its draw unfolds the rows along a curve and advances the highlight. The lists are arrays
// of rows with a parallel array of ids, filled on opening and then driven by each call to
// menuResultEth or menuResultItm. All of it lives in one static state, so there is one menu and
// one list of each kind, and the caller has to poll every frame and close what it opened.
const sMenuBatRow chaTbl_00A3F038[MENU_BAT_ROWS] = {
    {0, 1, 0, 0}, {1, 2, 4, 28}, {2, 5, 8, 56}, {3, 4, 12, 84}, {5, 3, 16, 112},
};
const sMenuBatRow vaveTbl_00A3F088[MENU_BAT_ROWS] = {
    {6, 6, 0, 0}, {1, 2, 4, 28}, {2, 5, 8, 56}, {4, 4, 12, 84}, {5, 3, 16, 112},
};
}

namespace {

constexpr u16 PAD_UP = 0x1000, PAD_DOWN = 0x4000, PAD_CONFIRM = 0x20, PAD_CANCEL = 0x40, PAD_DIRS = 0xF000;
enum : s32 { SE_OK = 1, SE_CANCEL = 2, SE_MOVE = 3, SE_BUZZ = 5, SE_OPEN = 7, SE_CLOSE = 8 };
constexpr s32 MENU_X = 8, MENU_Y = 292;
constexpr u16 ST1_NO_ETHER = 0x1000;
constexpr u16 INFO_NO_BOARD = 0x20;
constexpr s32 EVENT_NO_BOARD = 0x4;

// row and id run in parallel. The extra element is for the end mark, which keeps a full list
// terminated.
struct ListRows {
  sBattleWinSource row[MENU_ITM_ROWS + 1];
  s16 id[MENU_ITM_ROWS + 1];
};

// menuSel is the row under the cursor, 0 to 4, and menuSelCnt its highlight step, 0 to 3. The
// windows point into ethBw and itmBw, so the rows must live as long as the windows do.
struct MenuState {
  sTask *pMenuBat;
  s32 menuSel, menuSelCnt, menuResBat;
  sObjWork *unit;
  sCalcCurve sSp;
  ZglVector cPoint[4];
  ListRows ethBw, itmBw;
  sBattleWinList ethWin, itmWin;
};
MenuState ms;

const char kEthTitle[] = "Ether List";
const char kItmTitle[] = "Items List";

const sMenuBatRow *table_of(const sObjWork *u) {
  const UnitPara *p = u ? unit_para(u) : nullptr;
  return p && (p->INFO & UNIT_INFO_VAVE) ? vaveTbl_00A3F088 : chaTbl_00A3F038;
}
sObjWork *menu_obj(void) { return ms.pMenuBat ? obj_task(ms.pMenuBat)->work : nullptr; }

void list_init(sBattleWinList &w, ListRows &rows, const char *title) {
  memset(&w, 0, sizeof w);
  w.x = 16, w.y = 108, w.z = 0xFFFFFD;
  w.info_x = 0, w.info_y = 240;
  w.items = rows.row;
  w.title = (const u8 *)title;
  // -1 means that no row is selected yet; list_result passes it on as -1.
  w.select = -1;
}

// One row, greyed (and without id) when not available.
void add_row(ListRows &rows, s32 &n, s32 cap, const char *const *names, s32 number, s32 id, bool ok) {
  if (n >= cap) return;
  sBattleWinSource &r = rows.row[n];
  // A missing name becomes an empty string, not null, because rows_in takes a null text as the end
  // of the list.
  r.text = (const u8 *)(names && names[0] ? names[0] : "");
  r.help = (const u8 *)(names && names[1] ? names[1] : "");
  r.dim = ok ? 0 : 1;
  // The number is held as a signed byte, so values above 127 do not survive the cast.
  r.value = (s8)number;
  rows.id[n] = ok ? (s16)id : 0;
  ++n;
}

void list_end(ListRows &rows, s32 n) {
  // The cleared row has a null text, which is the end mark. n can equal the cap, as the arrays
  // have one element more.
  rows.row[n] = sBattleWinSource{};
  rows.id[n] = 0;
}

// Runs the window for one step and returns the id under the cursor on every call, pressed or not;
// the caller checks the button itself. -1 means no row is selected and 0 a greyed row.
s32 list_result(sBattleWinList &w, const ListRows &rows, s32 rows_n) {
  // Direction bits come from pad reading 2 and the other buttons from reading 1; the two masks
  // keep them from mixing.
  w.pad = (s32)((dataPadRead(1) & ~PAD_DIRS) | (dataPadRead(2) & PAD_DIRS));
  eBattleWinMain(&w);
  const s32 sel = w.select;
  if (sel < 0 || sel >= rows_n) return -1;
  const s32 id = rows.id[sel];
  const u16 pressed = dataPadRead(1);
  if (pressed & PAD_CONFIRM) {
    sndSysSePlay(id ? SE_OK : SE_BUZZ);
    if (id) printf("** MenuList Sel %d\n", id);
  }
  else if (pressed & PAD_CANCEL) sndSysSePlay(SE_CANCEL);
  return id;
}

s32 rows_in(const ListRows &rows, s32 cap) {
  s32 n = 0;
  while (n < cap && rows.row[n].text) ++n;
  return n;
}

}  // namespace

extern "C" {

// Only forgets the object, without removing it; menuCloseBat is the one that removes it.
void menuInitBat(void) { ms.pMenuBat = nullptr; }

void menuOpenBat(sObjWork *unit) {
  ms.menuResBat = ms.menuSel = ms.menuSelCnt = 0;
  // Opening twice replaces the old object, so two menus never read the pad together.
  if (ms.pMenuBat) objRemove(ms.pMenuBat);
  ms.pMenuBat = objEntry2(menuBatObj, menuBatObjDraw);
  sObjWork *o = menu_obj();
  if (!o) {
    ms.pMenuBat = nullptr;
    return;
  }
  objStdInit(o);
  // The screen's y is kept in pos.z, and the draw reads it from there.
  o->pos = {(f32)MENU_X, 0.0f, (f32)MENU_Y, 1.0f};
  o->work[0] = (u32)(uintptr_t)unit;
  ms.unit = unit;
  const sMenuBatRow &last = table_of(unit)[4];
  // The curve runs from the menu's corner to the last row's offset, (16, 112). Doubling both end
  // points makes the Bezier start and stop gently.
  ms.cPoint[0] = ms.cPoint[1] = {0.0f, 0.0f, 0.0f, 1.0f};
  ms.cPoint[2] = ms.cPoint[3] = {(f32)last.x, (f32)last.y, 0.0f, 1.0f};
  calcSplineInit(&ms.sSp, ms.cPoint, 4, 4);
  o->target = ms.cPoint[0];
  sndSysSePlay(SE_OPEN);
  printf("** MenuBat Open\n");
}

// Can be called with no menu open: the result is zeroed either way, and the sound is played only
// if there was an object to remove.
void menuCloseBat(void) {
  ms.menuResBat = 0;
  if (ms.pMenuBat) {
    objRemove(ms.pMenuBat);
    ms.pMenuBat = nullptr;
    sndSysSePlay(SE_CLOSE);
  }
}

s32 menuResultBat(void) { return ms.menuResBat; }
s32 menuOpenChkBat(void) { return ms.pMenuBat ? 1 : 0; }

s32 menuBatObj(sTask *task) {
  menuBatObjFree(task);
  return 0;
}

// The menu's update step; it releases nothing. The result holds only until the next update without
// a confirm, which zeroes it, so it has to be read in between.
void menuBatObjFree(sTask *) {
  const u16 pressed = dataPadRead(1);
  if (pressed & (PAD_DOWN | PAD_UP)) {
    // The cursor wraps from 4 to 0 and from 0 to 4, and DOWN wins if both are pressed. Restarting
    // the count replays the highlight on the new row.
    ms.menuSel = pressed & PAD_DOWN ? (ms.menuSel >= 4 ? 0 : ms.menuSel + 1) : (ms.menuSel <= 0 ? 4 : ms.menuSel - 1);
    ms.menuSelCnt = 0;
    sndSysSePlay(SE_MOVE);
    printf("** MenuBat Sel %d\n", ms.menuSel);
  }
  if (pressed & PAD_CONFIRM) {
    const s32 type = table_of(ms.unit)[ms.menuSel].type;
    if (!menuCmdExecChk(ms.unit, type)) {
      sndSysSePlay(SE_BUZZ);
      ms.menuResBat = 0;
    } else {
      ms.menuResBat = type;
      sndSysSePlay(SE_OK);
      printf("** MenuBat Type %d\n", type);
    }
    return;
  }
  ms.menuResBat = 0;
  // Cancelling only sounds here; manInput sees the same button and closes the menu.
  if (pressed & PAD_CANCEL) sndSysSePlay(SE_CANCEL);
}

void menuBatObjDraw(sTask *task) {
  sObjWork *o = task ? obj_task(task)->work : nullptr;
  if (!o) return;
  const sMenuBatRow *rows = table_of(ms.unit);
  if (menu_tex_loaded(1)) {
    menuTexTrans();
    sGrGp gp;
    grGpInit(&gp);
    menuEnvMake(&gp);
    grOpenSpr(&gp);
    const s32 px = (s32)o->pos.x, py = (s32)o->pos.z, cx = (s32)o->target.x, cy = (s32)o->target.y;
    for (s32 r = 4; r >= 0; --r) {
      // Each row follows the curve until it reaches its own offset. With the curve at (8, 56), row
      // 1 already rests at (4, 28) while rows 2 to 4 are still together at (8, 56), drawn at (16,
      // 348).
      const s32 x = px + (cx < rows[r].x ? cx : rows[r].x), y = py + (cy < rows[r].y ? cy : rows[r].y);
      if (r != ms.menuSel) {
        menuStatSprite(&gp, x, y, 142, 32, 0, 0);
        continue;
      }
      menuStatSprite(&gp, x, y, 142, 32, 0, 32 * ms.menuSelCnt);
      // The highlight takes three draws, at texture offsets 0, 32 and 64, then stays at 96; the
      // label appears only from then on.
      if (ms.menuSelCnt < 3) {
        ++ms.menuSelCnt;
      } else {
        const sMenuRGBA grey = {64, 64, 64, 128}, normal = {128, 128, 128, 128};
        // Uses the same test as the confirm button, so a grey label is one that would buzz.
        menuStatSpriteRGB(&gp, x + 27, y + 7, 105, 20, 143, 20 * rows[r].label,
                          menuCmdExecChk(ms.unit, rows[r].type) ? normal : grey);
      }
    }
    grCloseSpr(&gp);
    grPacketSend(&gp);
  }
  // The curve's y is the screen's: the menu unfolds downwards.
  calcSpline(&ms.sSp, &o->target, CALC_CURVE_BEZIER);
}

// Tells whether a command type may be chosen now; a unit without parameters and an unknown type
// give 0.
s32 menuCmdExecChk(sObjWork *unit, s32 type) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p) return 0;
  const bool vave = p->INFO & UNIT_INFO_VAVE;
  switch (type) {
    // The count keeps an empty ether list from being opened: manInput waits there for a selected
    // row, which an empty list cannot supply.
    case 1: return !calcStatGet(unit, 1, ST1_NO_ETHER) && menuEtherNumChk(unit) > 0;
    case 2: {
      s32 total = 0;
      for (s32 i = 1; i <= 34; ++i) total += dataItmBoxChk(i);
      return total > 0 && !vave;
    }
    case 3: return 1;
    case 4:
      if (cfEventGet() & EVENT_NO_BOARD) return 0;
      // A character needs a V.A.V.E. of its own and a clear INFO_NO_BOARD bit; for a V.A.V.E. that
      // bit is looked up on its partner.
      if (!vave) return !(p->INFO & INFO_NO_BOARD) && p->vave != 0;
      return p->partner && !(p->partner->INFO & INFO_NO_BOARD);
    // Position kind 6 is the one manInput uses for moving, so the row is offered only if there is
    // somewhere to go.
    case 5: return curPosProcInit(unit, 6) > 0;
    case 6: return calcDblActChk(unit) != 0;
    default: return 0;
  }
}

s32 menuEtherNumChk(const sObjWork *unit) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  s32 n = 0;
  for (s32 i = 0; p && i < MENU_ETH_ROWS; ++i)
    if (p->ether[i] > 0) ++n;
  return n;
}

void menuOpenEth(sObjWork *unit) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  s32 n = 0;
  for (s32 i = 0; p && i < MENU_ETH_ROWS; ++i) {
    const s32 id = p->ether[i];
    // Empty slots are skipped, so a row's index is not its slot's; the id array is what leads back
    // to the ether.
    if (id <= 0) continue;
    const u8 *e = dataEthGet(id);
    s16 tech = 0;
    // The technique number is at offset 6 of the ether record and gives the EP cost shown in the
    // row.
    if (e) memcpy(&tech, e + 6, 2);
    add_row(ms.ethBw, n, MENU_ETH_ROWS, dataEthNameGet(id), e ? calcTakeEpGet(unit, tech) : 0, id,
            calcEthEnableChk(unit, id) != 0);
  }
  // The end mark must be in place before the window is opened on these rows.
  list_end(ms.ethBw, n);
  list_init(ms.ethWin, ms.ethBw, kEthTitle);
  eBattleWinOpen(&ms.ethWin);
  sndSysSePlay(SE_OPEN);
}

void menuCloseEth(void) {
  eBattleWinClose(&ms.ethWin);
  sndSysSePlay(SE_CLOSE);
}

s32 menuResultEth(void) { return list_result(ms.ethWin, ms.ethBw, rows_in(ms.ethBw, MENU_ETH_ROWS)); }

void menuOpenItm(sObjWork *unit) {
  s32 n = 0;
  // Rows come out in id order, one for each item held, with the count as the number shown.
  for (s32 id = 1; id <= MENU_ITM_ROWS; ++id) {
    const s32 count = dataItmBoxChk(id);
    if (count <= 0) continue;
    add_row(ms.itmBw, n, MENU_ITM_ROWS, dataItmNameGet(id), count, id, calcItmEnableChk(unit, id) != 0);
  }
  list_end(ms.itmBw, n);
  list_init(ms.itmWin, ms.itmBw, kItmTitle);
  eBattleWinOpen(&ms.itmWin);
  sndSysSePlay(SE_OPEN);
  printf("** MenuItm Open %d\n", n);
}

void menuCloseItm(void) {
  eBattleWinClose(&ms.itmWin);
  sndSysSePlay(SE_CLOSE);
}

s32 menuResultItm(void) { return list_result(ms.itmWin, ms.itmBw, rows_in(ms.itmBw, MENU_ITM_ROWS)); }

}  // extern "C"

void menu_bat_sel_for_tests(s32 *sel, s32 *count) {
  if (sel) *sel = ms.menuSel;
  if (count) *count = ms.menuSelCnt;
}

// List 0 is the ether list and any other number the items. The pointers lead into the live arrays,
// which the next opening of that list overwrites.
const sBattleWinSource *menu_list_rows_for_tests(s32 list, const s16 **ids) {
  ListRows &r = list == 0 ? ms.ethBw : ms.itmBw;
  if (ids) *ids = r.id;
  return r.row;
}
