// The status windows, damage numbers, acting-unit marker, name plates and
// the key guide. Status icon lookups stay inside their group's table.
#include "game1/battle/presentation/hud_stat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/calc.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/presentation/hud_kit.h"
#include "game1/battle/unit.h"
#include "game1/effect/sef_point.h"
#include "game1/engine/font.h"
#include "game1/menu/battle_win.h"
#include "game1/world/battle_data.h"
#include "game1/world/field_log.h"
#include "platform/console/buttons.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

namespace {

// Both values lie just outside what shows() accepts, so the pair means "no icon". It also works as
// a starting point: next_icon() halves 0x8000 to 0x4000, finds nothing in group 7 and wraps round
// to the top bit of group 0.
constexpr s32 NO_GROUP = 7;
constexpr s32 NO_BIT = 0x8000;
constexpr s32 ICON_FRAMES = 30;
constexpr s32 CMD_WAIT = 1, CMD_MOVE = 2;

// In these tables u and v are the top left texel of a 22 x 24 icon, and a zero mask ends the rows.
// Several bits may share one icon, as 0x400 down to 0x40 do here. A bit with no row, such as
// 0x4000 in this group, is never picked for display.
const sStatIconRow statBA[] = {{0x2000, 0, 0},  {0x1000, 22, 0}, {0x800, 44, 0}, {0x400, 66, 0}, {0x200, 66, 0},
                               {0x100, 66, 0},  {0x80, 66, 0},   {0x40, 66, 0},  {0x20, 88, 0},  {0x10, 88, 0},
                               {0x8, 88, 0},    {0x4, 0, 24},    {0x2, 0, 24},   {0x1, 0, 24},   {0, 0, 0}};
const sStatIconRow statMA[] = {{0x4000, 22, 24}, {0x2000, 44, 24}, {0x1000, 0, 24}, {0x800, 66, 0}, {0x400, 66, 24},
                               {0x80, 88, 0},    {0x40, 88, 0},    {0x20, 44, 0},   {0x10, 88, 0},  {0x8, 88, 0},
                               {0x4, 0, 24},     {0, 0, 0}};
const sStatIconRow statBB[] = {{0x4000, 88, 48}, {0x2000, 0, 48}, {0x1000, 22, 48}, {0x800, 22, 48},
                               {0x400, 22, 48},  {0x200, 22, 48}, {0x100, 44, 48},  {0x80, 44, 48},
                               {0x40, 22, 48},   {0x20, 22, 48},  {0x10, 66, 48},   {0x1, 88, 48},
                               {0, 0, 0}};
const sStatIconRow statMB[] = {{0x800, 110, 48}, {0x400, 0, 72}, {0x80, 22, 72}, {0x40, 44, 72}, {0x20, 22, 48},
                               {0x10, 22, 48},   {0x8, 66, 72},  {0x4, 88, 72},  {0, 0, 0}};
const sStatIconRow statAA1[] = {{0x2000, 0, 0}, {0x1000, 66, 0}, {0x800, 22, 0}, {0x400, 66, 0}, {0x200, 66, 0},
                                {0x100, 66, 0}, {0x80, 88, 0},   {0x40, 88, 24}, {0x20, 88, 0},  {0x10, 88, 0},
                                {0x4, 0, 24},   {0x2, 0, 24},    {0x1, 0, 24},   {0, 0, 0}};
const sStatIconRow statAA2[] = {{0x4000, 110, 24}, {0x2000, 44, 24}, {0x1000, 22, 24}, {0, 0, 0}};
const sStatIconRow statAB[] = {{0x4000, 44, 48}, {0x2000, 44, 48}, {0x1000, 66, 48}, {0x800, 110, 72}, {0, 0, 0}};

// The bounce of a damage number, by frames gone.
const s8 kDmgBounce[DMG_NUM_FRAMES + 1] = {0, 8, 14, 8, 0, -8, -14, -3, 0, 3, 6, 5, 0, -3, -5, -3,
                                           0, 3, 4,  2, 0, -1, 0,   0,  0, 0, 0, 0, 0, 0,  0};

// The key guide's line is said once a turn, when the guide first shows.
struct GuideTold {
  // The starting frame of -2 makes the gap test in menuKeyGuideObjDraw() pass even at frame 0,
  // since 0 - (-2) is more than 1.
  const sObjWork *unit = nullptr;
  s32 frame = -2;
} guide_told;

sObjWork *work_of(sTask *t) { return t ? obj_task(t)->work : nullptr; }
// The pointer was stored in a 32-bit work word, so it comes back whole only for objects whose
// address fits in 32 bits.
sObjWork *unit_in(const sObjWork *o, s32 word) { return (sObjWork *)(uintptr_t)o->work[word]; }

// The work3 words hold the bit pattern of a float. Copying the bytes, here and in set_shown(),
// keeps the fraction that a plain integer conversion would drop.
f32 shown(const sObjWork *w, s32 i) {
  f32 f;
  memcpy(&f, &w->work3[i], 4);
  return f;
}
void set_shown(sObjWork *w, s32 i, f32 f) { memcpy(&w->work3[i], &f, 4); }
enum { SHOWN_AP, SHOWN_HP, SHOWN_EP, SHOWN_BP };

// Moves 1/k of the remaining way per call: from 100 to 60 with k = 8 gives 95, then 90.625. Within
// half a unit it lands exactly on the target. Without that step the value would only creep closer,
// and the cast to an integer when drawing could leave a rising number one short.
f32 ease(f32 now, f32 to, f32 k) {
  const f32 d = to - now;
  return std::fabs(d) < 0.5f ? to : now + d / k;
}

bool has(const sObjWork *u, s32 group, s32 bit) { return calcStatGetNorm(u, group, bit) != 0; }
bool shows(const sObjWork *u, s32 group, s32 bit) {
  // The range tests come first, so the "none" pair never reaches calcStatGetNorm(). The icon test
  // last drops statuses the unit has but the tables can't draw.
  return group >= 0 && group < NO_GROUP && bit > 0 && bit < NO_BIT && has(u, group, bit) &&
         menuStatIconChk(group, bit) >= 0;
}

// The next status with an icon after (g, b): 1 when one was found.
bool next_icon(const sObjWork *u, s32 g, s32 b, s32 *og, s32 *ob) {
  // Starts one bit below the current one and runs down, then takes the following groups from
  // 0x4000, wrapping after 7. From group 2, bit 0x1000, the first bit tried is 0x800 of group 2,
  // then all of group 3.
  for (s32 k = 0; k < 8; ++k) {
    const s32 group = (g + k) % 8;
    for (s32 bit = k == 0 ? b / 2 : 0x4000; bit > 0; bit >>= 1)
      if (shows(u, group, bit)) return *og = group, *ob = bit, true;
  }
  // The first loop skipped the current bit and those above it. This pass covers them, so a unit
  // with a single status finds the same icon again instead of losing it.
  for (s32 bit = 0x4000; bit > 0; bit >>= 1)
    if (shows(u, g, bit)) return *og = g, *ob = bit, true;
  return false;
}

void step_icon(sObjWork *w, const sObjWork *u) {
  bool any = false;
  for (s32 g = 0; g < NO_GROUP && !any; ++g) any = has(u, g, 0x7FFF);
  // With no status left the icon goes at once, without waiting for the countdown. The count itself
  // is kept, so a status that arrives soon after first waits out what remains of it.
  if (!any) {
    w->work[STAT_W_GROUP] = NO_GROUP;
    w->work[STAT_W_BIT] = NO_BIT;
    return;
  }
  // The countdown expires on its 30th frame (at once the first time).
  const s32 left = (s32)w->work[STAT_W_COUNT] - 1;
  w->work[STAT_W_COUNT] = (u32)left;
  if (left > 0) return;
  w->work[STAT_W_COUNT] = ICON_FRAMES;
  s32 g = (s32)w->work[STAT_W_GROUP], b = (s32)w->work[STAT_W_BIT];
  // If the shown status has ended, the search restarts from group 0 instead of going on from the
  // old place. While the unit has some other status, an ended one stays on screen until the
  // countdown gets here.
  if (!shows(u, g, b)) g = NO_GROUP, b = NO_BIT;
  s32 ng, nb;
  if (next_icon(u, g, b, &ng, &nb)) w->work[STAT_W_GROUP] = (u32)ng, w->work[STAT_W_BIT] = (u32)nb;
  else w->work[STAT_W_GROUP] = NO_GROUP, w->work[STAT_W_BIT] = NO_BIT;
}

// The key guide's rows: {button, command} guides and entered buttons.
struct KeyGuide {
  // Pairs are read up to the first button 0, four at most. Command 0 is captioned "End" and
  // command 28 "Menu"; the others are looked up as techniques.
  s8 guide[4][2];
  s8 entered[2];
};
// A row whose first button is 0 draws neither entered buttons nor guides.
constexpr KeyGuide G_NONE = {{{0, 0}}, {0, 0}};
// Indexed by the manager's state, 0 to 12, for units with UNIT_INFO_VAVE. Row 1 draws the greyed
// square (5) as already entered, then offers square for command 3, triangle for 4, circle for 11
// and cross for "End".
const KeyGuide keyGuideTblVave[13] = {
    {{{1, 1}, {2, 2}, {4, 7}, {3, 28}}, {0, 0}}, {{{1, 3}, {2, 4}, {4, 11}, {3, 0}}, {5, 0}},
    {{{1, 6}, {2, 5}, {4, 12}, {3, 0}}, {6, 0}}, {{{3, 0}}, {5, 5}},
    {{{3, 0}}, {5, 6}},                          {{{3, 0}}, {6, 6}},
    {{{3, 0}}, {6, 5}},                          {{{1, 8}, {2, 9}, {4, 10}, {3, 0}}, {8, 0}},
    {{{3, 0}}, {8, 5}},                          {{{3, 0}}, {8, 6}},
    {{{3, 0}}, {8, 8}},                          {{{3, 0}}, {5, 8}},
    {{{3, 0}}, {6, 8}},
};
// The same states for units without UNIT_INFO_VAVE. Both tables need 13 rows because the state
// indexes either one directly; states 7 to 10 show nothing here.
const KeyGuide keyGuideTblChr[13] = {
    {{{1, 1}, {2, 2}, {4, 7}, {3, 28}}, {0, 0}}, {{{1, 3}, {2, 4}, {4, 11}, {3, 0}}, {5, 0}},
    {{{1, 6}, {2, 5}, {4, 12}, {3, 0}}, {6, 0}}, {{{4, 13}, {3, 0}}, {5, 5}},
    {{{4, 14}, {3, 0}}, {5, 6}},                 {{{4, 15}, {3, 0}}, {6, 6}},
    {{{4, 16}, {3, 0}}, {6, 5}},                 G_NONE,
    G_NONE,                                      G_NONE,
    G_NONE,                                      {{{4, 17}, {3, 0}}, {5, 8}},
    {{{4, 18}, {3, 0}}, {6, 8}},
};

// Leaves the font environment set, so a caller that goes on drawing HUD sprites must set the
// status environment again. A character is 10 pixels wide, so the text starts 5 pixels per
// character left of the centre: "Menu" starts 20 pixels before it.
void caption(sGrGp *gp, s32 x, s32 y, s32 w, s32 colour, const char *text, s32 centre) {
  menuStatEnvMake(gp);
  menuGuideFrameDisp(gp, x, y, w, colour);
  menuFontEnvMake(gp);
  menuFontPut(gp, centre - 5 * (s32)strlen(text), y + 3, text);
}

// The id range picks the name table. For 732 to 871 the name comes from the weapon in the slot the
// command uses, not from the id. The result is never null, because it is passed straight to a
// "%s".
const char *tech_name(sObjWork *unit, s32 command, s32 tech) {
  const char *const *row = nullptr;
  if (tech >= 1 && tech <= 44) row = dataNrmNameGet(tech);
  else if (tech >= 45 && tech <= 98) row = dataSpcNameGet(tech);
  else if (tech >= 732 && tech <= 871) {
    const UnitPara *p = unit_para(unit);
    const s32 slot = keyCmd2wno(unit, command);
    if (p && slot >= 0 && slot < 3 && p->weapon[slot] > 0) row = dataWepNameGet(p->weapon[slot]);
  }
  return row && row[0] ? row[0] : "";
}

}  // namespace

