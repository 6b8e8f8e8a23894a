/*
 * Draws the lock-on marker for one host robot and the opponent it follows. Each display call
 * advances the animation by a fixed step, lets a small state machine choose position and scale,
 * then draws the rings, the centre arrow and the weapon marks through one paint object. The offset
 * result read back after placing is kept for the next frame, where a shrinking marker needs it.
 * Nothing is drawn until both robots are set.
 */
#include "game1/robot/rg_disp_gameinfo.h"

#include <cmath>
#include <cstring>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_disp_wpn_dat.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_math.h"

namespace {

const char kFile[] = "../rg_disp_gameinfo.euc";
const f32 kPi = 3.14159265f;
const f32 kDistance = 180.0f;  // the projection's pull radius
const u32 kMarkerRect = 485;   // centred, own size, scaled, turned, aspect-corrected

bool info_ok(const RgDispGameInfo *p, int line) {
  if (p) return true;
  assert_prog("pInfo != NIL", kFile, line);
  return false;
}

// Brings an angle back into -pi to pi by whole turns: 3.1 + 0.098 becomes about -3.085. The loops
// suit the small steps added each frame, which need one pass at most.
f32 wrap(f32 a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

bool position(const RgRobot *r, ZrgVector *out) {
  RgGeomRobot *g = RgRobotGetGeom(r);
  if (!g) return false;
  __RgGeomPointGetPos(&g->m_inBall.m_inPoint, out, kFile, __LINE__);
  out->w = 1.0f;
  return true;
}

const RgBxxPic *pic(RgDispGameInfo *p, const char *name) {
  if (!p->m_pTex) return nullptr;  // the missing pack was reported when it was loaded
  const RgBxxPic *pc = RgBxxGetPic(p->m_pTex, name);
  if (!pc) RgError("not exist '%s' picture", kFile, __LINE__, name);
  return pc;
}

// Draws one picture of the marker. x and y are shifts from the paint offset, which must be set
// before the first call in a frame.
void marker(RgDispGameInfo *p, const char *name, s32 x, s32 y, f32 rot, f32 scale, s32 grey) {
  const RgBxxPic *pc = pic(p, name);
  if (!pc) return;
  const s32 colour[4] = {grey, grey, grey, 127};
  ZrgPaint2DUseTexture(p->m_pPaint, pc);
  ZrgPaint2DAlpha(p->m_pPaint, 1);
  ZrgPaint2DColor(p->m_pPaint, colour);
  ZrgPaint2DRect r;
  InitZrgPaint2DRect(&r, kMarkerRect);
  r.m_nX = x, r.m_nY = y;
  r.m_fRot = rot, r.m_fScale = scale;
  ZrgPaint2DDrawRect(p->m_pPaint, &r);
}

// Where the marker goes this frame; false when it is not placed anew.
bool place(RgDispGameInfo *p, s32 bSees, const ZrgVector *sub) {
  // Sight is checked in each state, so growing and shrinking can reverse midway from the current
  // scale. A state set here takes effect in this switch on the next frame.
  ZrgPaint2D *paint = p->m_pPaint;
  switch (p->m_nLockStat) {
    case RG_DISP_LOCK_APPEARING:
      p->m_fScale += 0.1f;
      if (p->m_fScale > 1.0f) {
        p->m_fScale = 1.0f;
        p->m_nLockStat = RG_DISP_LOCK_SHOWN;
      }
      // A marker still growing is placed like a full one, and it too starts shrinking if sight is
      // lost.
      [[fallthrough]];
    case RG_DISP_LOCK_SHOWN:
      if (!bSees) p->m_nLockStat = RG_DISP_LOCK_LOSING;
      ZrgPaint2DOffset3DForce(paint, &sub->x, kDistance);
      return true;
    case RG_DISP_LOCK_LOSING:
      p->m_fScale -= 0.1f;
      if (p->m_fScale < 0.0f) {
        p->m_fScale = 0.0f;
        p->m_nLockStat = RG_DISP_LOCK_HIDDEN;
      }
      // Comes after the scale test, so regained sight wins over hiding even on the frame where the
      // scale reaches its end.
      if (bSees) p->m_nLockStat = RG_DISP_LOCK_APPEARING;
      // m_inResult still holds the previous frame's position here, because the display refreshes
      // it only after placing. The marker thus stays put instead of following an unseen opponent.
      ZrgPaint2DOffset2D(paint, p->m_inResult.m_anDrawn[0], p->m_inResult.m_anDrawn[1]);
      return true;
    case RG_DISP_LOCK_HIDDEN:
      if (bSees) p->m_nLockStat = RG_DISP_LOCK_APPEARING;
      ZrgPaint2DOffset2D(paint, p->m_inResult.m_anDrawn[0], p->m_inResult.m_anDrawn[1]);
      p->m_fScale = 0.0f;
      return true;
    default:
      RgError("unknown lock-on-stat %d", kFile, __LINE__, p->m_nLockStat);
      return false;
  }
}

}  // namespace

// A paint that could not be made does not fail the creation; the display then returns at once. The
// texture pack is only borrowed, and disposing leaves it alone.
RgDispGameInfo *CreateRgDispGameInfo(RgBxx *pTex) {
  auto *p = (RgDispGameInfo *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispGameInfo), kFile, __LINE__);
  if (!p) return nullptr;
  memset(p, 0, sizeof *p);
  p->m_pTex = pTex;
  p->m_fScale = 1.0f;
  p->m_nLockStat = RG_DISP_LOCK_HIDDEN;
  p->m_nDrawID = -2;
  p->m_pPaint = CreateZrgPaint2D_sub(kFile, __LINE__);
  if (p->m_pPaint) ZrgPaint2DSetDrawPrio(p->m_pPaint, 4);
  return p;
}

