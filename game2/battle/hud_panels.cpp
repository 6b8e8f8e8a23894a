/*
 * Runs the battle's panels, each an object whose step moves or times it and whose draw builds a
 * packet from the stored state and the unit's entry. The lasting panels are made once, kept in a
 * global and reused, while extra combo panels and stat notices are released by their own step. For
 * a sliding panel state 1 means moving and 0 at rest, closeFlag starts the close counter, and a
 * combo, icon or unit panel without a unit is idle. A panel that takes a shared row is tied to it
 * only by its y, so the row must go back before the panel is placed elsewhere, goes idle or is
 * released.
 */
#include "game2/battle/hud_panels.h"

#include <cstdio>

#include "game2/battle/batdat.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_kit.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/key_cmd.h"
#include "game2/battle/stock.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/ui/msg_widgets.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr s32 SLIDE_FRAMES = 2, LIST_X = 8, LIST_Y = 312, TGT_X = 348, TGT_Y = 314;
// The unit banner and notice 0 stand at fixed heights above y 100, where the shared rows begin, so
// they take no row and free none.
constexpr s32 BANNER_Y = 80, BANNER_START_X = -64, NOTICE0_Y = 82, NOTICE0_X = 84;
constexpr s32 GROWN = 4;
constexpr u64 BLEND_ADD_FIXED = 0x68;
const sMenuRGBA menuIconColors[2] = {{128, 128, 128, 128}, {255, 96, 96, 128}};
constexpr s32 WEP_SP_ROW_STEP = 21, MEMBER_ROW_STEP = 30;
constexpr sMenuRGBA kLabelLit = {128, 128, 128, 128}, kLabelDark = {32, 32, 32, 128};

BattleEntry *entry_of(const BattleUnit *u) { return u ? u->entry : nullptr; }

// The band under a panel: from x 0, as wide as its right end plus 10.
void band(sGrGp *gp, s32 right, s32 y, s32 k) {
  // This state stays set, and several callers draw their own piece with it straight after. The
  // texel column falls as the panel moves right, so column plus width stays k + 10 and the band's
  // right end keeps the same texels: right 100 with k 431 gives column 331 and width 110.
  menuPanelTexState(gp);
  menu_sprite(gp, 0, y + 10, right + 10, 10, k - right, 74);
}

// Start and goal share one y, which is what free_row later finds the row by. With no row left y is
// 0, and the panel still slides, along the top.
void open_row(ObjStd &m, s32 startX, s32 goalX, s32 frames) {
  const s32 y = menuPanelRowAlloc();
  hud_place(m, startX, y);
  hud_slide_to(m, goalX, y, frames);
}

void rest_row(ObjStd &m, s32 x) { hud_place(m, x, menuPanelRowAlloc()); }

void free_row(const ObjStd &m) { menuPanelRowFree(obj_y(m)); }

// A sliding panel's frame: it slides while its state is 1, and at rest
// with its close flag counts on; true once the counter passes 15.
template <class T>
bool slide_or_close(T *p) {
  // A closeCounter set to 16 ahead of time closes the panel on its first resting step with
  // closeFlag on; from 0 it takes 16 such steps.
  if (p->state == 1) {
    if (objStdMove(&p->motion)) p->state = 0;
    return false;
  }
  return p->closeFlag && ++p->closeCounter > PANEL_CLOSE_AFTER;
}

void combo_fill(ComboPanel *p, BattleUnit *u) {
  const BattleEntry *e = entry_of(u);
  p->count = e->comboCount;
  p->title = menuComboTitle(e->comboStatus);
  p->unit = u;
}

void list_show(ListPanel *p, s32 state, s32 visible) {
  if (!p) return;
  p->state = state;
  p->visible = visible;
}

}  // namespace

