/*
 * Moves arrays of particles and draws them as additive billboards, both through request queues in
 * one shared driver. ZrgParticleDriverPassTimeReq queues an array, and ZrgParticleDriverPassTime
 * integrates the queue and empties it. ZrgParticleDriverDispReq queues an array with its picture,
 * and ZrgParticleDriverDisp registers _Render and _Clear to draw and empty that queue. Both queues
 * hold the caller's pointers, not copies, so an array must stay allocated until its requests are
 * consumed.
 */
#include "game1/robot/zrg_particle.h"

#include <cmath>
#include <cstring>

#include "game1/nml/nml.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_paint2d.h"
#include "platform/console/gif_tag.h"

namespace {

const char kFile[] = "../zrg_particle.euc";

constexpr f32 kPi = 3.14159265f;
constexpr f32 kDepthLimit = 28000.0f;
// In 1/16 pixel: a half width may reach just under 128 pixels, and the right edge must fit the
// 16-bit X field of XYZ2.
constexpr s32 kHalfMax = 2047, kRightMax = 65535;
constexpr u64 kClamp = 0x3FC003FC000ull, kAlphaAdd = 0x8000000068ull;
constexpr u32 kTest = 0x73001;
constexpr u32 kPrim = 0x154;  // strip, textured, blended, UV

bool drv_ok(const ZrgParticleDriver *d, int line) {
  if (d) return true;
  assert_prog("pDrv != NIL", kFile, line);
  return false;
}

f32 clampf(f32 v, f32 lo, f32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Brings an angle into -pi..pi: 4.0 becomes fmod(7.14, 6.28) = 0.86, less pi = -2.28. NaN fails
// the first range test and is caught by the second.
f32 wrap(f32 a) {
  if (a >= -kPi && a <= kPi) return a;
  if (a != a || fabsf(a) > 1e6f) return 0.0f;  // nothing sensible to wrap
  a = fmodf(a + kPi, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  return a - kPi;
}

// Velocity is updated before position, so a particle at rest with acceleration 10 and dt 0.1 gets
// velocity 1 and moves 0.1 in the same step. Drag acts last, on the next step's velocity. The
// loops include w, which stays 1 only while the w of velocity and acceleration is 0.
void integrate(ZrgParticle *p, u32 n, f32 dt, f32 drag) {
  for (u32 i = 0; i < n; ++i, ++p) {
    for (int k = 0; k < 4; ++k) p->m_afVel[k] += p->m_afAcc[k] * dt;
    for (int k = 0; k < 4; ++k) p->m_afPos[k] += p->m_afVel[k] * dt;
    p->m_fSize = clampf(p->m_fSize + p->m_fSizeRate * dt, 0.0f, 100.0f);
    p->m_fIntensity = clampf(p->m_fIntensity + p->m_fIntensityRate * dt, 0.0f, 1.0f);
    p->m_fTurnA = wrap(p->m_fTurnA + p->m_fTurnARate * dt);
    p->m_fTurnB = wrap(p->m_fTurnB + p->m_fTurnBRate * dt);
    if (drag > 0.0f)
      for (int k = 0; k < 4; ++k) p->m_afVel[k] *= 1.0f - drag * dt;
  }
}

// Adds the particle's billboard; 0 when it is culled.
int billboard(ZrgPacket &pk, const RgDrawView *view, const ZrgParticle &p, const s32 *uv) {
  ZrgPaint2DScreen s;
  // Written as a negated "less than" so that a NaN depth is culled too.
  if (!_CalcPosOnScreen(view, p.m_afPos, &s) || !(s.fz < kDepthLimit)) return 0;
  const f32 sx = 0.375f * view->m_vScale.x, sy = 0.375f * view->m_vScale.y;
  // Half the world size times 1/w times the view scale gives pixels: size 2, q 0.01 and sx 300
  // give 3, which becomes 48 in 1/16 pixel below.
  f32 hx = p.m_fSize / 2 * s.q * sx, hy = p.m_fSize / 2 * s.q * sy;
  // Past a quarter turn the cosine makes hx negative and the ihx < 1 test drops the particle; a
  // negative hy only swaps top and bottom.
  if (p.m_fTurnA != 0.0f) hx *= cosf(p.m_fTurnA);
  if (p.m_fTurnB != 0.0f) hy *= cosf(p.m_fTurnB);
  const s32 ihx = ZrgPaint2DToInt(hx * 16), ihy = ZrgPaint2DToInt(hy * 16);
  if (ihx < 1 || ihx > kHalfMax) return 0;
  // 64-bit sums, so a far off-screen x cannot overflow before the range test.
  const s64 x0 = (s64)s.x - ihx, x1 = (s64)s.x + ihx;
  if (!(x0 > 0 && x1 <= kRightMax)) return 0;
  // The GS takes 128 as full strength for colour and alpha alike, so intensity 0.5 gives 64.
  const s32 c = ZrgPaint2DToInt(p.m_fIntensity * 128);
  const s32 colour[4] = {c, c, c, c};
  const s32 y0 = s.y - ihy, y1 = s.y + ihy;
  // One colour, then four UV and XYZ2 pairs. The writes below must keep this order; each XYZ2
  // completes a strip vertex, going top left, top right, bottom left, bottom right.
  static const u32 descs[9] = {GIF_REG_RGBAQ, GIF_REG_UV, GIF_REG_XYZ2, GIF_REG_UV, GIF_REG_XYZ2,
                               GIF_REG_UV,    GIF_REG_XYZ2, GIF_REG_UV, GIF_REG_XYZ2};
  ZrgPacketOpenPrim(pk, kPrim, descs, 9);
  ZrgPacketRGBA(pk, colour);
  ZrgPacketUV(pk, uv[0], uv[1]), ZrgPacketXYZ(pk, (s32)x0, y0, s.z);
  ZrgPacketUV(pk, uv[2], uv[1]), ZrgPacketXYZ(pk, (s32)x1, y0, s.z);
  ZrgPacketUV(pk, uv[0], uv[3]), ZrgPacketXYZ(pk, (s32)x0, y1, s.z);
  ZrgPacketUV(pk, uv[2], uv[3]), ZrgPacketXYZ(pk, (s32)x1, y1, s.z);
  ZrgPacketClosePrim(pk);
  return 1;
}

void _Render(void *pObject, RgDrawStudio *pStudio) {
  auto *d = static_cast<ZrgParticleDriver *>(pObject);
  if (!drv_ok(d, __LINE__) || !pStudio) return;
  const RgDrawView *view = RgDrawStudioGetView(pStudio);
  if (!view) {
    assert_prog("pView != NIL", kFile, __LINE__);
    return;
  }
  ZrgPacket pk;
  ZrgPacketBegin(pk, view->m_anCode[0]);
  const void *archive = nullptr;
  for (u32 i = 0; i < d->m_uReqDispNum; ++i) {
    const ZrgParticleDispReq &r = d->m_aReqDisp[i];
    const RgBxxPic *pic = r.m_pPic;
    if (!pic || !r.m_pArray) continue;
    const void *a = pic->m_pOwner && pic->m_pOwner->m_pLink ? RgBxxGetZtx(pic->m_pOwner) : nullptr;
    // Requests in a row from the same archive share one texture send. The previous request ended
    // by sending its packet, so its primitives are queued ahead of the new texture.
    if (a != archive) {
      if (a) nmlModelDirectSendZtx(pk.kind, (const ZtxTexture *)a);
      archive = a;
    }
    static const u32 regs[6] = {GS_REG_TEXFLUSH, GS_REG_TEST_1, GS_REG_CLAMP_1,
                                GS_REG_PABE,     GS_REG_ALPHA_1, GS_REG_TEX0_1};
    const u64 values[6] = {0, kTest, kClamp, 0, kAlphaAdd, ZrgPaint2DPicTex0(pic)};
    ZrgPacketAD(pk, regs, values, 6);
    // Coordinates lie on texel centres, which keeps neighbouring pictures out of the edges. Left
    // 10 and right 42 give 168 and 664, the centres of texels 10 and 41.
    const s32 ul = 16 * pic->m_nLeft + 8, vt = 16 * pic->m_nTop + 8;
    const s32 uv[4] = {ul, vt, ul + 16 * (pic->m_nRight - pic->m_nLeft - 1), 16 * pic->m_nBottom - 8};
    // Sends a packet after each group of 32, so 70 particles go out as 32, 32 and 6.
    for (u32 first = 0; first < r.m_uNum; first += ZRG_PARTICLE_GROUP) {
      const u32 last = first + ZRG_PARTICLE_GROUP < r.m_uNum ? first + ZRG_PARTICLE_GROUP : r.m_uNum;
      for (u32 k = first; k < last; ++k) billboard(pk, view, r.m_pArray[k], uv);
      ZrgPacketSend(pk);
    }
    // With no particles the loop sends nothing, so this passes on the register settings before
    // another archive can follow.
    ZrgPacketSend(pk);
  }
}

void _Clear(void *pObject) { static_cast<ZrgParticleDriver *>(pObject)->m_uReqDispNum = 0; }

void _WrapperDestruct(void *p) { DisposeZrgParticleDriver(static_cast<ZrgParticleDriver *>(p)); }

}  // namespace

ZrgParticle *CreateArrayOfZrgParticle(u32 uNum) {
  // Keeps the byte count positive in the allocator's s32 size: at 80 bytes each, at most 26843545
  // particles.
  if (uNum == 0 || uNum > 0x7FFFFFFFu / sizeof(ZrgParticle)) {
    assert_prog("pPoints != NIL", kFile, __LINE__);
    return nullptr;
  }
  auto *p = (ZrgParticle *)RgHeapAlloc(InstanceOfRgHeapData(), (s32)(uNum * sizeof(ZrgParticle)), kFile, __LINE__);
  if (!p) {
    assert_prog("pPoints != NIL", kFile, __LINE__);
    return nullptr;
  }
  memset(p, 0, uNum * sizeof *p);
  for (u32 i = 0; i < uNum; ++i) p[i].m_afPos[3] = 1.0f;
  return p;
}

void DisposeArrayOfZrgParticle(ZrgParticle *pArray) {
  if (!pArray) {
    assert_prog("pArray != NIL", kFile, __LINE__);
    return;
  }
  RgHeapFree(InstanceOfRgHeapData(), pArray, kFile, __LINE__);
}

void *InstanceOfZrgParticleDriver(void) {
  if (void *p = RgSingletonIDGet(RG_SID_PARTICLE_DRIVER)) return p;
  auto *d = (ZrgParticleDriver *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(ZrgParticleDriver), kFile, __LINE__);
  if (!d) {
    assert_prog("pDrv != NIL", kFile, __LINE__);
    return nullptr;
  }
  // Zeroed counts mean that both queues start empty.
  memset(d, 0, sizeof *d);
  RgSingletonIDEntry(RG_SID_PARTICLE_DRIVER, d, _WrapperDestruct);
  return d;
}

void DisposeZrgParticleDriver(ZrgParticleDriver *pDrv) {
  if (drv_ok(pDrv, __LINE__)) RgHeapFree(InstanceOfRgHeap(), pDrv, kFile, __LINE__);
}

void ZrgParticleDriverSet(ZrgParticleDriver *pDrv, s32 nValue, void *pRef) {
  if (!drv_ok(pDrv, __LINE__)) return;
  pDrv->m_nValue = nValue;
  pDrv->m_pRef = pRef;
}

void ZrgParticleDriverPassTimeReq(ZrgParticleDriver *pDrv, ZrgParticle *pArray, u32 uNum, f32 fDrag) {
  if (!drv_ok(pDrv, __LINE__)) return;
  if (!pArray) {
    assert_prog("pPoints != NIL", kFile, __LINE__);
    return;
  }
  if (!(pDrv->m_uReqCalcNum < REQ_CALC_MAX)) {
    assert_prog("pDrv->m_uReqCalcNum < REQ_CALC_MAX", kFile, __LINE__);
    return;
  }
  // An array queued twice before the next ZrgParticleDriverPassTime is integrated twice.
  pDrv->m_aReqCalc[pDrv->m_uReqCalcNum++] = {uNum, pArray, fDrag};
}

void ZrgParticleDriverPassTime(ZrgParticleDriver *pDrv, f32 fTime) {
  if (!drv_ok(pDrv, __LINE__)) return;
  for (u32 i = 0; i < pDrv->m_uReqCalcNum; ++i) {
    const ZrgParticleCalcReq &r = pDrv->m_aReqCalc[i];
    integrate(r.m_pArray, r.m_uNum, fTime, r.m_fDrag);
  }
  // Requests last for one step, so an array has to be queued again for each step it should move.
  pDrv->m_uReqCalcNum = 0;
}

void ZrgParticleDriverDispReq(ZrgParticleDriver *pDrv, ZrgParticle *pArray, u32 uNum, const RgBxxPic *pPic) {
  if (!drv_ok(pDrv, __LINE__)) return;
  if (!pArray) {
    assert_prog("pPoints != NIL", kFile, __LINE__);
    return;
  }
  if (!pPic) {
    assert_prog("pPic != NIL", kFile, __LINE__);
    return;
  }
  if (!(pDrv->m_uReqDispNum < REQ_DISP_MAX)) {
    assert_prog("pDrv->m_uReqDispNum < REQ_DISP_MAX", kFile, __LINE__);
    return;
  }
  // The particles are read when _Render runs, so changes made to the array before then show in the
  // picture.
  pDrv->m_aReqDisp[pDrv->m_uReqDispNum++] = {uNum, pArray, pPic};
}

void ZrgParticleDriverDisp(void *pDriver) {
  auto *d = static_cast<ZrgParticleDriver *>(pDriver);
  if (!drv_ok(d, __LINE__)) return;
  RgDrawReq(InstanceOfRgDraw(), d, _Render, _Clear, 2, -2);
}