extern "C" {

// The null for group 7 makes menuStatIconChk() return -1 for the "none" pair, so the drawing code
// needs no separate test for it.
const sStatIconRow *const statTbl[8] = {statBA, statMA, statBB, statMB, statAA1, statAA2, statAB, nullptr};
const s16 dmgMsgUVTbl[5][4] = {{132, 209, 43, 14}, {132, 223, 43, 14}, {132, 237, 43, 14}, {175, 223, 31, 14},
                               {175, 209, 31, 14}};

s32 menuStatIconChk(s32 group, s32 bits) {
  if (group < 0 || group > 7 || !statTbl[group] || !bits) return -1;
  for (s32 i = 0; statTbl[group][i].mask; ++i)
    if (statTbl[group][i].mask & bits) return i;
  return -1;
}

void menuStatIconPut(sGrGp *gp, s32 x, s32 y, s32 group, s32 bits) {
  const s32 i = menuStatIconChk(group, bits);
  if (i < 0) return;
  const sStatIconRow &r = statTbl[group][i];
  menuStatSprite2(gp, x + 144, y + 50, 22, 24, r.u, r.v, r.u + 22, r.v + 24);
}

// The window starts above the screen, at z = -88, and its commands slide it down to 16; z serves
// as the screen's y. HP and EP start at their real values, while AP and BP start at 0 and are seen
// to fill up.
sTask *menuStatObjCreate(sObjWork *unit, s32 x) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  sTask *t = p ? objEntry2(menuStatObj, menuStatObjDraw) : nullptr;
  sObjWork *w = work_of(t);
  if (!w) return nullptr;
  objStdInit(w);
  w->pos = {(f32)x, 0.0f, -88.0f, 1.0f};
  w->work[STAT_W_UNIT] = (u32)(uintptr_t)unit;
  w->work[STAT_W_GROUP] = NO_GROUP;
  w->work[STAT_W_BIT] = NO_BIT;
  w->work[STAT_W_COUNT] = 0;
  set_shown(w, SHOWN_AP, 0.0f);
  set_shown(w, SHOWN_HP, p->HP);
  set_shown(w, SHOWN_EP, p->EP);
  set_shown(w, SHOWN_BP, 0.0f);
  // The count is tested after being lowered, so 10 holds the window for 11 calls before the move
  // comes up.
  if (s32 *c = objCmdPush(w)) c[0] = CMD_WAIT, c[1] = 10, c[2] = c[3] = c[4] = 0;
  if (s32 *c = objCmdPush(w)) c[0] = CMD_MOVE, c[1] = x, c[2] = 16, c[3] = c[4] = 0;
  return t;
}

