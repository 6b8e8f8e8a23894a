// The battle HUD's objects and the turn-order panel. Each object's draw
// builds a 2D packet in the scratchpad with the drawing kit and sends it;
// nothing is drawn while the HUD texture file is missing.
#include "game1/battle/presentation/hud.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/calc.h"
#include "game1/battle/presentation/cmd_menu.h"
#include "game1/battle/presentation/gr.h"
#include "game1/battle/presentation/hud_kit.h"
#include "game1/battle/presentation/hud_stat.h"
#include "game1/battle/unit.h"
#include "game1/world/battle_data.h"
#include "game1/world/field_log.h"
#include "platform/console/gif_tag.h"
#include "platform/console/types.h"

extern "C" {
// Keeps the HUD's whole state in one static block, `hud`, which the create, update and draw steps
// share. Battle code calls setters that only store targets or queue commands; each object's
// per-frame step moves towards them, and its draw step builds one packet and sends it. The map
// height links several objects: menuMapHSet sets its target, menuATBObj animates it, markers and
// target line need it fully open, and the critical indicator needs it fully collapsed.
// menuStatDispCreate must run before the setters have objects to act on, and menuStatDispRemove
// ends their life.
const s16 stockPosTbl[HUD_STOCK_ICONS][2] = {{16, 60}, {41, 60}, {66, 60}, {91, 60}, {-76, 70}};
const u8 boostColors[3][4] = {{96, 0, 96, 128}, {0, 96, 0, 128}, {96, 0, 0, 128}};
}

