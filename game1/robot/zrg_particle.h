// The particle driver: moves the point particles of every particle effect
// with per-particle rates, and draws each visible one as an additive
// textured billboard sized by perspective. One driver, singleton 7.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct RgBxxPic;
struct RgDrawStudio;

enum : u32 { REQ_CALC_MAX = 16, REQ_DISP_MAX = 1024, ZRG_PARTICLE_GROUP = 32 };

struct ZrgParticle {
  f32 m_afPos[4];  // w is 1
  f32 m_afVel[4];  // per second
  f32 m_afAcc[4];  // per second squared
  f32 m_fSize;       // world diameter, 0..100
  f32 m_fIntensity;  // brightness and opacity, 0..1
  f32 m_fTurnA;      // the width follows cos(turn a)
  f32 m_fTurnB;      // the height follows cos(turn b)
  f32 m_fSizeRate, m_fIntensityRate, m_fTurnARate, m_fTurnBRate;  // per second
};
static_assert(sizeof(ZrgParticle) == 80);
static_assert(offsetof(ZrgParticle, m_fSize) == 48);
static_assert(offsetof(ZrgParticle, m_fSizeRate) == 64);

struct ZrgParticleCalcReq {
  u32 m_uNum;
  ZrgParticle *m_pArray;
  f32 m_fDrag;
};

struct ZrgParticleDispReq {
  u32 m_uNum;
  ZrgParticle *m_pArray;
  const RgBxxPic *m_pPic;
};

struct ZrgParticleDriver {
  s32 m_nValue;  // set by ZrgParticleDriverSet, read by no one
  void *m_pRef;
  ZrgParticleCalcReq m_aReqCalc[REQ_CALC_MAX];
  u32 m_uReqCalcNum;
  ZrgParticleDispReq m_aReqDisp[REQ_DISP_MAX];
  u32 m_uReqDispNum;
};

// count particles from the data heap, zero but w = 1.
ZrgParticle *CreateArrayOfZrgParticle(u32 uNum);
void DisposeArrayOfZrgParticle(ZrgParticle *pArray);

void *InstanceOfZrgParticleDriver(void);
void DisposeZrgParticleDriver(ZrgParticleDriver *pDrv);
void ZrgParticleDriverSet(ZrgParticleDriver *pDrv, s32 nValue, void *pRef);
// Past 16 queued integrations (or 1024 displays a frame) a request is
// reported and dropped.
void ZrgParticleDriverPassTimeReq(ZrgParticleDriver *pDrv, ZrgParticle *pArray, u32 uNum, f32 fDrag);
void ZrgParticleDriverPassTime(ZrgParticleDriver *pDrv, f32 fTime);
void ZrgParticleDriverDispReq(ZrgParticleDriver *pDrv, ZrgParticle *pArray, u32 uNum, const RgBxxPic *pPic);
// Registers the frame's displays with the draw system (once a frame).
void ZrgParticleDriverDisp(void *pDriver);