s32 menuStatObj(sTask *task) {
  sObjWork *w = work_of(task);
  const sObjWork *u = w ? unit_in(w, STAT_W_UNIT) : nullptr;
  const UnitPara *p = u ? unit_para(u) : nullptr;
  if (!p) return 0;
  // Only the front command is worked on in a call, so the move begins on the call after the wait
  // ends. With no command left the window stays where it is.
  if (s32 *c = objCmdPtrGet(w)) {
    if (c[0] == CMD_WAIT) {
      if (--c[1] < 0) objCmdNext(w);
    } else if (c[0] == CMD_MOVE) {
      w->target = {(f32)c[1], 0.0f, (f32)c[2], 1.0f};
      objHatoVec(w, 8);
      if (objStdMove(w)) objCmdNext(w);
    }
  }
  // AP closes a quarter of the gap per call and the others an eighth, so the AP bar settles
  // sooner.
  set_shown(w, SHOWN_AP, ease(shown(w, SHOWN_AP), p->AP, 4.0f));
  set_shown(w, SHOWN_HP, ease(shown(w, SHOWN_HP), p->HP, 8.0f));
  set_shown(w, SHOWN_EP, ease(shown(w, SHOWN_EP), p->EP, 8.0f));
  set_shown(w, SHOWN_BP, ease(shown(w, SHOWN_BP), p->BP, 8.0f));
  step_icon(w, u);
  return 0;
}