namespace {

constexpr f32 TWO_PI = 6.2831855f;
constexpr f32 QUARTER = 1.5707964f;
constexpr f32 DRUM_STEP = 0.13962634f;  // 8 degrees
constexpr f32 RING_STEP = 0.034906585f;  // 2 degrees
constexpr s32 MAP_LOW = 20, MAP_HIGH = 64;
// Commands: the panel waits (1) then rises (2); icons and the indicator
// approach (1), a boost icon from its second frame (3).
constexpr s32 ATB_CMD_WAIT = 1, ATB_CMD_RISE = 2, CMD_MOVE = 1, CMD_MOVE_LATE = 3;
constexpr s32 ATB_X = 376, ATB_START_Y = 608, ATB_Y = 300;
constexpr s32 CRIT_START_X = 576, CRIT_X = 376, CRIT_Y = 310;
constexpr s32 SKILL_SEE_HP = 65;
constexpr u16 INFO_KIND_A = 0x2000, INFO_KIND_B = 0x4000;
constexpr sMenuRGBA NEUTRAL = {128, 128, 128, 128};

// Where one party face and its frame sit on the boost gauge.
const s16 boostOffsetsFirst[3] = {12, 38, 64};
const s16 boostOffsetsSecond[3] = {-28, -56, -28};

// The ring of the boosting view: right and left halves about its centre.
struct RingHalf {
  s16 x[4], y[4];
  s16 u[4], v[4];
};
// The left half is the right half turned by 180 degrees, texels included: corner (0, -30) with
// texel (16, 65) reappears at (0, 30). One half-ring picture therefore makes the full ring.
const RingHalf boostFT4Pair[2] = {
    {{0, 30, 0, 30}, {-30, -30, 30, 30}, {16, 45, 16, 45}, {65, 65, 125, 125}},
    {{-30, 0, -30, 0}, {-30, -30, 30, 30}, {45, 16, 45, 16}, {125, 125, 65, 65}},
};

sHudState hud;
s32 timer_start_for_tests = -1;  // -1: the timer starts at random

// Passes a null task through as null, so one check on the result covers both an object that was
// never created and one already removed.
sObjWork *work_of(sTask *t) { return t ? obj_task(t)->work : nullptr; }
bool hidden(const sObjWork *o) { return (o->flags & HUD_F_HIDDEN) != 0; }
void show(sObjWork *o, bool on) {
  if (on) o->flags &= ~HUD_F_HIDDEN;
  else o->flags |= HUD_F_HIDDEN;
}
s32 sx(const sObjWork *o) { return (s32)o->pos.x; }
s32 sy(const sObjWork *o) { return (s32)o->pos.z; }
void place(sObjWork *o, s32 x, s32 y) { o->pos = {(f32)x, 0.0f, (f32)y, 1.0f}; }

// Queues a command as kind plus two arguments and marks the object busy. If the queue gives no
// entry, the command is dropped and the flag is left alone.
void push(sObjWork *o, s32 kind, s32 a = 0, s32 b = 0) {
  if (s32 *c = objCmdPush(o)) {
    c[0] = kind, c[1] = a, c[2] = b, c[3] = c[4] = 0;
    o->flags |= OBJ_F_BUSY;
  }
}

// One frame of an approach to (x, y) by 1/k of the way: 1 once there.
bool approach(sObjWork *o, s32 x, s32 y, s32 k) {
  o->target = {(f32)x, 0.0f, (f32)y, 1.0f};
  objHatoVec(o, k);
  return objStdMove(o) != 0;
}

// Position and visibility are written after objStdInit so that the values given here are the ones
// that stand. Returns null when no object could be made; callers reach the work block through
// work_of and skip the rest.
sTask *create(zglTaskFunc logic, ObjDrawFunc draw, s32 x, s32 y, bool shown) {
  sTask *t = objEntry2(logic, draw);
  sObjWork *o = work_of(t);
  if (!o) return nullptr;
  objStdInit(o);
  place(o, x, y);
  show(o, shown);
  return t;
}

// Initialises the packet only when it returns true, so a caller must leave before its first packet
// write on false.
bool can_draw(sGrGp *gp) {
  if (!menu_tex_loaded(0)) return false;
  grGpInit(gp);
  return true;
}

// The face is always 20 by 24 texels; w stretches or squeezes it sideways only. Turn-order icons
// pass 4 to 20 to make it unfold.
void face_sprite(sGrGp *gp, const sObjWork *unit, s32 x, s32 y, s32 w) {
  s32 u = 0, v = 0;
  faceUVGet(unit, &u, &v);
  menuStatSprite2(gp, x, y, w, 24, u, v, u + 20, v + 24);
}

sActStock *stock(void) { return actStockGet(); }

// The event-timer drum: 12 faces of 30 degrees about the horizontal axis.
void menuEventTimerDisp(sGrGp *gp, s32 x, s32 y) {
  static const s16 U[4] = {154, 174, 174, 154}, V[4] = {48, 48, 1, 1};
  // Each timer state owns three faces, 90 degrees of the drum. Taking off 45 degrees puts the
  // middle of such a group at the front: at rotation 0 that is faces 0-2, at a quarter turn faces
  // 9-11, since the drum turns them the other way round.
  const f32 turn = hud.ETRot - 0.7853982f;
  const f32 c = cosf(turn), s = sinf(turn);
  const f32 cx = (f32)(x - 13), cy = (f32)(y + 101);
  grOpenFT4(gp);
  for (s32 k = 0; k < 12; ++k) {
    f32 ey[2];
    for (s32 e = 0; e < 2; ++e) {
      const f32 a = (f32)(30 * (k + e)) * 0.017453292f;
      const f32 py = 28.0f * sinf(a), pz = -28.0f * cosf(a);
      ey[e] = cy + py * c - pz * s;
    }
    // On the far side of the drum a face's second edge comes out above its first. Those faces, and
    // ones seen edge-on, are skipped, so the back never shows through.
    if (!(ey[1] > ey[0])) continue;
    // q picks the picture of the quarter and r one of its three 15-texel strips. Face 4 gives q 1
    // and r 1, so its texels start at (174, 63).
    const s32 q = k / 3, r = k % 3;
    sGrPolyFT4 f{};
    for (s32 i = 0; i < 4; ++i) {
      f.v[i] = {cx + (i & 1 ? 9.0f : -9.0f), ey[i >> 1], MENU_Z, 1.0f};
      f.u[i] = (f32)(U[q] + (i & 1 ? 18 : 0));
      f.w[i] = (f32)(V[q] + 15 * r + (i & 2 ? 15 : 0));
    }
    f.r = f.g = f.b = f.a = 128;
    grPutFT4(gp, &f, nullptr);
  }
  grCloseFT4(gp);
  grOpenSpr(gp);
  menuStatSprite(gp, x - 24, y + 56, 24, 78, 128, 50);
  grCloseSpr(gp);
}

void menuMapDisp(sGrGp *gp, s32 x, s32 y) {
  const s32 h = hud.mapH;
  // Register values stay in force for the later primitives of the packet; menuMapItemDisp writes
  // both back to 0 before it draws its markers.
  grGsRegSet(gp, GS_REG_TEX1_1, 0x60);
  grGsRegSet(gp, GS_REG_ALPHA_1, 0x44);
  menuATBEnvPalSet(gp, 0);
  grOpenSpr(gp);
  // Both halves fold towards the middle. The upper one keeps its bottom edge at y + 64 and the
  // lower one its top edge at y + 76: with h 64 the upper half starts at y, with h 20 at y + 44.
  // The texel range shrinks along with h, so the picture is cropped rather than squashed.
  const s32 top = y - h + 64, low = y + 76;
  menuStatSprite2(gp, x, top, 64, h, 1, 1, 64, h);
  menuStatSprite2(gp, x + 63, top, 64, h, 64, 1, 0, h);
  menuStatSprite2(gp, x, low, 64, h, 1, h, 64, 0);
  menuStatSprite2(gp, x + 63, low, 64, h, 64, h, 0, 0);
  const sMenuRGBA red = {255, 128, 128, 128}, blue = {128, 128, 255, 128};
  // The two end caps swap red and blue with the group being selected: non-zero makes the upper cap
  // red and the lower one blue.
  const bool upper = curSelGrpGet() != 0;
  const sMenuRGBA cu = upper ? red : blue, cl = upper ? blue : red;
  menuStatSprite2RGB(gp, x + 52, top, 12, 10, 0, 64, 12, 74, cu);
  menuStatSprite2RGB(gp, x + 64, top, 12, 10, 12, 64, 0, 74, cu);
  const s32 ly = low + h - 11;
  menuStatSprite2RGB(gp, x + 52, ly, 12, 10, 0, 75, 12, 85, cl);
  menuStatSprite2RGB(gp, x + 64, ly, 12, 10, 12, 75, 0, 85, cl);
  grCloseSpr(gp);
}

// The order of the tests is the priority: a unit matching both groups of status bits gets the
// yellow marker, not the red one. Green means that neither group matched.
sMenuRGBA marker_colour(const sObjWork *u) {
  if (calcStatGetNorm(u, 2, 0x180) || calcStatGetNorm(u, 6, 0x6000)) return {128, 128, 0, 128};
  if (calcStatGetNorm(u, 0, 0x1000) || calcStatGetNorm(u, 4, 0x800)) return {128, 0, 0, 128};
  return {0, 128, 0, 128};
}

// The map rows of an enemy's position: a few far rows share another's.
s32 enemy_x_row(s32 p) { return p == 35 ? 28 : p == 32 || p == 34 ? 30 : p == 31 || p == 33 ? 29 : p; }
// Rows 31 to 34 borrow another row for the horizontal place but keep their own vertical one; only
// 35 is replaced in both.
s32 enemy_y_row(s32 p) { return p == 35 ? 28 : p; }

void menuMapItemDisp(sGrGp *gp, s32 x, s32 y) {
  grGsRegSet(gp, GS_REG_ALPHA_1, 0);
  grGsRegSet(gp, GS_REG_TEX1_1, 0);
  menuATBEnvPalSet(gp, 1);
  const sObjWork *target = tgtUnitGet();
  grOpenSpr(gp);
  for (s32 slot = 0; slot < UNIT_SLOTS; ++slot) {
    const sObjWork *u = unitTbl[slot];
    const UnitPara *p = u ? unit_para(u) : nullptr;
    // Empty slots, units without parameters and dead units get no marker. If the target is among
    // them, selX and selY stay 0 and the target line is left out.
    if (!p || (u->flags & UNIT_F_DEAD)) continue;
    s32 mx, my;
    if (!(u->flags & UNIT_F_ENEMY)) {
      const BatPos *b = dataPosTblGet(p->pos);
      if (!b) continue;
      // The 56 centres a 16-pixel marker on the map's middle line at x + 64 when z is 0; z 3 moves
      // it 32 pixels left. Party units go down from y + 68, 8 pixels for each unit of x.
      mx = x + (s32)(56.0f - 128.0f * b->z / 12.0f);
      my = y + 76 + (s32)(8.0f * b->x - 8.0f);
      menuStatSprite2RGB(gp, mx, my, 16, 16, 192, 62, 208, 78, marker_colour(u));
    } else {
      // A negative position uses the row of its absolute value: -32 is looked up as 32, which
      // takes row 30 across and row 32 down.
      const s32 row = p->pos < 0 ? -p->pos : p->pos;
      const BatPos *bx = dataPosTblGet(enemy_x_row(row)), *by = dataPosTblGet(enemy_y_row(row));
      if (!bx || !by) continue;
      mx = x + (s32)(56.0f - 128.0f * bx->z / 14.0f);
      my = y + (s32)(56.0f - 4.0f * by->x);
      // Reversed v coordinates (78 to 62) turn the party marker upside down for enemies.
      menuStatSprite2RGB(gp, mx, my, 16, 16, 192, 78, 208, 62, marker_colour(u));
    }
    // Hands the target's marker position to menuTgtLineDisp, which therefore has to run after this
    // in the same draw.
    if (u == target) hud.selX = mx, hud.selY = my;
  }
  grCloseSpr(gp);
}

void menuTgtLineDisp(sGrGp *gp, s32 x, s32 y) {
  if (!hud.selX || !hud.selY) return;
  sObjWork *t = tgtUnitGet();
  const UnitPara *p = t ? unit_para(t) : nullptr;
  if (!p) return;
  const bool reach = calcLineChk(t) != 0;
  sGrPolyF2 seg[2]{};
  // Three points make two joined segments: level from x + 128 to x + 70, then slanting to the
  // marker. The 8 added to selX and selY aims at the centre of the 16-pixel marker.
  const f32 px[3] = {(f32)(x + 128), (f32)(x + 70), (f32)(hud.selX + 8)};
  const f32 py[3] = {(f32)(y - 4), (f32)(y - 4), (f32)(hud.selY + 8)};
  grOpenF2(gp);
  for (s32 i = 0; i < 2; ++i) {
    seg[i].v[0] = {px[i], py[i], MENU_Z, 1.0f};
    seg[i].v[1] = {px[i + 1], py[i + 1], MENU_Z, 1.0f};
    if (reach) seg[i].r = 0, seg[i].g = 255, seg[i].b = 128;
    else seg[i].r = 240, seg[i].g = 0, seg[i].b = 128;
    seg[i].a = 128;
    grPutF2(gp, &seg[i], nullptr);
  }
  grCloseF2(gp);
  if (t->flags & UNIT_F_ENEMY) {
    const u16 info = p->INFO;
    // Kind B wins over kind A: B alone or both give texel (240, 32), A alone (224, 48), and
    // neither (240, 48).
    const s32 u = (info & INFO_KIND_A) && !(info & INFO_KIND_B) ? 224 : 240, v = info & INFO_KIND_B ? 32 : 48;
    grOpenSpr(gp);
    menuStatSprite2(gp, x + 112, y - 18, 16, 16, u, v, u + 16, v + 16);
    grCloseSpr(gp);
  }
  // The digits come from the status texture, while the sprite above still needed the panel's, so
  // the switch has to fall between them.
  menuStatEnvMake(gp);
  grOpenSpr(gp);
  // The HP is shown only if it fits in four digits and the skill check passes. Otherwise style 3
  // prints placeholders and ignores the value: 12000 HP stays unreadable even with the skill.
  if (p->HP < 10000 && calcSkillEquChkAll(SKILL_SEE_HP)) menuNumPut(gp, x + 72, y - 18, p->HP, 4, 1);
  else menuNumPut(gp, x + 72, y - 18, 0, 4, 3);
  grCloseSpr(gp);
}

// A 64-frame cycle from 128 up to 191 and back: t 0 gives 128, 31 gives 190, 32 gives 191, 63
// gives 129, and 64 starts again.
s32 grey_pulse(s32 t) {
  const s32 ramp = (2 * t) & 0x7E;
  return t & 0x20 ? 128 + 127 - ramp : 128 + ramp;
}

}  // namespace

