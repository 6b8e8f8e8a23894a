#include "game1/robot/rg_particle_effect.h"

#include <cstring>

#include "game1/robot/rg_char.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "platform/console/services.h"

namespace {

const char kFile[] = "../rg_particle_effect";

struct EffectChar {
  RgChar head;
  RgParticleEffect *eff;
};

void _CharPassTime(RgChar *c, f32 t) {
  auto *e = (EffectChar *)c;
  RgParticleEffectPassTime(e->eff, t);
  if (!RgParticleEffectIsAlive(e->eff)) RgCharFree(c);
}
void _CharDestruct(RgChar *c) { DisposeRgParticleEffect(((EffectChar *)c)->eff); }

}  // namespace

void RgParticleEffectEssenceResume(RgParticleEffectEssence *pEss, const void *pSrc) {
  if (!pEss || !pSrc) {
    assert_prog(pEss ? "pSrc != NIL" : "pEss != NIL", kFile, __LINE__);
    return;
  }
  memcpy(pEss, pSrc, sizeof *pEss);
}

RgParticleEffect *CreateRgParticleEffect(const RgParticleEffectEssence *aEss, u32 uNum) {
  if (!aEss) {
    assert_prog("aEss != NIL", kFile, __LINE__);
    return nullptr;
  }
  PC_STUB("robot", "CreateRgParticleEffect");
  auto *e = (RgParticleEffect *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgParticleEffect), kFile, __LINE__);
  if (!e) return nullptr;
  memset(e, 0, sizeof *e);
  e->m_uEssNum = uNum < RG_PARTICLE_EMITTERS ? uNum : RG_PARTICLE_EMITTERS;
  memcpy(e->m_aEss, aEss, sizeof(RgParticleEffectEssence) * e->m_uEssNum);
  for (u32 i = 0; i < e->m_uEssNum; ++i)
    if (e->m_aEss[i].m_fLife > e->m_fLife) e->m_fLife = e->m_aEss[i].m_fLife;
  ZrgUnitMatrix(&e->m_mShootLocal);
  return e;
}

void DisposeRgParticleEffect(RgParticleEffect *pEff) {
  if (!pEff) {
    assert_prog("pEff != NIL", kFile, __LINE__);
    return;
  }
  RgHeapFree(InstanceOfRgHeap(), pEff, kFile, __LINE__);
}

void RgParticleEffectSetShootLocal(RgParticleEffect *pEff, const ZrgMatrix *pLocal) {
  if (!pEff || !pLocal) {
    assert_prog("pEff != NIL", kFile, __LINE__);
    return;
  }
  pEff->m_mShootLocal = *pLocal;
}

int RgParticleEffectIsAlive(const RgParticleEffect *pEff) { return pEff && pEff->m_fLife > 0.0f ? 1 : 0; }

void RgParticleEffectPassTime(RgParticleEffect *pEff, f32 fTime) {
  if (pEff) pEff->m_fLife -= fTime;
}

RgParticleEffect *CreateRgParticleEffectChar(RgParticleEffect *pEff) {
  if (!pEff) {
    assert_prog("pEff != NIL", kFile, __LINE__);
    return nullptr;
  }
  auto *c = (EffectChar *)RgCharAlloc(sizeof(EffectChar), 4);
  if (!c) {
    DisposeRgParticleEffect(pEff);
    return nullptr;
  }
  c->eff = pEff;
  RgCharPassTimeMethod(&c->head, _CharPassTime);
  RgCharDestructMethod(&c->head, _CharDestruct);
  return pEff;
}