void menuPlStatPut(sGrGp *gp, sObjWork *w) {
  sObjWork *u = unit_in(w, STAT_W_UNIT);
  const UnitPara *p = u ? unit_para(u) : nullptr;
  if (!p) return;
  const s32 x = (s32)w->pos.x, y = (s32)w->pos.z;
  menuFaceEnvMake(gp);
  if (u == actUnitGet()) {
    const s32 t = frameCntGet();
    // A triangle wave of 128 frames: the strength climbs from 10 at t = 0 to 136 at t = 63, is 137
    // at t = 64 and falls to 11 at t = 127. It goes in the upper half of the ALPHA register.
    const s32 ramp = (2 * t) & 0xFF;
    const u64 fix = 10 + (t & 0x40 ? 255 - ramp : ramp);
    grGsRegSet(gp, GS_REG_ALPHA_1, 0x68 | fix << 32);
    grOpenSpr(gp);
    menuStatSprite2(gp, x + 4, y - 12, 160, 88, 200, 160, 255, 240);
    grCloseSpr(gp);
    // Without this the portrait drawn next would be blended with the pulsing value as well.
    grGsRegSet(gp, GS_REG_ALPHA_1, 0);
  }
  const s32 i = menuStatChrIdGet(u);
  // The portraits are 40 x 80 texels, six to a row. Id 8 is column 2 of row 1, so its corner is
  // (80, 80).
  const s32 fu = i % 6 * 40, fv = i / 6 * 80;
  grOpenSpr(gp);
  menuStatSprite2(gp, x + 8, y - 8, 40, 80, fu, fv, fu + 40, fv + 80);
  grCloseSpr(gp);

  menuStatEnvMake(gp);
  grOpenSpr(gp);
  static const s32 kRows[4] = {0, 16, 34, 50};  // HP, EP, AP, BC
  for (s32 k = 0; k < 4; ++k) menuStatSprite(gp, x + 40, y + kRows[k], 18, 12, 18 * k, 174);
  // The current HP is the eased value and the maximum is read directly, so after a hit the number
  // counts down beside a fixed maximum.
  menuNumPut(gp, x + 58, y, (s32)shown(w, SHOWN_HP), 4, calcIdol2Chk(u) ? 2 : 0);
  menuStatSprite(gp, x + 110, y + 2, 8, 16, 122, 144);
  menuNumPut(gp, x + 118, y + 2, p->HPMAX, 4, 1);
  menuNumPut(gp, x + 82, y + 17, (s32)shown(w, SHOWN_EP), 2, 0);
  menuStatSprite(gp, x + 110, y + 19, 8, 16, 122, 144);
  menuNumPut(gp, x + 118, y + 19, p->EPMAX, 2, 1);
  menuApBarPut(gp, x + 58, y + 34, (s32)shown(w, SHOWN_AP));
  menuStatSprite(gp, x + 60, y + 48, 60, 16, 48, 240);
  menuNumPut(gp, x + 122, y + 48, p->BC, 1, 1);
  grCloseSpr(gp);
  // Drawn after the sprite block has closed, unlike the AP bar, which goes inside it.
  menuBpBarPut(gp, x - 8, y, (s32)shown(w, SHOWN_BP));
  const s32 g = (s32)w->work[STAT_W_GROUP], b = (s32)w->work[STAT_W_BIT];
  if (menuStatIconChk(g, b) >= 0) {
    // The icons need their own environment, and it has to be set between sprite blocks, so the
    // icon gets a block of its own.
    menuStatIconEnvMake(gp);
    grOpenSpr(gp);
    menuStatIconPut(gp, x - 8, y, g, b);
    grCloseSpr(gp);
  }
}

