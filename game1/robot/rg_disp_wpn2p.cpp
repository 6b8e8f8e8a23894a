/*
 * Shows weapon names, ammunition and a dash gauge for two players, one in each half of the screen.
 * Each player has a separate painter, gauge and left edge, so one side can be empty while the
 * other draws. RgDispWpn2PSetRobot binds the robots and fetches the pictures, RgDispWpn2PPassTime
 * moves the dash gauges, and RgDispWpn2PDisp picks up weapon changes, draws and flushes per
 * player. Weapons have no gauges here, only text.
 */
#include "game1/robot/rg_disp_wpn2p.h"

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
#include "game1/robot/zrg_paint2d.h"

namespace {

const char kFile[] = "../rg_disp_wpn2p.euc";

bool disp_ok(const RgDispWpn2P *d, int line) {
  if (d) return true;
  assert_prog("pDisp != NIL", kFile, line);
  return false;
}

// The texture pack comes from the shared battle data at each lookup, not from the caller, and may
// be null; pic_of then gives null too.
RgBxx *pack(void) { return RgBattleCommonDataGetDispTex(InstanceOfRgBattleCommonData()); }
const RgBxxPic *pic_of(const char *name) { return pack() ? RgBxxGetPic(pack(), name) : nullptr; }

// A negative slot forces the weapon to null whatever w is, so slot -1 never carries a weapon.
void _SetWep(RgDispWpn2PWep *e, RgWeapon *w, s32 slot) {
  // The slot is kept without a weapon, so one taken up later shows.
  e->m_pWeapon = slot < 0 ? nullptr : w;
  e->m_nSlot = slot;
}

// A window of a board picture drawn at (x, y) in 232 x 24.
void board(ZrgPaint2D *p, const RgBxxPic *pic, s32 u, s32 v, s32 uw, s32 vh, s32 x, s32 y) {
  if (!pic) return;
  ZrgPaint2DUseTexture(p, pic);
  ZrgPaint2DAlpha(p, 0);
  // Offset and size choose the source window while the target stays 232 x 24, so a window of 234 x
  // 26 is scaled down slightly to fit.
  ZrgPaint2DSetUVOffset(p, u, v);
  ZrgPaint2DSetUVSize(p, uw, vh);
  ZrgPaint2DDrawXYWH(p, 0, x, y, 232, 24);
}

void text(ZrgPaint2D *p, RgFont *font, const char *s, s32 x, s32 y) {
  if (font) RgFontStr(p, font, s, x, y, 0);
}

// Binds one player's half. A null robot sets the three slots to -1 and returns early, keeping the
// old pictures and gauge; they are not shown, because disp_player stops on a null robot.
void set_player(RgDispWpn2PPlayer *e, RgRobot *r, s32 index) {
  e->m_pRobot = r;
  for (s32 i = 0; i < 3; ++i) _SetWep(&e->m_aWep[i], RgDispWpnDat_GetWeapon(r, i), r ? i : -1);
  if (!r) return;
  e->m_nLeft = index ? 264 : 8;
  if (e->m_pPaint) ZrgPaint2DSetDrawID(e->m_pPaint, index);
  e->m_pBoardA = pic_of("board_sa.bmp");
  e->m_pBoardB = pic_of("board_sb.bmp");
  e->m_pBoost = pic_of("boost.bmp");
  if (e->m_pDash) {
    RgGaugeDisp *g = RgGaugeGetDisp(e->m_pDash);
    RgGaugeDispSetTex(g, pic_of("bar_dash.bmp"), nullptr);
    RgGaugeDispSetBarUVWH(g, 14, 8, 183, 12);
    RgGaugeDispSetAlpha(g, 1);
    // The gauge starts 24 from the player's left edge: x is 8 + 24 = 32 for the first player and
    // 264 + 24 = 288 for the second.
    RgGaugeDispSetPos(g, e->m_nLeft + 24, 426);
  }
}

// Draws one player's half and flushes that player's painter. Nothing is submitted without both a
// robot and a painter.
void disp_player(RgDispWpn2P *d, RgDispWpn2PPlayer *e) {
  if (!e->m_pRobot || !e->m_pPaint) return;
  ZrgPaint2D *p = e->m_pPaint;
  RgFont *names = RgBattleCommonDataDispWeaponFont(InstanceOfRgBattleCommonData());
  for (s32 i = 0; i < 3; ++i) {
    RgDispWpn2PWep &w = e->m_aWep[i];
    // Looks the weapon up again by its kept slot number at each draw, so an exchanged, dropped or
    // newly taken weapon shows at once.
    if (w.m_nSlot != -1) {
      RgWeapon *now = RgDispWpnDat_GetWeapon(e->m_pRobot, w.m_nSlot);
      if (now != w.m_pWeapon) _SetWep(&w, now, w.m_nSlot);
    }
    // Rows are 20 apart: y is 360, 380 and 400 for slots 0, 1 and 2.
    const s32 y = 360 + 20 * i;
    if (!w.m_pWeapon) {
      text(p, names, "UNARMED", e->m_nLeft, y);
      continue;
    }
    char buf[RG_DISP_WPN_TEXT_MAX];
    RgDispWpnDat_CreateRestNumStr(w.m_pWeapon, buf);
    text(p, names, RgDispWpnDat_GetName(w.m_pWeapon), e->m_nLeft, y);
    text(p, d->m_pBulletFont, buf, e->m_nLeft + 64, y);
  }
  if (e->m_pDash) RgGaugeDraw(e->m_pDash, p);
  // Board B's window and position are both shifted by 2 from board A's, and A is submitted after
  // it at (left, 420).
  board(p, e->m_pBoardB, 122, 66, 234, 26, e->m_nLeft + 2, 422);
  board(p, e->m_pBoardA, 120, 64, 232, 24, e->m_nLeft, 420);
  if (e->m_pBoost) {
    ZrgPaint2DUseTexture(p, e->m_pBoost);
    ZrgPaint2DAlpha(p, 0);
    ZrgPaint2DDrawXYWH(p, ZRG_PAINT2D_OWN_SIZE, e->m_nLeft + 160, 400, 0, 0);
  }
  ZrgPaint2DFlush(p);
}

}  // namespace