extern "C" {

void menuStatDispCreate(void) {
  field_note_call("menuStatDispCreate()");
  // This wipes the task pointers without removing their objects, so an earlier HUD must already
  // have gone through menuStatDispRemove.
  memset(&hud, 0, sizeof hud);
  // Has no logic step; its draw uploads the texture file. It is created first because objects draw
  // in creation order and the others sample that texture.
  hud.pPreObj = objEntry2(nullptr, menuStatPreObjDraw);
  hud.pAtbObj = create(menuATBObj, menuATBObjDraw, ATB_X, ATB_START_Y, true);
  if (sObjWork *o = work_of(hud.pAtbObj)) {
    // The count is taken down before it is tested, so a wait of 10 lasts 11 frames before the rise
    // starts.
    push(o, ATB_CMD_WAIT, 10);
    push(o, ATB_CMD_RISE, ATB_X, ATB_Y);
  }
  hud.pKeyGuideObj = create(menuKeyGuideObj, menuKeyGuideObjDraw, 8, 292, true);
  hud.pBoostObj = create(menuBoostObj, menuBoostObjDraw, 260, 404, false);
  hud.pCritObj = create(menuCritObj, menuCritObjDraw, CRIT_START_X, CRIT_Y, false);
  // -1 is no valid kind, and the draw step prints no label for a negative value.
  if (sObjWork *o = work_of(hud.pCritObj)) o->work[HUD_W_CRIT_VALUE] = (u32)-1;
  for (s32 i = 0; i < HUD_STOCK_ICONS; ++i) {
    hud.pStockObj[i] = create(menuStockObj, menuStockObjDraw, stockPosTbl[i][0], stockPosTbl[i][1], i < 4);
    if (sObjWork *o = work_of(hud.pStockObj[i])) {
      o->work[HUD_W_SLOT] = (u32)i;
      o->work[HUD_W_ENTRY] = (u32)i;
      o->work[HUD_W_WIDTH] = 20;
    }
  }
  // Windows side by side in the order of the present units.
  s32 present = 0;
  // Only present units advance the x position: with party slot 1 empty, slot 2's window sits at
  // 172 and pStatObj[1] stays null.
  for (s32 i = 0; i < HUD_STAT_WINDOWS; ++i)
    if (unitTbl[i] && unit_para(unitTbl[i])) hud.pStatObj[i] = menuStatObjCreate(unitTbl[i], 172 * present++);
  hud.mapH = hud.mapHDist = MAP_HIGH;
  hud.RingRot = 0.0f;
  // menuTimeSet only sets the drum's target angle. Copying it to ETRot on the next line makes the
  // drum open at rest instead of spinning into place.
  menuTimeSet(timer_start_for_tests >= 0 ? timer_start_for_tests : rnd(2));
  hud.ETRot = hud.ETRotDist;
}

void menuStatDispRemove(void) {
  field_note_call("menuStatDispRemove()");
  // Skips null and clears the pointer after removal, so a second menuStatDispRemove removes
  // nothing twice, and late setter calls find no object.
  auto drop = [](sTask *&t) {
    if (t) objRemove(t);
    t = nullptr;
  };
  for (sTask **t : {&hud.pPreObj, &hud.pAtbObj, &hud.pKeyGuideObj, &hud.pBoostObj, &hud.pCritObj}) drop(*t);
  for (sTask *&t : hud.pStockObj) drop(t);
  for (sTask *&t : hud.pStatObj) drop(t);
  menuCloseBat();
  menuCloseEth();
  menuCloseItm();
}

s32 menuTimeGet(void) { return hud.eventTimer; }
s32 menuTimeXGet(void) { return hud.eventTimerX; }

void menuTimeSet(s32 state) {
  field_note_call("menuTimeSet(%d)", state);
  hud.eventTimer = state;
  const s32 r = rnd(99);
  // Each call draws a new multiplier, even for an unchanged state: 0-60 gives 2, 61-95 gives 4,
  // and 96 or more gives 10.
  hud.eventTimerX = r >= 96 ? 10 : r <= 60 ? 2 : 4;
  hud.ETRotDist = (f32)state * QUARTER;
  if (hud.ETRotDist > TWO_PI) hud.ETRotDist -= TWO_PI;
}

void menuTimeNext(void) {
  const s32 v = hud.eventTimer;
  // Cycles 0, 1, 2, 3, 0; a value outside that range also restarts at 0.
  menuTimeSet(v >= 0 && v <= 2 ? v + 1 : 0);
}

// The flag governs only the idle gauge. While a boost is pending, menuBoostObjDraw draws
// regardless of it.
void menuBoostDisp(s32 on) {
  if (sObjWork *o = work_of(hud.pBoostObj)) show(o, on != 0);
}

// Sets the target only; menuATBObj changes the real height over the next frames, so the value
// returned is not yet the height on screen.
s32 menuMapHSet(s32 collapse) {
  hud.mapHDist = collapse ? MAP_LOW : MAP_HIGH;
  return hud.mapHDist;
}

void menuCritDispOn(s32 kind) {
  field_note_call("menuCritDispOn(%d)", kind);
  sObjWork *o = work_of(hud.pCritObj);
  if (!o) return;
  // Asking again for the kind already on show does nothing; otherwise a call repeated each frame
  // would restart the slide from the right edge every time.
  if (!hidden(o) && (s32)o->work[HUD_W_CRIT_VALUE] == kind) return;
  o->work[HUD_W_CRIT_VALUE] = (u32)kind;
  objCmdClear(o);
  place(o, CRIT_START_X, CRIT_Y);
  push(o, CMD_MOVE);
  show(o, true);
}

// The kind is kept, but because the object is hidden, a later menuCritDispOn of the same kind
// still plays the slide again.
void menuCritDispOff(void) {
  if (sObjWork *o = work_of(hud.pCritObj)) show(o, false);
}

void menuStockStart(void) {
  for (s32 i = 0; i < HUD_STOCK_ICONS; ++i) {
    sObjWork *o = work_of(hud.pStockObj[i]);
    if (!o) continue;
    o->work[HUD_W_SLOT] = (u32)i;
    // Starts narrow; menuStockObj adds 4 a frame, so the icon reaches its full 20 after four
    // frames.
    o->work[HUD_W_WIDTH] = 4;
    objCmdClear(o);
    place(o, stockPosTbl[i][0], stockPosTbl[i][1]);
    show(o, i < 4);
  }
}

// Moves each regular icon one slot forward and hides the one at the front. An icon's entry word
// does not change, so it goes on showing the same unit as it travels.
void menuStockNext(void) {
  for (s32 i = 0; i < 4; ++i) {
    sObjWork *o = work_of(hud.pStockObj[i]);
    if (!o) continue;
    const s32 slot = (s32)o->work[HUD_W_SLOT];
    if (slot <= 0) {
      show(o, false);
      continue;
    }
    o->work[HUD_W_SLOT] = (u32)(slot - 1);
    // Dropping the queued move sends the icon straight from where it is now to its new slot,
    // instead of finishing the old move first.
    objCmdClear(o);
    push(o, CMD_MOVE, stockPosTbl[slot - 1][0], stockPosTbl[slot - 1][1]);
  }
}

void menuStockBoost(void) {
  sObjWork *o = work_of(hud.pStockObj[4]);
  if (!o) return;
  objCmdClear(o);
  place(o, stockPosTbl[4][0], stockPosTbl[4][1]);
  // The icon travels to the front position, yet its slot word stays 4. That is how
  // menuStockObjDraw still knows it as the boost icon.
  push(o, CMD_MOVE_LATE, stockPosTbl[0][0], stockPosTbl[0][1]);
  show(o, true);
}

void menuStockDead(s32 pos) {
  field_note_call("menuStockDead(%d)", pos);
  const sActStock *s = stock();
  // Acts only once the stock entry is empty, so the caller must clear entry[pos] first.
  if (!s || pos < 0 || pos >= ACT_STOCK_ENTRIES || s->entry[pos]) return;
  // Icon i always shows entry i, so only the icons after pos close the gap. With pos 1, icon 2
  // goes from slot 2 to slot 1; icon 1 itself needs no change, as its empty entry is no longer
  // drawn.
  for (s32 i = pos + 1; i < 4; ++i) {
    sObjWork *o = work_of(hud.pStockObj[i]);
    const s32 slot = o ? (s32)o->work[HUD_W_SLOT] : 0;
    if (slot <= 0) continue;
    o->work[HUD_W_SLOT] = (u32)(slot - 1);
    objCmdClear(o);
    push(o, CMD_MOVE, stockPosTbl[slot - 1][0], stockPosTbl[slot - 1][1]);
    printf("** StockDead %d %d\n", pos, i);
  }
}

s32 menuStatChrIdGet(const sObjWork *unit) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p) return 0;
  // Without a partner the unit falls back on its own id.
  if (((p->INFO & UNIT_INFO_VAVE) || unit_copy_kind(p->id)) && p->partner) return p->partner->id - 1;
  return p->id - 1;
}