void menuStatNamePut(sObjWork *w) {
  const s32 g = (s32)w->work[STAT_W_GROUP], b = (s32)w->work[STAT_W_BIT];
  if (!menuChk() || menuStatIconChk(g, b) < 0) return;
  // Turns the shown bit into its index for the name lookup: 0x800 gives 11. The loop stops at 15
  // even if no bit is set.
  s32 n = 0;
  while (n < 15 && !(b >> n & 1)) ++n;
  const char *name = dataStatNameGet(g, n);
  static const char kTitle[] = "Status";
  const sBattleWinText req = {8, 104, 0xFFFFFD, (s32)0x800000B0, (const u8 *)(name ? name : ""),
                              (const u8 *)kTitle};
  eBattleWinOpen2(&req);
  eBattleWinMain2();
}

void menuStatObjDraw(sTask *task) {
  sObjWork *w = work_of(task);
  if (!w || !menu_tex_loaded(0)) return;
  sGrGp gp;
  grGpInit(&gp);
  menuPlStatPut(&gp, w);
  grPacketSend(&gp);
  if (unit_in(w, STAT_W_UNIT) == actUnitGet()) menuStatNamePut(w);
}

// Nothing to step: the draw routine works out the guide from the battle state each frame.
s32 menuKeyGuideObj(sTask *) { return 0; }

