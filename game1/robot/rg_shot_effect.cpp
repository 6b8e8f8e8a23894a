/*
 * Holds and draws the look of one shot: a model, a particle effect and a textured line, each
 * optional and skipped while its pointer is null. The setters choose the parts, RgShotEffectSetPos
 * turns the last step into the matrix and the two points that they share, RgShotEffectPassTime
 * ages the particles, and RgShotEffectDisp draws what is there. RgShotEffectSetPos has to come
 * before drawing in each frame in which the shot moves, since nothing else updates the position.
 */
#include "game1/robot/rg_shot_effect.h"

#include <cstring>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_dispmodel.h"
#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_particle_effect.h"
#include "game1/robot/zrg_dispmodel.h"
#include "game1/robot/zrg_paint2d.h"

namespace {

const char kFile[] = "../rg_shot_effect";

// The caller passes its own __LINE__, so the report points at the call and not at this helper.
bool check(const RgShotEffect *p, int line) {
  if (!p) assert_prog("pEff != NIL", kFile, line);
  return p != nullptr;
}

}  // namespace

RgShotEffect *CreateRgShotEffect(void) {
  auto *e = (RgShotEffect *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgShotEffect), kFile, __LINE__);
  if (!check(e, __LINE__)) return nullptr;
  // Zeroing leaves the effect with no model, particles or line and with both positions at the
  // origin; the values set below are those for which zero would not do.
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

// The model and the particles belong to the effect and go with it. The line picture is looked up
// in the environment's set and is not released here.
void DisposeRgShotEffect(RgShotEffect *pShotEff) {
  if (!pShotEff) {
    assert_prog("pShotEff != NIL", kFile, __LINE__);
    return;
  }
  if (pShotEff->m_pModel) DisposeRgDispModel(pShotEff->m_pModel);
  if (pShotEff->m_pPtcl) DisposeRgParticleEffect(pShotEff->m_pPtcl);
  RgHeapFree(InstanceOfRgHeap(), pShotEff, kFile, __LINE__);
}

void RgShotEffectSetModel(RgShotEffect *pEff, const char *pszName) {
  if (!check(pEff, __LINE__)) return;
  // The old model goes before the name is looked at, so a null or empty name removes the model.
  if (pEff->m_pModel) DisposeRgDispModel(pEff->m_pModel);
  pEff->m_pModel = nullptr;
  const RgFileSysData *set = RgEffectEnvGetShotMdl(InstanceOfRgEffectEnv());
  if (set && set->m_pBuf && pszName && *pszName)
    pEff->m_pModel = CreateZrgDispModelImpl(set->m_pBuf, set->m_uSize, pszName);
}

int RgShotEffectSetParticle(RgShotEffect *pEff, const char *pszName) {
  if (!check(pEff, __LINE__)) return 0;
  if (!pszName || !*pszName) return 0;
  RgParticleEffectEssence ess[RG_PARTICLE_EMITTERS];
  const s32 n = RgEffectEnvGetParticleData(InstanceOfRgEffectEnv(), pszName, ess);
  // Unlike the model, the old particles stay when the name is empty or yields no emitters; they
  // are replaced once there is data for new ones.
  if (n <= 0) return 0;
  if (pEff->m_pPtcl) DisposeRgParticleEffect(pEff->m_pPtcl);
  pEff->m_pPtcl = CreateRgParticleEffect(ess, (u32)n);
  return pEff->m_pPtcl ? 1 : 0;
}

// Takes effect at the next RgShotEffectSetPos, which reads m_bTrail.
void RgShotEffectSetParticleShootReverse(RgShotEffect *pEff) {
  if (check(pEff, __LINE__)) pEff->m_bTrail = 0;
}

// The pointer is borrowed and may be null. RgShotEffectPassTime disposes of finished particles, so
// fetch it again instead of keeping it.
RgParticleEffect *RgShotEffectGetPtclEffect(const RgShotEffect *pEff) {
  return check(pEff, __LINE__) ? pEff->m_pPtcl : nullptr;
}

void RgShotEffectStopAlive(RgShotEffect *pEff, f32 fTime) {
  if (check(pEff, __LINE__) && pEff->m_pPtcl) RgParticleEffectStopAlive(pEff->m_pPtcl, fTime);
}

// A null or empty name keeps the present picture; without a picture set in the environment, the
// line is switched off.
void RgShotEffectSetTexLine(RgShotEffect *pEff, const char *pszName) {
  if (!check(pEff, __LINE__) || !pszName || !*pszName) return;
  RgBxx *bxx = RgEffectEnvGetBxx(InstanceOfRgEffectEnv());
  pEff->m_pLinePic = bxx ? RgBxxGetPic(bxx, pszName) : nullptr;
}

void RgShotEffectSetTexLineModelSize(RgShotEffect *pEff, f32 fLength, f32 fWidth) {
  if (!check(pEff, __LINE__)) return;
  pEff->m_fLineLen = fLength;
  pEff->m_fLineWidth = fWidth;
}

void RgShotEffectSetTexLineModelColor(RgShotEffect *pEff, s32 nR, s32 nG, s32 nB, s32 nA) {
  if (!check(pEff, __LINE__)) return;
  pEff->m_anLineColor[0] = nR, pEff->m_anLineColor[1] = nG, pEff->m_anLineColor[2] = nB, pEff->m_anLineColor[3] = nA;
}

void RgShotEffectSetScale(RgShotEffect *pEff, f32 fScale) {
  if (check(pEff, __LINE__)) pEff->m_fScale = fScale;
}