void faceUVGet(const sObjWork *unit, s32 *u, s32 *v) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  const s32 i = menuStatChrIdGet(unit);
  const u16 info = p ? p->INFO : 0;
  s32 fu, fv;
  if (i >= 32) {
    fu = info & INFO_KIND_B ? 192 : info & INFO_KIND_A ? 213 : 234;
    fv = 0;
  } else {
    // An id of 0 gives index -1, which is raised to 0. Faces lie three to a row in cells of 21 by
    // 25 texels: index 7 is column 1, row 2, so (85, 50).
    const s32 k = i < 0 ? 0 : i;
    fu = k % 3 * 21 + 64;
    fv = k / 3 * 25;
  }
  if (u) *u = fu;
  if (v) *v = fv;
}

s32 menuATBObj(sTask *task) {
  sObjWork *o = work_of(task);
  if (!o) return 0;
  if (s32 *c = objCmdPtrGet(o)) {
    if (c[0] == ATB_CMD_WAIT) {
      if (--c[1] < 0) objCmdNext(o);
    } else if (c[0] == ATB_CMD_RISE) {
      if (approach(o, c[1], c[2], 8)) objCmdNext(o);
    }
  }
  if (hud.mapH != hud.mapHDist) {
    hud.mapH += hud.mapH < hud.mapHDist ? 8 : -8;
    // The 44 pixels between the limits are no multiple of 8. Collapsing goes 64, 56, 48, 40, 32,
    // 24, 16 and the last is raised to 20; without the clamp the height would pass its target and
    // swing about it.
    hud.mapH = hud.mapH < MAP_LOW ? MAP_LOW : hud.mapH > MAP_HIGH ? MAP_HIGH : hud.mapH;
  }
  if (hud.ETRot != hud.ETRotDist) {
    // The drum only turns forwards, so state 3 to 0 runs on through the full turn: 270 degrees
    // plus 12 steps of 8 is 366, wrapped to 6, which is within a step of 0 and snaps to it.
    // Wrapping has to come before the distance test, which does not measure across the turn.
    hud.ETRot += DRUM_STEP;
    if (hud.ETRot > TWO_PI) hud.ETRot -= TWO_PI;
    if (std::fabs(hud.ETRot - hud.ETRotDist) < DRUM_STEP) hud.ETRot = hud.ETRotDist;
  }
  return 0;
}

