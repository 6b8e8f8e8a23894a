#include "game1/robot/rg_shot_effect.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_particle_effect.h"
#include "platform/console/services.h"

namespace {
const char kFile[] = "../rg_shot_effect";
}  // namespace

RgShotEffect *CreateRgShotEffect(void) {
  auto *e = (RgShotEffect *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgShotEffect), kFile, __LINE__);
  if (!e) {
    assert_prog("pEff != NIL", kFile, __LINE__);
    return nullptr;
  }
  memset(e, 0, sizeof *e);
  e->m_fScale = 0.1f;
  e->m_fTransparent = 1.0f;
  e->m_bTrail = 1;
  e->m_fLineLen = 1.0f;
  e->m_fLineWidth = 0.2f;
  for (s32 &c : e->m_anLineColor) c = 127;
  ZrgUnitMatrix(&e->m_mLocal);
  return e;
}

void DisposeRgShotEffect(RgShotEffect *pShotEff) {
  if (!pShotEff) {
    assert_prog("pShotEff != NIL", kFile, __LINE__);
    return;
  }
  if (pShotEff->m_pPtcl) DisposeRgParticleEffect(pShotEff->m_pPtcl);
  RgHeapFree(InstanceOfRgHeap(), pShotEff, kFile, __LINE__);
}

void RgShotEffectSetModel(RgShotEffect *pEff, const char *) { (void)pEff; }
int RgShotEffectSetParticle(RgShotEffect *pEff, const char *) {
  (void)pEff;
  return 0;
}
void RgShotEffectSetParticleShootReverse(RgShotEffect *pEff) {
  if (pEff) pEff->m_bTrail = 0;
}
RgParticleEffect *RgShotEffectGetPtclEffect(const RgShotEffect *pEff) { return pEff ? pEff->m_pPtcl : nullptr; }
void RgShotEffectStopAlive(RgShotEffect *pEff, f32 fTime) {
  if (pEff && pEff->m_pPtcl) RgParticleEffectStopAlive(pEff->m_pPtcl, fTime);
}
void RgShotEffectSetTexLine(RgShotEffect *pEff, const char *) { (void)pEff; }
void RgShotEffectSetTexLineModelSize(RgShotEffect *pEff, f32 fLength, f32 fWidth) {
  if (pEff) pEff->m_fLineLen = fLength, pEff->m_fLineWidth = fWidth;
}
void RgShotEffectSetTexLineModelColor(RgShotEffect *pEff, s32 nR, s32 nG, s32 nB, s32 nA) {
  if (pEff) pEff->m_anLineColor[0] = nR, pEff->m_anLineColor[1] = nG, pEff->m_anLineColor[2] = nB, pEff->m_anLineColor[3] = nA;
}
void RgShotEffectSetScale(RgShotEffect *pEff, f32 f) {
  if (pEff) pEff->m_fScale = f;
}
void RgShotEffectSetYRot(RgShotEffect *pEff, f32 f) {
  if (pEff) pEff->m_fYRot = f;
}
void RgShotEffectSetTransparent(RgShotEffect *pEff, f32 f) {
  if (pEff) pEff->m_fTransparent = f;
}
void RgShotEffectSetAddAlpha(RgShotEffect *pEff) { (void)pEff; }
void RgShotEffectSetPos(RgShotEffect *pEff, const ZrgVector *pOldPos, const ZrgVector *pPos) {
  if (pEff && pOldPos && pPos) pEff->m_vOldPos = *pOldPos, pEff->m_vPos = *pPos;
}
void RgShotEffectPassTime(RgShotEffect *pEff, f32) { (void)pEff; }
void RgShotEffectDisp(RgShotEffect *pEff) {
  (void)pEff;
  PC_STUB("robot", "RgShotEffectDisp");
}