void menuKeyGuideObjDraw(sTask *task) {
  sObjWork *o = work_of(task);
  const sManWork *m = manWorkGet();
  sObjWork *u = m ? m->unit : nullptr;
  const UnitPara *p = u ? unit_para(u) : nullptr;
  if (!o || !p || !(u->flags & UNIT_F_TURN) || !menu_tex_loaded(0)) return;
  const s32 state = m->state;
  // States above 10 show a guide only while calcTuigekiChk() holds, so rows 11 and 12 of the
  // tables are reached only then.
  if (state == 26 || menuChk() || (state > 10 && !calcTuigekiChk(u))) return;
  const s32 now = frameCntGet();
  // The frame is stored on every draw, so the gap stays at 1 while the guide is up. A new unit or
  // a pause in drawing logs the line again.
  if (u != guide_told.unit || now - guide_told.frame > 1) pc_log("battle: key guide for unit %d in place", unit_kind(u));
  guide_told.unit = u;
  guide_told.frame = now;
  sGrGp gp;
  grGpInit(&gp);
  const s32 x = (s32)o->pos.x, y = (s32)o->pos.z;
  menuStatEnvMake(&gp);
  if (state >= 0 && state < 13) {
    const KeyGuide &row = (p->INFO & UNIT_INFO_VAVE ? keyGuideTblVave : keyGuideTblChr)[state];
    s32 entered = 0;
    // Afterwards the counter holds how many entered buttons were drawn, and the guides shift right
    // by 24 pixels for each.
    for (; entered < 2 && row.entered[entered]; ++entered) keyGideDisp(&gp, x + 24 * entered, y, row.entered[entered]);
    const s32 help = battleCtrlHelpGet();
    for (s32 j = 0; j < 4 && row.guide[j][0]; ++j) {
      const s32 button = row.guide[j][0], command = row.guide[j][1];
      // Rows step 28 pixels down and 4 right by their place in the table, so a row skipped below
      // leaves a gap and the others don't move.
      const s32 gx = x + 24 * entered + 4 * j, gy = y + 28 * j;
      s32 id = button;
      // "End" and "Menu" have no technique to check and are drawn at full colour. For the rest, a
      // result of 2 or more hides the row and 1 greys the button by adding 4, so circle (4)
      // becomes 8.
      if (command != 0 && command != 28) {
        const s32 ok = keyCmdChk(u, tgtUnitGet(), command);
        if (ok >= 2) continue;
        if (ok == 1) id = button + 4;
      }
      keyGideDisp(&gp, gx, gy, id);
      // Help mode 2 shows bare buttons. Mode 1 captions them with range, kind and element, and
      // other modes with the name.
      if (help != 2) {
        menuKeyGuideHelp(&gp, u, command, gx, gy);
        menuKeyGuideVal(&gp, u, command, gx, gy);
      }
      // The caption leaves the font environment set; without this the next button would be drawn
      // from the font's texture.
      menuStatEnvMake(&gp);
    }
  }
  grOpenSpr(&gp);
  if (pc_buttons_layout() == PC_LAYOUT_PS) {
    menuStatSprite(&gp, 8, 424, 178, 11, 76, 175);
  } else {
    // The same strip with 19 texels cut from its left end and 20 from its right. Starting at 27
    // instead of 8 keeps the middle in place.
    menuStatSprite(&gp, 27, 424, 139, 11, 95, 175);
  }
  grCloseSpr(&gp);
  grPacketSend(&gp);
  // These two glyphs fill the cut ends of the strip, which spans x 27 to 166. They go through the
  // font printer, not the packet.
  if (pc_buttons_layout() != PC_LAYOUT_PS) {
    zglFontPrint(10, 420, 0xFFFFFC, pc_buttons_glyph_text(4, 12));
    zglFontPrint(167, 420, 0xFFFFFC, pc_buttons_glyph_text(5, 12));
  }
}

void menuKeyGuideHelp(sGrGp *gp, sObjWork *unit, s32 command, s32 x, s32 y) {
  if (command == 0 || command == 28) {
    caption(gp, x + 24, y, 86, 2, command == 0 ? "End" : "Menu", x + 111);
    return;
  }
  const s32 tech = keyCmd2tid(unit, command);
  const u8 *t = tech > 0 ? dataTecGet(tech) : nullptr;
  if (!t) return;
  char text[32];
  if (battleCtrlHelpGet() == 1) {
    // The low five bits are the element and the next three the kind. Each is compared as a whole,
    // so a mix of bits shows "----". For example, 0x48 is kind 64 and element 8, "Slsh" and
    // "Fire". Every label is padded to four characters, which makes all these captions 14
    // characters long.
    u16 w9;
    memcpy(&w9, t + 18, 2);
    const s32 range = t[0] & 3, kind = w9 & 0xE0, element = w9 & 0x1F;
    snprintf(text, sizeof text, "%s/%s/%s", range == 0 ? "Near" : range == 1 ? "Line" : "Air ",
             kind == 128 ? "Hit " : kind == 64 ? "Slsh" : kind == 32 ? "Prce" : "----",
             element == 16 ? "Ice " : element == 8 ? "Fire" : element == 4 ? "Ltng" : element == 2 ? "Sprt"
                                                                  : element == 1 ? "Beam" : "----");
  } else {
    snprintf(text, sizeof text, "%s", tech_name(unit, command, tech));
  }
  caption(gp, x + 24, y, 86, t[5] ? 1 : 0, text, x + 111);
}

