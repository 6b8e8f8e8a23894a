/*
 * Keeps one RgEffectEnv, allocated and zeroed on the first InstanceOfRgEffectEnv call and
 * registered with the destructor that empties it. RgEffectEnvLoadData must run before the getters
 * give anything but null or 0. RgEffectEnvGetParticleData then finds a named entry in the particle
 * pack, checks its length and unpacks it.
 */
#include "game1/robot/rg_effect_env.h"

#include <cstring>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_linkdata.h"
#include "game1/robot/rg_particle_effect.h"
#include "game1/robot/rg_singleton_id.h"
#include "platform/console/log.h"

namespace {

const char kFile[] = "../rg_effect_env.euc";
const char kDir[] = "data\\pelorant\\";

bool env_ok(const RgEffectEnv *e, int line) {
  if (e) return true;
  assert_prog("pEnv != NIL", kFile, line);
  return false;
}

void _WrapperDestruct(void *p) {
  auto *e = static_cast<RgEffectEnv *>(p);
  // The data goes first, since the pointers to it lie in the block freed next.
  RgEffectEnvDisposeData(e);
  RgHeapFree(InstanceOfRgHeap(), e, kFile, __LINE__);
}

}  // namespace

RgEffectEnv *InstanceOfRgEffectEnv(void) {
  if (void *p = RgSingletonIDGet(RG_SID_EFFECT_ENV)) return static_cast<RgEffectEnv *>(p);
  auto *e = (RgEffectEnv *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgEffectEnv), kFile, __LINE__);
  if (!e) return nullptr;
  memset(e, 0, sizeof *e);
  RgSingletonIDEntry(RG_SID_EFFECT_ENV, e, _WrapperDestruct);
  return e;
}

void RgEffectEnvLoadData(RgEffectEnv *pEnv) {
  if (!env_ok(pEnv, __LINE__)) return;
  // Each pointer is tested by itself, so a later call tries again just for what failed to load.
  if (!pEnv->m_pShotMdl) pEnv->m_pShotMdl = RgFileSysRead(InstanceOfRgFileSys(), "shot.rbg", kDir);
  if (!pEnv->m_pParticle) pEnv->m_pParticle = RgFileSysRead(InstanceOfRgFileSys(), "particle_effect.rpl", kDir);
  if (!pEnv->m_pBxx) pEnv->m_pBxx = LoadRgBxx_sub("effect.bxx", kFile, __LINE__);
}

void RgEffectEnvDisposeData(RgEffectEnv *pEnv) {
  if (!env_ok(pEnv, __LINE__)) return;
  if (pEnv->m_pShotMdl) DisposeRgFileSysData_sub(pEnv->m_pShotMdl, kFile, __LINE__);
  if (pEnv->m_pParticle) DisposeRgFileSysData_sub(pEnv->m_pParticle, kFile, __LINE__);
  if (pEnv->m_pBxx) DisposeRgBxx_sub(pEnv->m_pBxx, kFile, __LINE__);
  // The nulls let a second dispose do nothing and let RgEffectEnvLoadData load everything again.
  pEnv->m_pShotMdl = pEnv->m_pParticle = nullptr;
  pEnv->m_pBxx = nullptr;
}

RgBxx *RgEffectEnvGetBxx(const RgEffectEnv *pEnv) { return env_ok(pEnv, __LINE__) ? pEnv->m_pBxx : nullptr; }
RgFileSysData *RgEffectEnvGetShotMdl(const RgEffectEnv *pEnv) {
  return env_ok(pEnv, __LINE__) ? pEnv->m_pShotMdl : nullptr;
}

s32 RgEffectEnvGetParticleData(RgEffectEnv *pEnv, const char *pszName, RgParticleEffectEssence *aResult) {
  if (!env_ok(pEnv, __LINE__)) return 0;
  if (!pszName) {
    assert_prog("pszName != NIL", kFile, __LINE__);
    return 0;
  }
  if (!aResult) {
    assert_prog("aResult != NIL", kFile, __LINE__);
    return 0;
  }
  if (!pEnv->m_pParticle) return 0;
  RgLinkData link;
  if (!InitRgLinkData(&link, pEnv->m_pParticle->m_pBuf, pEnv->m_pParticle->m_uSize)) return 0;
  const u8 *data = (const u8 *)RgLinkDataGet(&link, pszName);
  if (!data) return 0;
  // Sizes come from the pack; a version-1 pack has none, so the pack's end bounds it.
  u32 size = RgLinkDataGetSize(&link, pszName);
  // With an entry starting 600 bytes into a pack of 1000, the bound is 400 bytes, and any entries
  // behind it count in it too.
  if (!size) size = (u32)(link.m_pBuf + link.m_uSize - data);
  if (size < RG_PARTICLE_EMITTERS * RG_PARTICLE_IMAGE_SIZE) {
    if (!pEnv->m_bShortLogged)
      pc_log("robot: particle entry %s holds %u bytes, not four stored essences: not used\n", pszName, size);
    pEnv->m_bShortLogged = 1;
    return 0;
  }
  s32 n = 0;
  for (u32 i = 0; i < RG_PARTICLE_EMITTERS; ++i) {
    RgParticleEffectEssenceResume(&aResult[i], data + i * RG_PARTICLE_IMAGE_SIZE);
    // All four results are written, but the count is no end index: names in slots 0 and 2 alone
    // give 2.
    if (aResult[i].m_szTexName[0]) ++n;
  }
  return n;
}