void menuATBObjDraw(sTask *task) {
  sObjWork *o = work_of(task);
  sGrGp gp;
  // Cleared on each draw, so a target position from an earlier frame can't attract the line when
  // no marker is placed now.
  hud.selX = hud.selY = 0;
  if (!o || !can_draw(&gp)) return;
  const s32 x = sx(o), y = sy(o);
  menuATBEnvMake(&gp);
  menuEventTimerDisp(&gp, x, y);
  menuMapDisp(&gp, x, y);
  if (hud.mapH == MAP_HIGH) {
    menuMapItemDisp(&gp, x, y);
    menuTgtLineDisp(&gp, x, y);
  }
  grPacketSend(&gp);
}

s32 menuBoostObj(sTask *) {
  hud.RingRot -= RING_STEP;
  return 0;
}

void menuBoostObjDraw(sTask *task) {
  sObjWork *o = work_of(task);
  const sActStock *s = stock();
  sGrGp gp;
  if (!o || !s) return;
  // If both boost places are filled, the first one is shown.
  sObjWork *boosting = s->boost[0] ? s->boost[0] : s->boost[1];
  if (!boosting && hidden(o)) return;
  if (!can_draw(&gp)) return;
  const s32 x = sx(o), y = sy(o);
  if (!boosting) {
    menuATBEnvMake(&gp);
    grOpenSpr(&gp);
    menuStatSprite(&gp, x, y, 94, 32, 154, 96);
    menuStatSprite(&gp, x + 36, y - 20, 24, 14, 128, 32);
    grCloseSpr(&gp);
    for (s32 i = 0; i < 3; ++i) {
      sObjWork *u = unitTbl[i];
      if (!u || !unit_para(u) || !calcBoostChk(u, 1)) continue;
      const s32 fx = x + boostOffsetsFirst[i], fy = y + boostOffsetsSecond[i];
      // Faces and their frames lie in different textures, so the environment is switched twice per
      // face. The sprite block is closed before each switch because the register writes go between
      // blocks.
      menuFaceEnvMake(&gp);
      grOpenSpr(&gp);
      face_sprite(&gp, u, fx, fy, 20);
      grCloseSpr(&gp);
      menuATBEnvMake(&gp);
      grOpenSpr(&gp);
      // Colour and place follow the party slot, so a unit keeps its own even when the others can't
      // boost.
      const u8 *c = boostColors[i];
      menuStatSpriteRGB(&gp, fx - 2, fy - 4, 24, 32, 128, 0, {c[0], c[1], c[2], c[3]});
      grCloseSpr(&gp);
    }
  } else {
    menuATBEnvMake(&gp);
    menuATBEnvPalSet(&gp, !s->boost[0] && s->boost[1] ? 0 : 2);
    grGsRegSet(&gp, GS_REG_ALPHA_1, 0x44);
    grGsRegSet(&gp, GS_REG_TEX1_1, 0x60);
    const f32 c = cosf(hud.RingRot), sn = sinf(hud.RingRot);
    // The centre of the turning ring is also the centre of the 20 by 24 face and its 24 by 28
    // frame below, so all three must move together.
    const f32 cx = (f32)(x + 50), cy = (f32)(y - 22);
    grOpenFT4(&gp);
    for (const RingHalf &h : boostFT4Pair) {
      sGrPolyFT4 q{};
      for (s32 i = 0; i < 4; ++i) {
        q.v[i] = {cx + h.x[i] * c - h.y[i] * sn, cy + h.x[i] * sn + h.y[i] * c, MENU_Z, 1.0f};
        q.u[i] = h.u[i];
        q.w[i] = h.v[i];
      }
      q.r = q.g = q.b = q.a = 128;
      grPutFT4(&gp, &q, nullptr);
    }
    grCloseFT4(&gp);
    // Returns to the values menuATBEnvMake sets; the ring's would otherwise carry over to the
    // plate.
    grGsRegSet(&gp, GS_REG_ALPHA_1, 0);
    grGsRegSet(&gp, GS_REG_TEX1_1, 0);
    menuATBEnvPalSet(&gp, 1);
    grOpenSpr(&gp);
    menuStatSprite(&gp, x, y, 94, 32, 154, 96);
    grCloseSpr(&gp);
    menuFaceEnvMake(&gp);
    grOpenSpr(&gp);
    face_sprite(&gp, boosting, x + 40, y - 34, 20);
    grCloseSpr(&gp);
    menuATBEnvMake(&gp);
    menuATBEnvPalSet(&gp, 1);
    grOpenSpr(&gp);
    menuStatSprite(&gp, x + 38, y - 36, 24, 28, 192, 32);
    grCloseSpr(&gp);
  }
  grPacketSend(&gp);
}