void DisposeRgDispGameInfo(RgDispGameInfo *pInfo) {
  if (!info_ok(pInfo, __LINE__)) return;
  if (pInfo->m_pPaint) DisposeZrgPaint2D_sub(pInfo->m_pPaint, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pInfo, kFile, __LINE__);
}

// The robot is borrowed and must outlive its use here. Null is accepted and stops the drawing.
void RgDispGameInfoSetHostRobot(RgDispGameInfo *pInfo, RgRobot *pRobot) {
  if (info_ok(pInfo, __LINE__)) pInfo->m_pHost = pRobot;
}

void RgDispGameInfoSetSubRobot(RgDispGameInfo *pInfo, RgRobot *pRobot) {
  if (info_ok(pInfo, __LINE__)) pInfo->m_pSub = pRobot;
}

void RgDispGameInfoSetStudio(RgDispGameInfo *pInfo, s32 nDrawID) {
  if (!info_ok(pInfo, __LINE__)) return;
  pInfo->m_nDrawID = nDrawID;
  if (pInfo->m_pPaint) ZrgPaint2DSetDrawID(pInfo->m_pPaint, nDrawID);
}

void RgDispGameInfoPassTime(RgDispGameInfo *pInfo, f32 fTime) {
  (void)fTime;
  info_ok(pInfo, __LINE__);
}

