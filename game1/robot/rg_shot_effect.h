// What a shot looks like: an optional model of the shot model set, an
// optional particle trail and an optional textured line, placed from the
// shot's previous to its current position.
#pragma once
#include "game1/robot/zrg_math.h"
#include "platform/console/types.h"

struct RgBxxPic;
struct RgDispModel;
struct RgParticleEffect;

struct RgShotEffect {
  RgDispModel *m_pModel;
  f32 m_fScale;
  f32 m_fYRot;
  f32 m_fTransparent;  // below 1 drawn transparent
  RgParticleEffect *m_pPtcl;
  s32 m_bTrail;  // 1 emit backward at the head, 0 forward from the tail
  const RgBxxPic *m_pLinePic;
  f32 m_fLineLen;  // factor of the segment
  f32 m_fLineWidth;
  s32 m_anLineColor[4];
  ZrgMatrix m_mLocal;
  ZrgVector m_vOldPos;
  ZrgVector m_vPos;
};

RgShotEffect *CreateRgShotEffect(void);
void DisposeRgShotEffect(RgShotEffect *pShotEff);
void RgShotEffectSetModel(RgShotEffect *pEff, const char *pszName);
// 0 (and no particles) for a name the particle pack lacks.
int RgShotEffectSetParticle(RgShotEffect *pEff, const char *pszName);
void RgShotEffectSetParticleShootReverse(RgShotEffect *pEff);
RgParticleEffect *RgShotEffectGetPtclEffect(const RgShotEffect *pEff);
void RgShotEffectStopAlive(RgShotEffect *pEff, f32 fTime);
void RgShotEffectSetTexLine(RgShotEffect *pEff, const char *pszName);
void RgShotEffectSetTexLineModelSize(RgShotEffect *pEff, f32 fLength, f32 fWidth);
void RgShotEffectSetTexLineModelColor(RgShotEffect *pEff, s32 nR, s32 nG, s32 nB, s32 nA);
void RgShotEffectSetScale(RgShotEffect *pEff, f32 fScale);
void RgShotEffectSetYRot(RgShotEffect *pEff, f32 fRot);
void RgShotEffectSetTransparent(RgShotEffect *pEff, f32 fTransparent);
void RgShotEffectSetAddAlpha(RgShotEffect *pEff);
void RgShotEffectSetPos(RgShotEffect *pEff, const ZrgVector *pOldPos, const ZrgVector *pPos);
void RgShotEffectPassTime(RgShotEffect *pEff, f32 fTime);
void RgShotEffectDisp(RgShotEffect *pEff);