void menuKeyGuideVal(sGrGp *gp, sObjWork *unit, s32 command, s32 x, s32 y) {
  const UnitPara *p = unit_para(unit);
  const s32 slot = keyCmd2wno(unit, command);
  const s32 tech = keyCmd2tid(unit, command);
  const u8 *t = tech > 0 ? dataTecGet(tech) : nullptr;
  // The slot indexes weapon and uses, which are read for 0 to 2 only, so this test must come
  // before both.
  if (!p || slot < 0 || slot >= 3 || !t) return;
  const bool vave = p->INFO & UNIT_INFO_VAVE;
  // Units without UNIT_INFO_VAVE get the cost box only for techniques whose byte 17 is 6.
  if (!vave && t[17] != 6) return;
  const u8 *wpn = p->weapon[slot] > 0 ? dataWpnGet(p->weapon[slot]) : nullptr;
  if (!wpn) return;
  menuStatEnvMake(gp);
  menuGuideFrameDisp(gp, x + 198, y, 56, t[5] ? 1 : 0);
  grOpenSpr(gp);
  // The remaining uses are drawn only for weapons with a non-zero byte 16; otherwise their place
  // stays blank.
  if (wpn[16]) menuNumPut(gp, x + 206, y + 6, p->uses[slot], 2, 1);
  // The label cells are those of the status window, 18 texels apart: u = 18 is EP here and u = 36
  // is AP below.
  menuStatSprite(gp, x + 230, y + 6, 18, 12, 18, 174);
  menuNumPut(gp, x + 248, y + 6, calcTakeEpGet(unit, tech), 2, 1);
  menuStatSprite(gp, x + 272, y + 6, 18, 12, 36, 174);
  menuNumPut(gp, x + 290, y + 6, t[17] == 6 ? 6 : (s8)wpn[15], 1, 1);
  grCloseSpr(gp);
}

sTask *objDmgNumCreate(sObjWork *unit, s32 value, s32 kind) {
  field_note_call("objDmgNumCreate(%d, %d, 0x%X)", unit_kind(unit), value, (u32)kind);
  sTask *t = objEntry2(objDmgNum, objDmgNumDraw);
  sObjWork *o = work_of(t);
  if (!o) return nullptr;
  objStdInit(o);
  o->work[DMG_W_UNIT] = (u32)(uintptr_t)unit;
  o->work[DMG_W_VALUE] = (u32)value;
  o->work[DMG_W_KIND] = (u32)kind;
  o->work[DMG_W_LEFT] = DMG_NUM_FRAMES;
  o->work[DMG_W_OFFSET] = 0;
  // A first position, which objDmgNum() replaces on each step while the unit is still listed.
  if (unit) o->pos = unit->pos;
  return t;
}

s32 objDmgNum(sTask *task) {
  sObjWork *o = work_of(task);
  if (!o) return 0;
  const s32 left = (s32)o->work[DMG_W_LEFT];
  // The count runs from 30 down to 0, which makes 31 steps. The object is removed on the call
  // after that.
  if (left < 0) {
    objRemove(task);
    return 0;
  }
  // A unit removed meanwhile (its block may serve another object by now)
  // leaves the number where it was.
  const sObjWork *u = unit_in(o, DMG_W_UNIT);
  // Only addresses are compared here; the unit's own fields are read once it has been found in the
  // table.
  bool listed = false;
  for (const sObjWork *t : unitTbl) listed = listed || (u && t == u);
  if (sActor *body = listed ? unit_body(u) : nullptr) {
    sefGetNullPosition(&o->pos, body, 15);
    o->pos.w = 1.0f;
  } else if (listed) {
    o->pos = u->pos;
  }
  // The index is the number of steps gone: 28 left gives entry 2, an offset of 14 pixels down.
  // Capping the count at 30 keeps the index from going negative.
  o->work[DMG_W_OFFSET] = (u32)(s32)kDmgBounce[DMG_NUM_FRAMES - (left > DMG_NUM_FRAMES ? DMG_NUM_FRAMES : left)];
  o->work[DMG_W_LEFT] = (u32)(left - 1);
  return 0;
}

void objDmgNumDraw(sTask *task) {
  sObjWork *o = work_of(task);
  s32 x = 0, y = 0;
  // The last step leaves the count at -1 and is still drawn, so only lower values are refused. A
  // failed projection also draws nothing.
  if (!o || (s32)o->work[DMG_W_LEFT] < -1 || !menu_tex_loaded(0) || !grBBCalc(o, &x, &y)) return;
  // Drawn after the frame's process: the frame's own count is one more.
  const s32 left = (s32)o->work[DMG_W_LEFT] + 1;
  const s32 flags = (s32)o->work[DMG_W_KIND], kind = flags & 0xFF, off = (s32)o->work[DMG_W_OFFSET];
  menuStatTexTrans();
  sGrGp gp;
  grGpInit(&gp);
  menuStatEnvMake(&gp);
  grOpenSpr(&gp);
  // Kinds 1 to 4 and 7 to 10 draw digits and kind 0 draws message 2. Any other kind shows only the
  // message its flags select.
  if ((kind >= 1 && kind <= 4) || (kind >= 7 && kind <= 10)) dmgNumPut(&gp, x, y + off, (s32)o->work[DMG_W_VALUE], kind);
  else if (kind == 0) dmgMsgPut(&gp, x, y + off, 2);
  // If several flags are set, the first in this order wins and only one message is drawn.
  const s32 msg = flags & 0x100 ? 0 : flags & 0x200 ? 3 : flags & 0x400 ? 1 : flags & 0x800 ? 4 : -1;
  // The message slides in from the left a pixel per frame: 22 pixels out with 30 left, in place
  // from 8 on. It does not follow the number's bounce.
  if (msg >= 0) dmgMsgPut(&gp, x + (8 - left < 0 ? 8 - left : 0), y, msg);
  grCloseSpr(&gp);
  grPacketSend(&gp);
}

