/*
 * Finds a model and texture in a link pack, wraps them in a display model and draws that through
 * the engine's renderer. The display hook only queues the model; ZrgDispModelDraw runs later with
 * the same pointer and a studio. Neither data block is copied, so the pack must outlive the model
 * and its queued draws.
 */
#include "game1/robot/zrg_dispmodel.h"

#include <cstdio>

#include "game1/nml/nml.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_linkdata.h"

namespace {

const char kFile[] = "../zrg_dispmodel.euc";
constexpr f32 kOpaque = 0.95f;
constexpr u64 kAddAlpha = 72;

void display(RgDispModel *m) { RgDrawReq(InstanceOfRgDraw(), m, ZrgDispModelDraw, nullptr, 0, -1); }

// The data belong to the caller's file.
void destruct(RgDispModel *) {}

}  // namespace

RgDispModel *CreateZrgDispModelImpl(const void *pLinkData, u32 uSize, const char *pszName) {
  if (!pLinkData || !pszName) {
    assert_prog(pLinkData ? "pszName != NIL" : "pHead != NIL", kFile, __LINE__);
    return nullptr;
  }
  RgLinkData link;
  if (!InitRgLinkData(&link, pLinkData, uSize)) return nullptr;
  char name[80];
  snprintf(name, sizeof name, "%s.lex", pszName);
  // Both lookups finish before the heap allocation, so a pack without a usable pair returns null
  // with nothing to free.
  auto *model = (LexModel *)RgLinkDataGet(&link, name);
  snprintf(name, sizeof name, "%s.ztx", pszName);
  auto *tex = (const ZtxTexture *)RgLinkDataGet(&link, name);
  if (!tex) tex = (const ZtxTexture *)RgLinkDataFindExt(&link, ".ztx");
  if (!model || !tex) return nullptr;
  auto *impl = (ZrgDispModelImpl *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(ZrgDispModelImpl), kFile, __LINE__);
  if (!impl) return nullptr;
  InitRgDispModel(&impl->common);
  impl->common.m_pDisplay = display;
  impl->common.m_pDestruct = destruct;
  impl->m_pTex = tex;
  impl->m_pModel = model;
  // The caller gets the address of the first member, which is also that of the whole block.
  // ZrgDispModelDraw casts it back, so common must stay first.
  return &impl->common;
}

void ZrgDispModelDraw(void *pObject, RgDrawStudio *pStudio) {
  auto *impl = static_cast<ZrgDispModelImpl *>(pObject);
  if (!impl) {
    assert_prog("pDisp != NIL", kFile, __LINE__);
    return;
  }
  const RgDispModel &m = impl->common;
  if (!impl->m_pTex || !impl->m_pModel || m.m_fTransparent <= 0.0f) return;
  // Between 0.95 and 1 the model is drawn opaque. The additive mode is looked at only in here, so
  // it has no effect on a model at 0.95 or above.
  if (m.m_fTransparent < kOpaque) {
    nmlModelSetTransparency(m.m_fTransparent);
    nmlModelSetToumei(1);
    nmlModelSetZwrite(1);
    if (m.m_uMode & RG_DISP_MODE_ADD) nmlModelSetAlpha(kAddAlpha);
  }
  if (pStudio && pStudio->m_pFog && (m.m_uMode & RG_DISP_MODE_FOG)) {
    // The studio's fog array holds four distance parameters first, then the colour at 4 to 6.
    const f32 *fog = pStudio->m_pFog;
    const ZglVector colour = {fog[4], fog[5], fog[6], 0};
    nmlModelSetFogCol(&colour);
    nmlModelSetFogDist(fog[0], fog[1], fog[2], fog[3]);
  }
  if (m.m_uMode & RG_DISP_MODE_MAP_CLIP) nmlModelSetMapClip(1);
  ZglMatrix place;
  static_assert(sizeof place == sizeof m.m_mLocal);
  __builtin_memcpy(&place, &m.m_mLocal, sizeof place);
  nmlModelSetPlace(&place);
  nmlModelSetTexture(impl->m_pTex);
  nmlModelSetRenderLevel(2);
  // The entry comes last, after the placement, texture and other settings meant for this model.
  nmlModelEntry(impl->m_pModel);
}