void RgShotEffectSetYRot(RgShotEffect *pEff, f32 fRot) {
  if (check(pEff, __LINE__)) pEff->m_fYRot = fRot;
}

void RgShotEffectSetTransparent(RgShotEffect *pEff, f32 fTransparent) {
  if (check(pEff, __LINE__)) pEff->m_fTransparent = fTransparent;
}

// The mode is set on the model itself, so call this after RgShotEffectSetModel, and again after
// changing the model.
void RgShotEffectSetAddAlpha(RgShotEffect *pEff) {
  if (check(pEff, __LINE__) && pEff->m_pModel) RgDispModelSetMode(pEff->m_pModel, RG_DISP_MODE_ADD);
}

void RgShotEffectSetPos(RgShotEffect *pEff, const ZrgVector *pOldPos, const ZrgVector *pPos) {
  if (!check(pEff, __LINE__) || !pOldPos || !pPos) return;
  pEff->m_vOldPos = *pOldPos;
  pEff->m_vPos = *pPos;
  ZrgVector v;
  ZrgSubVectorXYZ(&v, pPos, pOldPos);
  // Keeps w out of the squared length tested next, where 0.005 stands for a step of about 0.07: a
  // step of 0.08 gives 0.0064 and keeps its heading, while one of 0.05 gives 0.0025 and the X axis
  // is used.
  v.w = 0.0f;
  // Too short a step says nothing of the heading.
  if (ZrgInnerVector(&v, &v) < 0.005f) v = {1.0f, 0.0f, 0.0f, 0.0f};
  ZrgCalcMatrixZtoY(&pEff->m_mLocal, &v, &ZrgVectorY());
  // Row 3 holds the position and is written after the rotation has been calculated.
  pEff->m_mLocal.m[3][0] = pPos->x, pEff->m_mLocal.m[3][1] = pPos->y, pEff->m_mLocal.m[3][2] = pPos->z;
  pEff->m_mLocal.m[3][3] = 1.0f;
  if (!pEff->m_pPtcl) return;
  ZrgMatrix m = pEff->m_mLocal;
  if (pEff->m_bTrail) {
    // Flipping two axes is a half turn about the remaining one, so the matrix stays a rotation and
    // is not mirrored. The particles leave backwards from the new position.
    for (int j = 0; j < 3; ++j) m.m[1][j] = -m.m[1][j], m.m[2][j] = -m.m[2][j];
    m.m[1][3] = m.m[2][3] = 0.0f;
  } else {
    // Without the trail the axes stay as they are, and the particles start from the old position.
    m.m[3][0] = pOldPos->x, m.m[3][1] = pOldPos->y, m.m[3][2] = pOldPos->z;
  }
  RgParticleEffectSetShootLocal(pEff->m_pPtcl, &m);
}

void RgShotEffectPassTime(RgShotEffect *pEff, f32 fTime) {
  if (!check(pEff, __LINE__) || !pEff->m_pPtcl) return;
  RgParticleEffectPassTime(pEff->m_pPtcl, fTime);
  // Clearing the pointer makes drawing and later calls skip the particles.
  if (!RgParticleEffectIsAlive(pEff->m_pPtcl)) {
    DisposeRgParticleEffect(pEff->m_pPtcl);
    pEff->m_pPtcl = nullptr;
  }
}

void RgShotEffectDisp(RgShotEffect *pEff) {
  if (!check(pEff, __LINE__)) return;
  if (pEff->m_pModel) {
    // Scale and turn are built in a separate matrix, so m_mLocal keeps the plain pose and the
    // scale does not build up from frame to frame.
    ZrgMatrix s, m;
    ZrgUnitMatrix(&s);
    s.m[0][0] = s.m[1][1] = s.m[2][2] = pEff->m_fScale;
    ZrgRotMatrixY(&s, &s, pEff->m_fYRot);
    ZrgMulMatrix(&m, &pEff->m_mLocal, &s);
    RgDispModelSetLocal(pEff->m_pModel, &m);
    if (pEff->m_fTransparent < 1.0f) RgDispModelSetTransparent(pEff->m_pModel, pEff->m_fTransparent);
    RgDispModelDisplay(pEff->m_pModel);
  }
  if (pEff->m_pPtcl) RgParticleEffectDisp(pEff->m_pPtcl);
  if (pEff->m_pLinePic) {
    auto *paint = (ZrgPaint2D *)InstanceOfZrgPaint2D();
    if (!paint) return;
    ZrgPaint2DLine3D line;
    InitZrgPaint2DLine3D(&line, 0, pEff->m_fLineWidth);
    const ZrgVector &a = pEff->m_vPos, &b = pEff->m_vOldPos;
    const f32 k = pEff->m_fLineLen;
    line.m_afA[0] = a.x, line.m_afA[1] = a.y, line.m_afA[2] = a.z, line.m_afA[3] = 1.0f;
    // The line runs from the present position back through the old one, with m_fLineLen as a
    // multiple of the last step: from x = 10 with the old x = 8 and a length of 3 it ends at 10 +
    // (8 - 10) * 3 = 4. A faster shot thus draws a longer line.
    line.m_afB[0] = a.x + (b.x - a.x) * k, line.m_afB[1] = a.y + (b.y - a.y) * k, line.m_afB[2] = a.z + (b.z - a.z) * k;
    line.m_afB[3] = 1.0f;
    ZrgPaint2DAlpha(paint, 1);
    ZrgPaint2DUseTexture(paint, pEff->m_pLinePic);
    ZrgPaint2DColor(paint, pEff->m_anLineColor);
    ZrgPaint2DDrawLine(paint, &line);
  }
}