void RgDispGameInfoDisplay(RgDispGameInfo *pInfo) {
  if (!info_ok(pInfo, __LINE__) || !pInfo->m_pPaint) return;
  ZrgPaint2D *paint = pInfo->m_pPaint;
  ZrgVector host, sub;
  if (!pInfo->m_pSub || !pInfo->m_pHost || !position(pInfo->m_pHost, &host) || !position(pInfo->m_pSub, &sub)) {
    // Flushes here as at the normal end. The spin, the scale and the lock state stay frozen until
    // both robots have a position.
    ZrgPaint2DFlush(paint);
    return;
  }
  // The step is 1/64 of a turn per display call, whatever time has passed.
  pInfo->m_fSpin = wrap(pInfo->m_fSpin + 0.09817477f);
  pInfo->m_fPulse = wrap(pInfo->m_fPulse + 0.33379424f);

  const s32 bSees = RgRobotGetStatusFlags(pInfo->m_pHost) & 1;
  const f32 dx = sub.x - host.x, dy = sub.y - host.y, dz = sub.z - host.z;
  f32 d = sqrtf(dx * dx + dy * dy + dz * dz);
  d = d < 0.0f ? 0.0f : d > 50.0f ? 50.0f : d;
  // 1 at no distance, 0 from 50 units on. The first ring thus turns between -45 and 45 degrees and
  // the third scales from 0.75 to 1.35; at 25 units they have 0 degrees and 1.05.
  const f32 close = 1.0f - d / 50.0f;
  const f32 turn = (close - 0.5f) * kPi / 2;
  const f32 grow = close * 0.6f + 0.75f;

  // A confused host sees the marker jump around its own position each frame. Full scale with the
  // appearing state means that the first normal frame afterwards goes straight to shown, and that
  // the centre arrow stays off meanwhile.
  if (RgRobotIsConfused(pInfo->m_pHost)) {
    ZrgVector at = host;
    at.x += ZrgRand(-50.0f, 50.0f);
    at.y += ZrgRand(-10.0f, 10.0f);
    at.z += ZrgRand(-50.0f, 50.0f);
    ZrgPaint2DOffset3DForce(paint, &at.x, kDistance);
    pInfo->m_fScale = 1.0f;
    pInfo->m_nLockStat = RG_DISP_LOCK_APPEARING;
  } else {
    place(pInfo, bSees, &sub);
  }

  const f32 s = pInfo->m_fScale;
  // Must follow the placing and precede the arrow, which reads the pull from this result.
  ZrgPaint2DOffsetResult(paint, &pInfo->m_inResult);
  marker(pInfo, "001.bmp", 0, 0, turn, s, 128);
  marker(pInfo, "002.bmp", 0, 0, 0.0f, s, 128);
  marker(pInfo, "003.bmp", 0, 0, 0.0f, s * grow, 128);

  if (pInfo->m_nLockStat == RG_DISP_LOCK_SHOWN) {
    const ZrgPaint2DResult &r = pInfo->m_inResult;
    if (r.m_bPulled) {
      // Off screen: the arrow points along the pull and pulses toward it.
      const f32 k = atan2f(r.m_afDir[1], r.m_afDir[0]);
      const f32 rad = 5.0f * sinf(pInfo->m_fPulse);
      // n undoes the arrow's own turn of k + pi/2, so both sums below come to (0, -rad) for any k,
      // before truncation to whole pixels. Turned by k + pi/2, that point lies rad along the pull.
      const f32 n = -(k + kPi / 2);
      const s32 ox = (s32)(rad * cosf(k) * cosf(n) - rad * sinf(k) * sinf(n));
      const s32 oy = (s32)(rad * sinf(k) * cosf(n) + rad * cosf(k) * sinf(n));
      marker(pInfo, "polygon.bmp", ox, oy, k + kPi / 2, 1.0f, 128);
    } else {
      marker(pInfo, "polygon.bmp", 0, 0, pInfo->m_fSpin, 1.0f, 128);
    }
  }

  if (s > 0.3f) {
    // Four swings per turn of the spin, 16 frames each. The marks move in and out together: w = 8
    // puts the side ones at -40 and 40, w = -8 at -56 and 56.
    const s32 w = (s32)(sinf(4.0f * pInfo->m_fSpin) * 8.0f);
    for (s32 slot = 0; slot < 3; ++slot) {
      RgWeapon *wp = RgDispWpnDat_GetWeapon(pInfo->m_pHost, slot);
      // Slots that are empty, not targeting or out of shots show no mark; a weapon that is merely
      // busy keeps a dark one.
      if (!wp || !RgDispWpnDat_IsTargetting(wp) || !(RgWeaponGetShotNum(wp) > 0.0f)) continue;
      const s32 grey = RgWeaponIsNotBusy(wp) ? 128 : 32;
      if (slot == 0) marker(pInfo, "011.bmp", w - 48, 0, 0.0f, 1.0f, grey);
      if (slot == 1) marker(pInfo, "012.bmp", 48 - w, 0, 0.0f, 1.0f, grey);
      if (slot == 2) {
        marker(pInfo, "013.bmp", 0, w - 48, 0.0f, 1.0f, grey);
        marker(pInfo, "014.bmp", 0, 48 - w, 0.0f, 1.0f, grey);
      }
    }
  }
  ZrgPaint2DFlush(paint);
}