// Pictures for the boards and dash gauge are not fetched here but in set_player, so a new panel
// has none until a robot is set.
RgDispWpn2P *CreateRgDispWpn2P(void) {
  auto *d = (RgDispWpn2P *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispWpn2P), kFile, __LINE__);
  if (!d) return nullptr;
  memset(d, 0, sizeof *d);
  for (s32 i = 0; i < 2; ++i) {
    RgDispWpn2PPlayer &e = d->m_aPlayer[i];
    e.m_nLeft = i ? 264 : 8;
    // Needed after the memset, since a zeroed slot number would name the valid slot 0.
    for (RgDispWpn2PWep &w : e.m_aWep) w.m_nSlot = -1;
    e.m_pDash = CreateRgGauge();
    e.m_pPaint = CreateZrgPaint2D_sub(kFile, __LINE__);
    if (e.m_pPaint) {
      ZrgPaint2DSetDrawPrio(e.m_pPaint, 4);
      ZrgPaint2DSetDrawID(e.m_pPaint, i);
    }
  }
  d->m_pWpnAll = pic_of("wpn_all.bmp");
  d->m_pBulletFont = RgBattleCommonDataBulletFont(InstanceOfRgBattleCommonData());
  return d;
}

// Frees what each player owns, then the record. Robots, weapons, pictures and fonts are borrowed.
void DisposeRgDispWpn2P(RgDispWpn2P *pDisp) {
  if (!disp_ok(pDisp, __LINE__)) return;
  for (RgDispWpn2PPlayer &e : pDisp->m_aPlayer) {
    if (e.m_pDash) DisposeRgGauge(e.m_pDash);
    if (e.m_pPaint) DisposeZrgPaint2D_sub(e.m_pPaint, kFile, __LINE__);
  }
  RgHeapFree(InstanceOfRgHeap(), pDisp, kFile, __LINE__);
}

// Either robot may be null, which leaves that player's half undrawn.
void RgDispWpn2PSetRobot(RgDispWpn2P *pDisp, RgRobot *pRobot1, RgRobot *pRobot2) {
  if (!disp_ok(pDisp, __LINE__)) return;
  set_player(&pDisp->m_aPlayer[0], pRobot1, 0);
  set_player(&pDisp->m_aPlayer[1], pRobot2, 1);
}

void RgDispWpn2PPassTime(RgDispWpn2P *pDisp, f32 fTime) {
  if (!disp_ok(pDisp, __LINE__)) return;
  for (RgDispWpn2PPlayer &e : pDisp->m_aPlayer) {
    // A player without a robot is skipped and the other one still advances.
    if (!e.m_pRobot || !e.m_pDash) continue;
    RgGaugeSetValue(e.m_pDash, RgRobotGetDashTime(e.m_pRobot));
    RgGaugePassTime(e.m_pDash, fTime);
  }
}

void RgDispWpn2PDisp(RgDispWpn2P *pDisp) {
  if (!disp_ok(pDisp, __LINE__)) return;
  for (RgDispWpn2PPlayer &e : pDisp->m_aPlayer) disp_player(pDisp, &e);
}
