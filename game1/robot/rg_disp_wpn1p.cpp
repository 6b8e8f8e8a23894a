/*
 * Keeps a one-player weapon panel in step with a robot and draws it. Creation builds every gauge,
 * picture and font pointer once; RgDispWpn1PSetRobot then binds a robot, and until that happens
 * the time and draw calls do nothing. Each frame RgDispWpn1PPassTime feeds current values to the
 * gauges and advances them, and RgDispWpn1PDisp submits pictures, gauges and texts to one painter
 * and flushes it. Both compare each slot with the weapon the robot holds at that moment, so a
 * weapon swapped in play needs no new SetRobot call.
 */
#include "game1/robot/rg_disp_wpn1p.h"

#include <cstring>

#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_disp_wpn_dat.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_font.h"
#include "game1/robot/rg_gauge.h"
#include "game1/robot/rg_gauge_disp.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_paint2d.h"

namespace {

const char kFile[] = "../rg_disp_wpn1p.euc";

bool disp_ok(const RgDispWpn1P *d, int line) {
  if (d) return true;
  assert_prog("pDisp != NIL", kFile, line);
  return false;
}

// Without a texture pack the result is null, which the paint helpers skip, so the panel can still
// run without its art.
const RgBxxPic *pic_of(RgBxx *tex, const char *name) { return tex ? RgBxxGetPic(tex, name) : nullptr; }

// Placement of one slot: the bar picture and its u, v, w, h window, then screen positions for the
// gauge, the ammunition text and the name. ammo_right is handed to RgFontStr as its last argument.
struct SlotLook {
  const char *bar;
  s32 win[4];
  s32 gauge[2];
  s32 ammo[2];
  s32 ammo_right;
  s32 name[2];
};
// Indexed by slot number, so the order must match m_aSlot: left, right, back.
const SlotLook kSlots[3] = {
    {"bar_wepl.bmp", {2, 15, 74, 11}, {114, 383}, {183, 359}, 1, {8, 365}},
    {"bar_wepr.bmp", {2, 6, 74, 11}, {338, 374}, {392, 351}, 1, {452, 366}},
    {"bar_wepb.bmp", {14, 11, 74, 11}, {302, 395}, {243, 383}, 0, {416, 401}},
};

// Texture and alpha are set before the draw that uses them. The zero width and height go with
// ZRG_PAINT2D_OWN_SIZE, which stands in for an explicit size.
void _paint_one_texture_alpha(ZrgPaint2D *p, const RgBxxPic *pic, s32 x, s32 y, s32 alpha) {
  if (!pic) return;
  ZrgPaint2DUseTexture(p, pic);
  ZrgPaint2DAlpha(p, alpha);
  ZrgPaint2DDrawXYWH(p, ZRG_PAINT2D_OWN_SIZE, x, y, 0, 0);
}

void _paint_one_texture(ZrgPaint2D *p, const RgBxxPic *pic, s32 x, s32 y) { _paint_one_texture_alpha(p, pic, x, y, 0); }

// Binds weapon w to a slot and sets its gauge to match. A null w clears the slot and switches the
// gauge off.
void _SetWepDisp(RgDispWpn1PSlot *e, RgWeapon *w, s32 slot) {
  if (!w) {
    e->m_pWeapon = nullptr;
    if (e->m_pGauge) RgGaugeSetActivity(e->m_pGauge, 0);
    return;
  }
  // Rebinding the same weapon to the same slot is skipped only while the gauge is drawable;
  // otherwise the gauge is set up again below.
  if (w == e->m_pWeapon && slot == e->m_nSlot && e->m_pGauge && RgGaugeDispIsDrawable(RgGaugeGetDisp(e->m_pGauge)))
    return;
  // Must be worked out before m_pWeapon is overwritten on the next line, or it would always be
  // false.
  const bool other = w != e->m_pWeapon;
  e->m_pWeapon = w;
  e->m_nSlot = slot;
  if (!e->m_pGauge) return;
  // Bare hands stay stored as a weapon and only lose their gauge, so the panel prints that
  // weapon's own name; the fixed "UNARMED" text is for a slot with no weapon at all.
  if (RgDispWpnDat_IsUnArmed(w)) {
    RgGaugeSetActivity(e->m_pGauge, 0);
  } else {
    // Another weapon's bar is measured by what that weapon holds now.
    if (other) e->m_pGauge->m_bStarted = 0;
    RgGaugeSetActivity(e->m_pGauge, 1);
    RgGaugeSetValue(e->m_pGauge, RgWeaponGetShotNum(w));
  }
}

// Compares pointers first, so a frame without a weapon change costs one lookup and leaves the
// gauge's state alone.
void _UpdateWepDisp(RgDispWpn1P *d, s32 slot) {
  RgWeapon *now = RgDispWpnDat_GetWeapon(d->m_pRobot, slot);
  if (now != d->m_aSlot[slot].m_pWeapon) _SetWepDisp(&d->m_aSlot[slot], now, slot);
}

// Builds one slot's gauge. A missing bar picture is reported but does not stop the set-up. The
// gauge starts inactive and is switched on by _SetWepDisp once an armed weapon arrives.
RgGauge *weapon_gauge(RgBxx *tex, const SlotLook &l) {
  RgGauge *g = CreateRgGauge();
  if (!g) return nullptr;
  RgGaugeDisp *d = RgGaugeGetDisp(g);
  const RgBxxPic *bar = pic_of(tex, l.bar);
  if (!bar) assert_prog("pBarTex != NIL", kFile, __LINE__);
  RgGaugeDispSetTex(d, bar, pic_of(tex, "bar_wepd.bmp"));
  RgGaugeDispSetBarUVWH(d, l.win[0], l.win[1], l.win[2], l.win[3]);
  RgGaugeDispSetRestUVWH(d, 0, 0, 0, 11);
  RgGaugeDispSetAlpha(d, 0);
  RgGaugeDispSetPos(d, l.gauge[0], l.gauge[1]);
  RgGaugeSetActivity(g, 0);
  return g;
}

void text(ZrgPaint2D *p, RgFont *font, const char *s, s32 x, s32 y, int right) {
  if (font) RgFontStr(p, font, s, x, y, right);
}

}  // namespace