extern "C" {

// The row with key 0 ends the table for dataTid2WepSp, so key 0 is never found. Keys 17 and 19
// show the same label.
const WepSpLabel wepSpTbl[] = {{11, 256, 130}, {12, 256, 147}, {13, 256, 164}, {14, 256, 181}, {15, 338, 181},
                               {16, 338, 130}, {17, 338, 147}, {18, 338, 164}, {19, 338, 147}, {0, 0, 0}};

const MenuRect menuTimedTitleTable[COMBO_TITLES] = {
    {370, 86, 57, 18}, {414, 107, 52, 18}, {256, 107, 70, 18}, {329, 107, 44, 18}, {375, 107, 37, 18}};
const MenuRect menuStatRects[STAT_NOTICES] = {{146, 39, 64, 17},  {146, 56, 74, 17},  {146, 73, 64, 17},
                                              {290, 54, 93, 18},  {256, 54, 127, 18}, {256, 86, 112, 18},
                                              {429, 86, 80, 18},  {383, 0, 93, 18},   {256, 0, 128, 18},
                                              {256, 18, 128, 18}, {256, 36, 128, 18}};

PC_OVL_BSS(01) ComboPanel *menuTimedSeqPanel;
PC_OVL_BSS(01) IconListPanel *menuIconListPanel;
PC_OVL_BSS(01) TitlePanel *menuPanelCurrent;
PC_OVL_BSS(01) UnitPanel *menuUnitPanel;
PC_OVL_BSS(01) ListPanel *menuWepSpPanel, *menuTargetListPanel;

// The lowest set bit wins: mask 6 gives title 1. COMBO_TITLES stands for no title, for mask 0 as
// for a mask with only higher bits, and the panel is then drawn without one.
s32 menuComboTitle(s32 mask) {
  for (s32 i = 0; i < COMBO_TITLES; ++i)
    if (mask & 1 << i) return i;
  if (mask) PC_LOG_ONCE("battle: combo mask 0x%x has no title", (unsigned)mask);
  return COMBO_TITLES;
}

void menuComboPanelNew(void) {
  menuTimedSeqPanel = hud_obj_make<ComboPanel>(menuComboPanelStep, menuComboPanelDraw, PANEL_GOAL_X, 0);
}

ComboPanel *menuComboPanelExtraNew(void) {
  ComboPanel *p = hud_obj_make<ComboPanel>(menuComboPanelExtraStep, menuComboPanelDraw, PANEL_GOAL_X, 0);
  if (p) p->extra = 1, p->life = COMBO_EXTRA_LIFE;
  return p;
}

void menuComboPanelStart(BattleUnit *unit) {
  ComboPanel *p = menuTimedSeqPanel;
  const BattleEntry *e = entry_of(unit);
  if (!p || !e) return;
  if (e->comboCount > 1) {
    // The same unit again only changes the number, so the panel doesn't slide in anew; a different
    // unit while the panel is busy gets an extra one.
    if (p->unit == unit) {
      p->count = e->comboCount;
      return;
    }
    if (p->unit && !(p = menuComboPanelExtraNew())) return;
    combo_fill(p, unit);
    p->state = 1, p->closeFlag = 0, p->closeCounter = 0;
    open_row(p->motion, PANEL_START_X, PANEL_GOAL_X, SLIDE_FRAMES);
  } else if (p->unit == unit) {
    p->closeFlag = 1, p->closeCounter = 16;
  }
}

void menuComboPanelShow(BattleUnit *unit) {
  ComboPanel *p = menuTimedSeqPanel;
  const BattleEntry *e = entry_of(unit);
  if (!p || !e) return;
  if (e->comboCount > 1) {
    // The old row goes back before rest_row moves the panel, since the row is known only by the
    // panel's y; the panel may then get the same row again.
    if (p->unit) free_row(p->motion);
    combo_fill(p, unit);
    // closeFlag stays 0, so the panel stands until menuComboPanelArmTick, and the full counter
    // then ends it on the next step.
    p->closeCounter = 16, p->state = 0, p->closeFlag = 0;
    rest_row(p->motion, PANEL_GOAL_X);
  } else if (p->unit) {
    p->closeFlag = 1, p->closeCounter = 16;
  }
}

void menuComboPanelArmTick(void) {
  if (menuTimedSeqPanel) menuTimedSeqPanel->closeFlag = 1;
}

void menuComboPanelStep(void *obj) {
  ComboPanel *p = (ComboPanel *)obj;
  if (!p->unit || !slide_or_close(p)) return;
  free_row(p->motion);
  p->unit = nullptr, p->count = 0, p->title = 0, p->closeFlag = 0, p->closeCounter = 0;
}

void menuComboPanelExtraStep(void *obj) {
  ComboPanel *p = (ComboPanel *)obj;
  if (p->state == 1) {
    if (objStdMove(&p->motion)) p->state = 0;
    return;
  }
  if (--p->life > 0) return;
  // The row is read from p, so it goes back before p is released.
  free_row(p->motion);
  objSlotRelease(p);
}

void menuComboPanelDraw(void *obj) {
  const ComboPanel *p = (const ComboPanel *)obj;
  if (!p->unit) return;
  const s32 x = obj_x(p->motion), y = obj_y(p->motion);
  // Without a title tw is 0 and the mark and number close up to the left. With title 3, 44 wide,
  // the mark is at x + 101 and the number at x + 119.
  const s32 tw = p->title < COMBO_TITLES ? menuTimedTitleTable[p->title].w : 0;
  HudPacket k;
  band(&k.gp, x + tw + 47, y, 394);
  grOpenSpr(&k.gp);
  menuStatSprite(&k.gp, x, y, 37, 18, 468, 107);
  if (p->title < COMBO_TITLES) {
    const MenuRect &t = menuTimedTitleTable[p->title];
    menuStatSprite(&k.gp, x + 37, y, t.w, t.h, t.u, t.v);
  }
  menuStatSprite(&k.gp, x + tw + 57, y, 16, 17, 479, 0);
  grCloseSpr(&k.gp);
  menuNumDraw(&k.gp, x + tw + 75, y, p->count, 2, 3);
}

void menuIconListNew(void) {
  menuIconListPanel = hud_obj_make<IconListPanel>(menuIconListStep, menuIconListDraw, PANEL_GOAL_X, 0);
}

void menuIconListAppend(BattleUnit *unit) {
  IconListPanel *p = menuIconListPanel;
  const BattleEntry *e = entry_of(unit);
  if (!p || !e) return;
  if (e->receivedCount <= 0 || e->downState == 2 || e->downState == 3) {
    p->closeFlag = 1;
    return;
  }
  const s32 n = p->count;
  if (n < ICON_LIST_ENTRIES && n < 8) {
    const s32 slot = n < 4 ? n : 4 + n % 4;
    // The item read is the one at the panel's own count, so one call adds one icon, in the order
    // received. Bit 7 keeps the break mark and picks the tint; the low seven bits keep the kind,
    // so kind 4 with a mark is 0x84.
    p->kind[slot] = (u8)((e->receivedKind[n] & 0x7F) | (e->breakMark[n] ? 0x80 : 0));
    p->growth[slot] = 0;
    p->count = n + 1;
  }
  // Only an idle panel takes a row and slides in; otherwise the icon joins the row already on
  // screen.
  if (!p->unit) {
    p->unit = unit, p->state = 1, p->closeFlag = 0;
    open_row(p->motion, PANEL_START_X, PANEL_GOAL_X, SLIDE_FRAMES);
  }
}

void menuIconListShow(BattleUnit *unit) {
  IconListPanel *p = menuIconListPanel;
  const BattleEntry *e = entry_of(unit);
  if (!p || !e) return;
  if (e->receivedCount <= 0 || e->downState != 0) {
    p->closeFlag = 1, p->closeCounter = 16;
    return;
  }
  if (p->unit) free_row(p->motion);
  const s32 n = e->receivedCount < ICON_LIST_ENTRIES ? e->receivedCount : ICON_LIST_ENTRIES;
  for (s32 i = 0; i < ICON_LIST_ENTRIES; ++i) {
    // Kinds past n are set to 0 because menuIconListDraw stops at the first 0; growth is full at
    // once, so these icons don't shrink into place.
    p->kind[i] = i < n ? (u8)((e->receivedKind[i] & 0x7F) | (e->breakMark[i] ? 0x80 : 0)) : 0;
    p->growth[i] = GROWN;
  }
  p->unit = unit, p->count = n, p->closeFlag = 0, p->closeCounter = 16, p->state = 0;
  rest_row(p->motion, PANEL_GOAL_X);
}

void menuIconListClose(void) {
  if (menuIconListPanel) menuIconListPanel->closeFlag = 1;
}

void menuIconListStep(void *obj) {
  IconListPanel *p = (IconListPanel *)obj;
  if (!p->unit) return;
  if (slide_or_close(p)) {
    free_row(p->motion);
    p->unit = nullptr, p->count = 0, p->closeFlag = 0, p->closeCounter = 0;
    for (s32 i = 0; i < ICON_LIST_ENTRIES; ++i) p->kind[i] = p->growth[i] = 0;
    return;
  }
  // Growth goes on during the slide as well, one a step, so an icon reaches its final size four
  // steps after it is added.
  for (s32 i = 0; i < p->count; ++i)
    if (p->growth[i] < GROWN) ++p->growth[i];
}

void menuIconEntryDraw(sGrGp *gp, s32 x, s32 y, u8 entry, u8 growth) {
  const s32 kind = entry & 0x7F;
  const s32 u = kind == 1 ? 442 : kind == 2 ? 466 : kind == 4 ? 490 : 0;
  if (!u) return;
  // A new icon is large and shrinks to 24 x 18 about its centre: growth 0 gives d 48 and 72 x 66,
  // growth 1 gives 36 and 60 x 54, growth 4 gives 0.
  const s32 g = growth, d = (g > GROWN ? g - GROWN : GROWN - g) * 12;
  menuSprite2RGB(gp, x - d / 2, y - d / 2, 24 + d, 18 + d, u, 36, u + 21, 54, menuIconColors[entry >> 7]);
}

void menuIconListDraw(void *obj) {
  const IconListPanel *p = (const IconListPanel *)obj;
  if (!p->unit) return;
  const s32 x = obj_x(p->motion), y = obj_y(p->motion);
  HudPacket k;
  band(&k.gp, x + 56, y, 375);
  grOpenSpr(&k.gp);
  menuStatSprite(&k.gp, x, y, 56, 18, 384, 36);
  // Icons are placed from the goal x, not the current one, so they stand still while the label
  // slides in; kind 0 ends the row.
  for (s32 i = 0; i < ICON_LIST_ENTRIES && p->kind[i]; ++i)
    menuIconEntryDraw(&k.gp, 72 + (s32)p->motion.goal[0] + 24 * i, y, p->kind[i], p->growth[i]);
  grCloseSpr(&k.gp);
}

void menuPanelCreate(void) {
  menuPanelCurrent = hud_obj_make<TitlePanel>(menuPanelStep, menuPanelDraw, PANEL_GOAL_X, 0);
}

// Each call takes a new row, so a shown panel has to be hidden before it is shown again.
void menuPanelShow(void) {
  TitlePanel *p = menuPanelCurrent;
  if (!p) return;
  p->visible = 1, p->state = 1;
  open_row(p->motion, PANEL_START_X, PANEL_GOAL_X, SLIDE_FRAMES);
}

void menuPanelHide(void) {
  TitlePanel *p = menuPanelCurrent;
  // The visible test keeps a second hide from freeing the row again, when another panel may have
  // it by then.
  if (!p || !p->visible) return;
  p->visible = 0;
  free_row(p->motion);
}

void menuPanelStep(void *obj) {
  TitlePanel *p = (TitlePanel *)obj;
  if (p->state == 1 && objStdMove(&p->motion)) p->state = 0;
}

void menuPanelDraw(void *obj) {
  const TitlePanel *p = (const TitlePanel *)obj;
  if (!p->visible) return;
  const s32 x = obj_x(p->motion), y = obj_y(p->motion);
  HudPacket k;
  band(&k.gp, x + 128, y, 303);
  menu_sprite(&k.gp, x, y, 128, 20, 384, 54);
}

StatPanel *menuStatPanelNew(s32 index) {
  if (index < 0 || index >= STAT_NOTICES) {
    PC_LOG_ONCE("battle: result notice %d is not in the table", (int)index);
    return nullptr;
  }
  StatPanel *p = hud_obj_make<StatPanel>(menuStatPanelStep, menuStatPanelDraw, 0, 0);
  if (!p) return nullptr;
  const s32 start = -menuStatRects[index].w;
  if (index == 0) {
    hud_place(p->motion, start, NOTICE0_Y);
    hud_slide_to(p->motion, NOTICE0_X, NOTICE0_Y, 1);
  } else {
    open_row(p->motion, start, PANEL_GOAL_X, SLIDE_FRAMES);
  }
  p->index = index, p->state = 1, p->life = STAT_PANEL_LIFE, p->number = actStepCounterValue();
  return p;
}

void menuStatPanelOpen(s32 kind) {
  if (kind == 1) menuStatPanelNew(8);
  else if (kind == 2) menuStatPanelNew(10);
  else if (kind == 3) menuStatPanelNew(9);
}

void menuStatPanelStep(void *obj) {
  StatPanel *p = (StatPanel *)obj;
  if (p->state == 1) {
    if (objStdMove(&p->motion)) p->state = 0;
    return;
  }
  if (--p->life > 0) return;
  if (p->index != 0) free_row(p->motion);
  objSlotRelease(p);
}

void menuStatPanelDraw(void *obj) {
  const StatPanel *p = (const StatPanel *)obj;
  const MenuRect &r = menuStatRects[p->index];
  const s32 x = obj_x(p->motion), y = obj_y(p->motion);
  HudPacket k;
  if (p->index != 0) band(&k.gp, x + r.w, y, 431);
  // band leaves the panel palette set, so the notice's own state has to come after it.
  if (p->index <= 2) menuUnitSlotTexState(&k.gp);
  else menuPanelTexState(&k.gp);
  menu_sprite(&k.gp, x, y, r.w, r.h, r.u, r.v);
  if (p->index == 7) {
    menu_sprite(&k.gp, x + r.w, y, 16, 17, 479, 0);
    menuNumDraw(&k.gp, x + r.w + 18, y, p->number, 2, 3);
  }
}

void menuUnitPanelNew(void) {
  menuUnitPanel = hud_obj_make<UnitPanel>(menuUnitPanelStep, menuUnitPanelDraw, PANEL_GOAL_X, BANNER_Y);
}

void menuUnitPanelOpen(BattleUnit *unit, s32 kind) {
  UnitPanel *p = menuUnitPanel;
  ActStepCounter *c = actStepCounterGet();
  // Tested ahead of the banner's own checks, so the notice comes even when the banner is already
  // up; moving the flag to 2 keeps it from coming again until something sets 1.
  if (kind == 1 && c && c->apFlag == 1) {
    menuStatPanelNew(0);
    c->apFlag = 2;
  }
  // An unchanged kind leaves the banner where it is; closing sets kind back to 0 so that the same
  // kind can slide in again.
  if (!p || kind == p->kind) return;
  p->unit = unit, p->state = 1, p->kind = kind, p->closeFlag = 0, p->closeCounter = 0;
  hud_place(p->motion, BANNER_START_X, BANNER_Y);
  hud_slide_to(p->motion, PANEL_GOAL_X, BANNER_Y, SLIDE_FRAMES);
}

void menuUnitPanelBind(BattleUnit *unit) {
  UnitPanel *p = menuUnitPanel;
  const BattleEntry *e = entry_of(unit);
  if (!p || !e) return;
  p->unit = unit, p->state = 0, p->kind = e->downState, p->closeCounter = 16, p->closeFlag = 0;
  hud_place(p->motion, PANEL_GOAL_X, BANNER_Y);
}

void menuUnitPanelArmTimer(void) {
  if (menuUnitPanel) menuUnitPanel->closeFlag = 1;
}

void menuUnitPanelStep(void *obj) {
  UnitPanel *p = (UnitPanel *)obj;
  if (p->unit && slide_or_close(p)) p->unit = nullptr, p->kind = 0, p->closeFlag = 0, p->closeCounter = 0;
}

void menuUnitPanelDraw(void *obj) {
  const UnitPanel *p = (const UnitPanel *)obj;
  const BattleEntry *e = entry_of(p->unit);
  if (!e) return;
  static const s32 width[4] = {0, 62, 56, 34}, texelY[4] = {0, 0, 36, 18};
  // The picture follows the entry's present downState, not the kind stored at opening, so the
  // banner vanishes as soon as the state leaves 1-3.
  const s32 s = e->downState;
  if (s < 1 || s > 3) return;
  const s32 x = obj_x(p->motion), y = obj_y(p->motion);
  HudPacket k;
  band(&k.gp, x + width[s], y, 431);
  menu_sprite(&k.gp, x, y, width[s], 18, 256, texelY[s]);
}

void menuWepSpPanelNew(void) {
  menuWepSpPanel = hud_obj_make<ListPanel>(menuWepSpPanelStep, menuWepSpPanelDraw, LIST_X, LIST_Y);
}
void menuTargetListNew(void) {
  menuTargetListPanel = hud_obj_make<ListPanel>(menuTargetListStep, menuTargetListDraw, LIST_X, LIST_Y);
}
void menuWepSpPanelShow(void) { list_show(menuWepSpPanel, 1, 1); }
void menuWepSpPanelHide(void) { list_show(menuWepSpPanel, 2, 0); }
void menuTargetListShow(void) { list_show(menuTargetListPanel, 1, 1); }
void menuTargetListHide(void) { list_show(menuTargetListPanel, 2, 0); }
void menuWepSpPanelStep(void *obj) { ((ListPanel *)obj)->state = 0; }
void menuTargetListStep(void *obj) { ((ListPanel *)obj)->state = 0; }
const WepSpLabel *dataTid2WepSp(s32 key) {
  for (const WepSpLabel *r = wepSpTbl; r->key; ++r)
    if (r->key == key) return r;
  return nullptr;
}

void menuWepSpPanelDraw(void *obj) {
  const ListPanel *p = (const ListPanel *)obj;
  BattleUnit *u = tgtSelectState.choosing;
  if (!p->visible || !u || !u->entry) return;
  const s32 x = obj_x(p->motion), y = obj_y(p->motion);
  {
    // k ends with this block, before menuRollPercentDraw uploads the picture and makes a packet of
    // its own.
    HudPacket k;
    sGrGp *gp = &k.gp;
    menuStepIconTexState(gp);
    grOpenSpr(gp);
    // Left is greater than right, so the texels run backwards: the mirror image of the piece drawn
    // at x 82.
    menuSprite2(gp, 0, y - 10, 16, 10, 503, 214, 488, 223);
    menuStatSprite(gp, 82, y - 10, 16, 10, 488, 214);
    grCloseSpr(gp);
    menuRowCursorTexState(gp);
    const s32 *row = dataSlotRowGet(u, menuWepSpPanelCursorGet() / 16);
    grOpenSpr(gp);
    for (s32 i = 0; i < PANEL_ROWS && row[i]; ++i) {
      const s32 ry = y + WEP_SP_ROW_STEP * i;
      menuStatSprite(gp, 0, ry + 10, 100, 8, 256, 214);
      if (const WepSpLabel *l = dataTid2WepSp(row[i]))
        menuStatSpriteRGB(gp, x, ry, 82, 17, l->u, l->v, dataSlotKeyTest(u, row[i]) ? kLabelLit : kLabelDark);
    }
    grCloseSpr(gp);
    menuPulseAlphaSet(gp);
    grOpenSpr(gp);
    menuStatSprite(gp, 0, y + WEP_SP_ROW_STEP * (menuWepSpPanelCursorGet() % 16), 123, 15, 256, 198);
    grCloseSpr(gp);
  }
  const s32 key = u->entry->key;
  if (key >= 11 && key <= 15) menuRollPercentDraw(u);
}

void menuRollPercentDraw(const BattleUnit *u) {
  menuTexFlush();
  HudPacket k;
  menuUnitSlotTexState(&k.gp);
  menu_sprite(&k.gp, 376, 340, 18, 12, 194, 106);
  menuNumDraw(&k.gp, 430, 340, u && u->entry ? u->entry->percent : 0, 3, 2);
}

void menuTargetListDraw(void *obj) {
  const ListPanel *p = (const ListPanel *)obj;
  BattleUnit *u = tgtSelectState.choosing;
  if (!p->visible || !u || !u->entry) return;
  s16 keys[16] = {};
  const s32 n = key_cmd_exchangeable(u, keys);
  const s32 x = obj_x(p->motion), y = obj_y(p->motion);
  const bool mech = u->entry->key >= 11 && u->entry->key <= 15;
  HudPacket k;
  sGrGp *gp = &k.gp;
  for (s32 i = 0; i < n && i < 16; ++i) {
    const s32 ry = y + MEMBER_ROW_STEP * i;
    // The battle entry is tried first, then the slot; with neither, the row shows the face and
    // captions without numbers.
    BattleEntry *e = battleEntryFindByKey(keys[i]);
    if (!e) e = battleSlotGet(keys[i]);
    menuKeyDraw(gp, x, ry, keys[i], 1);
    menuUnitSlotTexState(gp);
    grOpenSpr(gp);
    menuStatSprite(gp, x + 32, ry, 18, 16, 107, 0);
    menuStatSprite(gp, x + 112, ry, 18, 16, 125, 0);
    grCloseSpr(gp);
    if (!e) continue;
    // The division drops the remainder: with 1003 maximum HP, 250 counts as low and 251 doesn't.
    const bool low = e->hp <= e->record.maxHp / 4;
    menuNumPut(gp, x + 52, ry, e->hp, mech ? 5 : 4, 2, low ? 1 : 0);
    menuNumPut(gp, x + 132, ry, e->ep, 2, 2, 0);
  }
  if (n <= 0) return;
  menuRowCursorTexState(gp);
  menuPulseAlphaSet(gp);
  grOpenSpr(gp);
  menuSprite2(gp, x - 2, y + MEMBER_ROW_STEP * menuTargetListCursorGet() - 2, 160, 32, 256, 198, 378, 212);
  grCloseSpr(gp);
}

void menuTgtStatusNew(void) {
  TgtStatusPanel *p = hud_obj_make<TgtStatusPanel>(menuTgtStatusStep, menuTgtStatusDraw, TGT_X, TGT_Y);
  // Held as a pointer to head and cast back in show and hide, so head must stay the first member
  // of TgtStatusPanel.
  menuTgtStatusPanel = p ? &p->head : nullptr;
}
void menuTgtStatusShow(void) {
  if (menuTgtStatusPanel) ((TgtStatusPanel *)menuTgtStatusPanel)->visible = 1;
}
void menuTgtStatusHide(void) {
  if (menuTgtStatusPanel) ((TgtStatusPanel *)menuTgtStatusPanel)->visible = 0;
}
void menuTgtStatusStep(void *) {}

void menuTgtStatusDraw(void *obj) {
  const TgtStatusPanel *p = (const TgtStatusPanel *)obj;
  const BattleUnit *u = tgtUnitGet();
  const BattleEntry *e = entry_of(u);
  if (!p->visible || !e || (u->flags & UNIT_OUT)) return;
  const s32 x = obj_x(p->motion), y = obj_y(p->motion);
  if (const char *name = batUnitNameGet(e->key)) {
    char text[160];
    snprintf(text, sizeof text, "$han1;$prop1;$zoom15,10;$colc0c0c0;$bg3;%s", name);
    fontPrintFront(x, y, text);
  }
  HudPacket k;
  sGrGp *gp = &k.gp;
  menuHighlightTexState(gp);
  hud_blend(gp, BLEND_ADD_FIXED, 0x40);
  grOpenSpr(gp);
  menuSprite2(gp, x - 2, y - 2, 160, 54, 200, 120, 255, 174);
  grCloseSpr(gp);
  menuUnitSlotTexState(gp);
  grOpenSpr(gp);
  menuStatSprite(gp, x, y + 14, 24, 12, 146, 92);
  // From this limit on, five copies of one cell take the place of the five digits and the number
  // stays hidden.
  if (e->hp >= TGT_HP_DASHES_FROM)
    for (s32 i = 0; i < 5; ++i) menuStatSprite(gp, x + 54 + 10 * i, y + 12, 10, 14, 130, 50);
  grCloseSpr(gp);
  if (e->hp < TGT_HP_DASHES_FROM) menuNumDraw(gp, x + 54, y + 12, e->hp, 5, 2);
  // menuNumDraw may have changed the texture state, so it is set again.
  menuUnitSlotTexState(gp);
  grOpenSpr(gp);
  menuStatSprite(gp, x, y + 26, 24, 12, 576, 156);
  if (e->status[0]) menuStatSprite(gp, x + 54, y + 26, 13, 12, 576, 169);
  if (e->status[1]) menuStatSprite(gp, x + 68, y + 26, 13, 12, 591, 169);
  if (e->status[2] || e->status[3]) menuStatSprite(gp, x + 82, y + 26, 13, 12, 606, 169);
  const bool percent = e->record.flags >> 8 & 0x08;  // byte 29, bit 3
  if (percent) menuStatSprite(gp, x, y + 38, 18, 12, 194, 106);
  else menuStatSprite(gp, x, y + 38, 46, 12, 146, 106);
  grCloseSpr(gp);
  // A percentage takes the place of the break sequence. The sequence itself shows only when skill
  // check 16 passes and the enemy's bit is set; otherwise a single cell says there is one, and an
  // empty sequence shows nothing.
  if (percent) {
    menuNumDraw(gp, x + 54, y + 38, e->percent, 3, 2);
  } else if (calcSkillEquChkAll(16) && brokenEnemyBitGet(e->key)) {
    menuUnitStatusIconsDraw(u, gp, x + 54, y + 38);
  } else if (e->record.breakSequence[0]) {
    menuUnitSlotTexState(gp);
    menu_sprite(gp, x + 54, y + 38, 10, 14, 130, 50);
  }
}

}  // extern "C"
