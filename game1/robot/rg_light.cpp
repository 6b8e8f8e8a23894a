/*
 * Holds the one global light, made on first request and kept in the singleton registry, which also
 * receives the function that frees it. Other lights can be set to the same defaults or copied from
 * one another.
 */
#include "game1/robot/rg_light.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"

namespace {
const char kFile[] = "../rg_light.euc";
}  // namespace

RgLight *InstanceOfGlobalLight(void) {
  if (void *p = RgSingletonIDGet(RG_SID_GLOBAL_LIGHT)) return static_cast<RgLight *>(p);
  auto *l = (RgLight *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgLight), kFile, __LINE__);
  // Nothing is registered when the heap is full, so the next request tries again.
  if (!l) return nullptr;
  InitRgLight(l);
  RgSingletonIDEntry(RG_SID_GLOBAL_LIGHT, l, _DisposeGlobalLight);
  return l;
}

void InitRgLight(RgLight *pLight) {
  if (!pLight) {
    assert_prog("pLight != NIL", kFile, __LINE__);
    return;
  }
  pLight->m_vAmbient = {0.08f, 0.08f, 0.11f, 1.0f};
  // The second direction is the exact opposite of the first, giving a weaker, slightly blue light
  // from the other side; the third light is all zero. The directions are not of unit length.
  pLight->m_avDir[0] = {-0.5f, 1.0f, 0.5f, 1.0f};
  pLight->m_avDir[1] = {0.5f, -1.0f, -0.5f, 1.0f};
  pLight->m_avDir[2] = {0, 0, 0, 0};
  pLight->m_avColor[0] = {0.7f, 0.7f, 0.7f, 1.0f};
  pLight->m_avColor[1] = {0.15f, 0.15f, 0.2f, 1.0f};
  pLight->m_avColor[2] = {0, 0, 0, 0};
}

void RgLightCopy(RgLight *pLight, const RgLight *pSrc) {
  if (!pLight) {
    assert_prog("pLight != NIL", kFile, __LINE__);
    return;
  }
  // A missing source is reported and leaves the target as it was.
  if (!pSrc) {
    assert_prog("pSrc != NIL", kFile, __LINE__);
    return;
  }
  pLight->m_vAmbient = pSrc->m_vAmbient;
  for (int i = 0; i < 3; ++i) {
    pLight->m_avColor[i] = pSrc->m_avColor[i];
    pLight->m_avDir[i] = pSrc->m_avDir[i];
  }
}

void _DisposeGlobalLight(void *pLight) {
  // Must free into the same heap that InstanceOfGlobalLight allocates from.
  if (pLight) RgHeapFree(InstanceOfRgHeap(), pLight, kFile, __LINE__);
}