// Returns null only when the record itself cannot be allocated. A gauge or painter that fails to
// build stays null, and the later calls test for it.
RgDispWpn1P *CreateRgDispWpn1P(RgBxx *pTex) {
  auto *d = (RgDispWpn1P *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispWpn1P), kFile, __LINE__);
  if (!d) return nullptr;
  // Zeroing leaves the robot and the slot weapons null, which is the unbound state the other calls
  // check for.
  memset(d, 0, sizeof *d);
  for (s32 i = 0; i < 3; ++i) {
    d->m_aSlot[i].m_pTex = pTex;
    d->m_aSlot[i].m_nSlot = i;
    d->m_aSlot[i].m_pGauge = weapon_gauge(pTex, kSlots[i]);
  }
  d->m_pBoardA = pic_of(pTex, "board_sa.bmp");
  d->m_pBoardB = pic_of(pTex, "board_sb.bmp");
  d->m_pBoost = pic_of(pTex, "boost.bmp");
  d->m_pMph = pic_of(pTex, "mph1.bmp");
  RgBattleCommonData *env = InstanceOfRgBattleCommonData();
  d->m_pBulletFont = RgBattleCommonDataBulletFont(env);
  d->m_pNameFont = RgBattleCommonDataDispWeaponFont(env);
  d->m_pTimeFont = RgBattleCommonDataTimeFont(env);
  if ((d->m_pDash = CreateRgGauge())) {
    RgGaugeDisp *g = RgGaugeGetDisp(d->m_pDash);
    RgGaugeDispSetTex(g, pic_of(pTex, "bar_dash.bmp"), nullptr);
    RgGaugeDispSetBarUVWH(g, 14, 8, 183, 12);
    RgGaugeDispSetAlpha(g, 1);
    RgGaugeDispSetPos(g, 142, 424);
  }
  d->m_pPaint = CreateZrgPaint2D_sub(kFile, __LINE__);
  if (d->m_pPaint) ZrgPaint2DSetDrawPrio(d->m_pPaint, 4);
  return d;
}

