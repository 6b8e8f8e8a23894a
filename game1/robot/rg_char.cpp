/*
 * Runs a battle object's behaviour through the method slots in its head. InitRgChar must fill the
 * head first; the setters then replace slots, and RgCharControl, RgCharDisp and RgCharPassTime
 * call them unless the object is marked freed or the slot is null. RgCharFree marks an object that
 * has a manager and destroys one that has none.
 */
#include "game1/robot/rg_char.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"

namespace {

const char kFile[] = "../rg_char.euc";

bool char_ok(const RgChar *c, int line) {
  if (c) return true;
  assert_prog("pChar != NIL", kFile, line);
  return false;
}

}  // namespace

void _nonControlMethod(RgChar *pChar) { (void)pChar; }
void _nonDispMethod(RgChar *pChar) { (void)pChar; }

// Touches the head alone; fields the creator keeps behind it stay as they were. m_pMgr starts
// null, so RgCharAlloc has to set it afterwards.
void InitRgChar(RgChar *pChar, s32 nType) {
  if (!char_ok(pChar, __LINE__)) return;
  pChar->m_nType = nType;
  pChar->m_nSaveType = nType;
  pChar->m_pDestruct = nullptr;
  pChar->m_pControl = _nonControlMethod;
  pChar->m_pDisp = _nonDispMethod;
  pChar->m_pPassTime = nullptr;
  pChar->m_pMgr = nullptr;
}

s32 RgCharGetType(const RgChar *pChar) { return char_ok(pChar, __LINE__) ? pChar->m_nType : RG_CHAR_FREED; }

void RgCharSetType(RgChar *pChar, s32 nType) {
  if (char_ok(pChar, __LINE__)) pChar->m_nType = nType;
}

void RgCharControlMethod(RgChar *pChar, RgCharMethod pMethod) {
  if (char_ok(pChar, __LINE__)) pChar->m_pControl = pMethod;
}
void RgCharDispMethod(RgChar *pChar, RgCharMethod pMethod) {
  if (char_ok(pChar, __LINE__)) pChar->m_pDisp = pMethod;
}
void RgCharDestructMethod(RgChar *pChar, RgCharMethod pMethod) {
  if (char_ok(pChar, __LINE__)) pChar->m_pDestruct = pMethod;
}
void RgCharPassTimeMethod(RgChar *pChar, RgCharPassTimeFn pMethod) {
  if (char_ok(pChar, __LINE__)) pChar->m_pPassTime = pMethod;
}

void RgCharControl(RgChar *pChar) {
  if (char_ok(pChar, __LINE__) && pChar->m_nType != RG_CHAR_FREED && pChar->m_pControl) pChar->m_pControl(pChar);
}
void RgCharDisp(RgChar *pChar) {
  if (char_ok(pChar, __LINE__) && pChar->m_nType != RG_CHAR_FREED && pChar->m_pDisp) pChar->m_pDisp(pChar);
}
void RgCharPassTime(RgChar *pChar, f32 fTime) {
  if (char_ok(pChar, __LINE__) && pChar->m_nType != RG_CHAR_FREED && pChar->m_pPassTime)
    pChar->m_pPassTime(pChar, fTime);
}

void RgCharFree(RgChar *pChar) {
  if (!char_ok(pChar, __LINE__)) return;
  if (pChar->m_pMgr) {
    // Marked once: a second free keeps the kind it had.
    if (pChar->m_nType != RG_CHAR_FREED) {
      pChar->m_nSaveType = pChar->m_nType;
      pChar->m_nType = RG_CHAR_FREED;
    }
    return;
  }
  // RgCharMgrFree gets here by clearing m_pMgr first. The destruct method must not free pChar
  // itself, as the record is given back right after it.
  if (pChar->m_pDestruct) pChar->m_pDestruct(pChar);
  RgHeapFree(InstanceOfRgHeap(), pChar, kFile, __LINE__);
}