s32 menuCritObj(sTask *task) {
  sObjWork *o = work_of(task);
  s32 *c = o ? objCmdPtrGet(o) : nullptr;
  // Kind 0 covers a quarter of the remaining way each frame, the bonus labels half, so they arrive
  // sooner.
  if (c && c[0] == CMD_MOVE && approach(o, CRIT_X, CRIT_Y, o->work[HUD_W_CRIT_VALUE] ? 2 : 4)) objCmdNext(o);
  return 0;
}

void menuCritObjDraw(sTask *task) {
  sObjWork *o = work_of(task);
  sGrGp gp;
  // The label waits until the map is completely collapsed, but menuCritObj slides it meanwhile, so
  // it may appear already in place.
  if (!o || hidden(o) || hud.mapH != MAP_LOW || !can_draw(&gp)) return;
  const s32 x = sx(o), y = sy(o), n = (s32)o->work[HUD_W_CRIT_VALUE];
  menuStatIconEnvMake(&gp);
  grOpenSpr(&gp);
  menuStatSprite(&gp, x, y, 132, 24, 124, 0);
  if (n == 0) {
    menuStatSprite(&gp, x + 18, y + 4, 97, 16, 155, 25);
  } else if (n > 0) {
    menuStatSprite(&gp, x + 18, y + 4, 65, 16, 177, 42);
    // Pieces lie 24 texels apart: kinds 1, 2 and 3 start at u 177, 201 and 225.
    menuStatSprite(&gp, x + 83, y + 4, 24, 16, 153 + 24 * n, 59);
  }
  grCloseSpr(&gp);
  grPacketSend(&gp);
}