// Frees the gauges and the painter before the record that holds their pointers. The robot,
// weapons, pictures and fonts are borrowed and left alone.
void DisposeRgDispWpn1P(RgDispWpn1P *pDisp) {
  if (!disp_ok(pDisp, __LINE__)) return;
  for (RgDispWpn1PSlot &s : pDisp->m_aSlot)
    if (s.m_pGauge) DisposeRgGauge(s.m_pGauge);
  if (pDisp->m_pDash) DisposeRgGauge(pDisp->m_pDash);
  if (pDisp->m_pPaint) DisposeZrgPaint2D_sub(pDisp->m_pPaint, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pDisp, kFile, __LINE__);
}

// A null robot is accepted: the weapon lookup then gives null for each slot, which clears them
// all.
void RgDispWpn1PSetRobot(RgDispWpn1P *pDisp, RgRobot *pRobot) {
  if (!disp_ok(pDisp, __LINE__)) return;
  pDisp->m_pRobot = pRobot;
  for (s32 i = 0; i < 3; ++i) _SetWepDisp(&pDisp->m_aSlot[i], RgDispWpnDat_GetWeapon(pRobot, i), i);
}

void RgDispWpn1PPassTime(RgDispWpn1P *pDisp, f32 fTime) {
  if (!disp_ok(pDisp, __LINE__) || !pDisp->m_pRobot) return;
  if (pDisp->m_pDash) {
    // The new value goes in before time is passed, so the gauge advances on this frame's dash
    // time; the weapon gauges below follow the same order.
    RgGaugeSetValue(pDisp->m_pDash, RgRobotGetDashTime(pDisp->m_pRobot));
    RgGaugePassTime(pDisp->m_pDash, fTime);
  }
  for (s32 i = 0; i < 3; ++i) {
    // Must come before m_pWeapon is read, so the shot count is taken from the weapon held now and
    // not from one already replaced.
    _UpdateWepDisp(pDisp, i);
    RgDispWpn1PSlot &s = pDisp->m_aSlot[i];
    if (s.m_pWeapon && s.m_pGauge) {
      RgGaugeSetValue(s.m_pGauge, RgWeaponGetShotNum(s.m_pWeapon));
      RgGaugePassTime(s.m_pGauge, fTime);
    }
  }
}

void RgDispWpn1PDisp(RgDispWpn1P *pDisp) {
  if (!disp_ok(pDisp, __LINE__) || !pDisp->m_pRobot || !pDisp->m_pPaint) return;
  ZrgPaint2D *p = pDisp->m_pPaint;
  _paint_one_texture(p, pDisp->m_pBoardB, 0, 352);
  _paint_one_texture(p, pDisp->m_pBoardA, 0, 352);
  _paint_one_texture(p, pDisp->m_pBoost, 160, 400);
  if (pDisp->m_pDash) RgGaugeDraw(pDisp->m_pDash, p);
  // Shared by the speed text and the ammunition texts; each is drawn before the next one
  // overwrites it.
  char buf[RG_DISP_WPN_TEXT_MAX];
  RgDispWpnDat_CreateSpeedStr(pDisp->m_pRobot, buf);
  text(p, pDisp->m_pTimeFont, buf, 92, 415, 1);
  for (s32 i = 0; i < 3; ++i) {
    // Repeated here because the weapon may have changed since the last RgDispWpn1PPassTime.
    _UpdateWepDisp(pDisp, i);
    RgDispWpn1PSlot &s = pDisp->m_aSlot[i];
    const SlotLook &l = kSlots[i];
    if (!s.m_pWeapon) {
      text(p, pDisp->m_pNameFont, "UNARMED", l.name[0], l.name[1], 0);
      continue;
    }
    if (s.m_pGauge) RgGaugeDraw(s.m_pGauge, p);
    RgDispWpnDat_CreateRestNumStr(s.m_pWeapon, buf);
    text(p, pDisp->m_pBulletFont, buf, l.ammo[0], l.ammo[1], l.ammo_right);
    text(p, pDisp->m_pNameFont, RgDispWpnDat_GetName(s.m_pWeapon), l.name[0], l.name[1], 0);
  }
  ZrgPaint2DFlush(p);
}