void dmgNumPut(sGrGp *gp, s32 x, s32 y, s32 value, s32 kind) {
  value = value < 0 ? 0 : value > 9999 ? 9999 : value;
  s32 n = 0;
  // Counts the digits: 250 passes 1, 10 and 100, giving 3. Zero passes none, so the minimum of 1
  // below is what lets a "0" appear.
  for (s32 t : {1, 10, 100, 1000})
    if (value >= t) ++n;
  if (n < 1) n = 1;
  sMenuRGBA c = {255, 255, 255, 128};
  if (kind == 2 || kind == 4) c = {0, 255, 0, 128};
  else if (kind == 3 || kind == 9 || kind == 10) c = {0, 255, 255, 128};
  s32 divisor = 1;
  for (s32 i = 1; i < n; ++i) divisor *= 10;
  // Digits are 15 pixels wide and centred on x. For 250 the strip starts at x - 22, and divisors
  // 100, 10 and 1 pick out 2, 5 and 0; the 2 comes from texels 30 to 45.
  for (s32 px = x - 15 * n / 2; divisor > 0; divisor /= 10, px += 15) {
    const s32 d = value / divisor % 10;
    menuStatSprite2RGB(gp, px, y, 15, 22, 15 * d, 106, 15 * d + 15, 128, c);
  }
}

void dmgMsgPut(sGrGp *gp, s32 x, s32 y, s32 message) {
  if (message < 0 || message > 4) return;
  const s16 *r = dmgMsgUVTbl[message];
  menuStatSprite2(gp, x - 18, y - 14, r[2], r[3], r[0], r[1], r[0] + r[2], r[1] + r[3]);
}

void menuActCurPut(sGrGp *gp, sObjWork *cursor, sObjWork *unit, s32 frame) {
  if (!gp || !cursor || !unit || (unit->flags & UNIT_F_ENEMY)) return;
  // The projection reads the position from an object, so the cursor's own values are saved here
  // and put back at the end. The early return comes before any change, and the restore also runs
  // when the projection fails.
  const ZglVector pos = cursor->pos, ofs = cursor->posOfs;
  if (sActor *body = unit_body(unit)) sefGetNullPosition(&cursor->pos, body, 0);
  else cursor->pos = unit->pos;
  cursor->pos.w = 1.0f;
  cursor->posOfs.y = 1.3f;
  s32 x = 0, y = 0;
  if (grBBCalc(cursor, &x, &y)) {
    menuStatEnvMake(gp);
    grOpenSpr(gp);
    // Eight cells of 16 texels; the mask wraps higher frame numbers, so frame 10 uses cell 2 at u
    // = 32.
    const s32 u = (frame & 7) * 16;
    menuStatSprite2(gp, x - 8, y - 8, 16, 16, u, 128, u + 16, 144);
    grCloseSpr(gp);
  }
  cursor->pos = pos;
  cursor->posOfs = ofs;
}

void monsNameDisp(sGrGp *gp, sObjWork *unit, s32 x, s32 y, s32 enemy) {
  const s32 id = unit_kind(unit);
  if (!gp || !id) return;
  // Exactly 1 selects the enemy names; any other value uses the player names.
  const char *name = enemy == 1 ? dataEnemyNameGet(id) : dataPlayerNameGet(id);
  menuStatEnvMake(gp);
  menuGuideFrameDisp(gp, x, y, 80, 2);
  menuFontEnvMake(gp);
  const char *text = name ? name : "";
  // Centred on x + 82 at 10 pixels a character, so a six-letter name starts at x + 52. A missing
  // name leaves an empty plate.
  menuFontPut(gp, x + 82 - 5 * (s32)strlen(text), y + 3, text);
}

}  // extern "C"