s32 menuStockObj(sTask *task) {
  sObjWork *o = work_of(task);
  if (!o) return 0;
  if (s32 *c = objCmdPtrGet(o)) {
    const bool moving = c[0] == CMD_MOVE || (c[0] == CMD_MOVE_LATE && o->cmdWork[0] > 0);
    if (moving && approach(o, c[1], c[2], 2)) objCmdNext(o);
  }
  if (o->work[HUD_W_WIDTH] < 20) o->work[HUD_W_WIDTH] = o->work[HUD_W_WIDTH] + 4 > 20 ? 20 : o->work[HUD_W_WIDTH] + 4;
  // Counts frames for two uses: it holds back a late move until it is above 0, and it sets the
  // phase of the pulsing frame.
  ++o->cmdWork[0];
  return 0;
}

void menuStockObjDraw(sTask *task) {
  sObjWork *o = work_of(task);
  const sActStock *s = stock();
  const sObjWork *panel = work_of(hud.pAtbObj);
  sGrGp gp;
  if (!o || !s || !panel || hidden(o) || s->size <= 0) return;
  const s32 slot = (s32)o->work[HUD_W_SLOT], entry = (s32)o->work[HUD_W_ENTRY];
  const bool boost_pick = s->pickKind == 2;
  // Slots beyond the picks left are not drawn: with size 4 and pick 3 the limit is 2, so only
  // slots 0 and 1 show. Slot 4 is exempt, being the boost icon.
  if (!(slot < s->size + 1 - s->pick || slot == 4)) return;
  // Exactly one icon may stand at the front: slot 4 for a boost pick, slot 0 for any other.
  if ((slot == 0 && boost_pick) || (slot == 4 && !boost_pick)) return;
  const sObjWork *u = slot == 4 ? s->last : entry >= 0 && entry < ACT_STOCK_ENTRIES ? s->entry[entry] : nullptr;
  if (!u || !unit_para(u) || !(u->flags & 1) || (u->flags & UNIT_F_DEAD)) return;
  if (!can_draw(&gp)) return;
  const s32 w = (s32)o->work[HUD_W_WIDTH];
  // Keeps the centre fixed while the icon widens: at width 20 the two terms cancel, at width 4
  // they shift it 8 pixels right.
  const s32 x = sx(panel) + sx(o) - w / 2 + 10;
  const s32 y = sy(panel) + sy(o) - (u == tgtUnitGet() ? 4 : 0);
  menuFaceEnvMake(&gp);
  grOpenSpr(&gp);
  face_sprite(&gp, u, x, y, w);
  grCloseSpr(&gp);
  menuATBEnvMake(&gp);
  grOpenSpr(&gp);
  // Waiting icons get the plain frame; the front one, slot 0 or 4, gets the pulsing frame.
  if (slot >= 1 && slot <= 3) {
    menuStatSprite2(&gp, x - 2, y - 2, w + 4, 28, 192, 32, 217, 61);
  } else {
    const u8 level = (u8)grey_pulse(o->cmdWork[0]);
    menuStatSprite2RGB(&gp, x - 4, y - 4, w + 8, 32, 216, 64, 244, 97, {level, level, level, 128});
  }
  grCloseSpr(&gp);
  grPacketSend(&gp);
}

}  // extern "C"

sHudState *hud_state_for_tests(void) { return &hud; }
// Lives outside `hud`, so the clearing in menuStatDispCreate leaves it alone; it holds for every
// later HUD until set again.
void hud_timer_start_for_tests(s32 value) { timer_start_for_tests = value; }
