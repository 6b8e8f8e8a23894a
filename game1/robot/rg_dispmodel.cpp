/*
 * Gives drawable models a common record with two function pointers, so code holding only the base
 * can show or destroy any of them. InitRgDispModel must run first, then the owner fills in its
 * operations; display and disposal go through those pointers, and the setters change the
 * placement, mode bits and shading values in between.
 */
#include "game1/robot/rg_dispmodel.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"

namespace {
const char kFile[] = "../rg_dispmodel.euc";
}  // namespace

// Works on memory the caller already has. It clears both operations, so they must be assigned
// after this call, not before.
void InitRgDispModel(RgDispModel *pDispModel) {
  if (!pDispModel) {
    assert_prog("pDispModel != NIL", kFile, __LINE__);
    return;
  }
  ZrgUnitMatrix(&pDispModel->m_mLocal);
  pDispModel->m_uMode = 0;
  pDispModel->m_fTransparent = 1.0f;
  pDispModel->m_fBlight = 1.0f;
  pDispModel->m_pDisplay = nullptr;
  pDispModel->m_pDestruct = nullptr;
}

void DisposeRgDispModel(RgDispModel *pDispModel) {
  if (!pDispModel) {
    assert_prog("pDispModel != NIL", kFile, __LINE__);
    return;
  }
  // Runs while the record is still valid. The operation should release only what the model holds,
  // because the record itself is freed on the next line.
  if (pDispModel->m_pDestruct) pDispModel->m_pDestruct(pDispModel);
  RgHeapFree(InstanceOfRgHeap(), pDispModel, kFile, __LINE__);
}

void RgDispModelDisplay(RgDispModel *pDispModel) {
  if (!pDispModel) {
    assert_prog("pDispModel != NIL", kFile, __LINE__);
    return;
  }
  // A model without a display operation is silently skipped, just like a hidden one.
  if ((pDispModel->m_uMode & RG_DISP_MODE_HIDE) || !pDispModel->m_pDisplay) return;
  pDispModel->m_pDisplay(pDispModel);
}

// Adds bits and keeps the rest, as RgDispModelResetMode removes only those named: mode 1 plus 2
// gives 3, and resetting 2 gives 1 again.
void RgDispModelSetMode(RgDispModel *pDispModel, u32 uMode) {
  if (pDispModel) pDispModel->m_uMode |= uMode;
}
void RgDispModelResetMode(RgDispModel *pDispModel, u32 uMode) {
  if (pDispModel) pDispModel->m_uMode &= ~uMode;
}
void RgDispModelSetLocal(RgDispModel *pDispModel, const ZrgMatrix *pLocal) {
  if (pDispModel && pLocal) pDispModel->m_mLocal = *pLocal;
}
void RgDispModelGetLocal(const RgDispModel *pDispModel, ZrgMatrix *pLocal) {
  if (pDispModel && pLocal) *pLocal = pDispModel->m_mLocal;
}
void RgDispModelSetTransparent(RgDispModel *pDispModel, f32 fTransparent) {
  if (pDispModel) pDispModel->m_fTransparent = fTransparent;
}
void RgDispModelSetBlight(RgDispModel *pDispModel, f32 fBlight) {
  if (pDispModel) pDispModel->m_fBlight = fBlight;
}
f32 RgDispModelGetTransparent(const RgDispModel *pDispModel) { return pDispModel ? pDispModel->m_fTransparent : 0.0f; }
