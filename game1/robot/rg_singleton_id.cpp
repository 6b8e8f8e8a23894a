/*
 * Holds one object and an optional destructor per fixed id, and remembers the order in which ids
 * were registered. Entry fills a slot only once, Get looks it up, and Dispose walks the order
 * table backward so that an object goes before those registered earlier, which it may depend on.
 * All of it sits in one static table whose zeroed state is the empty registry.
 */
#include "game1/robot/rg_singleton_id.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../rg_singleton_id.euc";

struct RgSingletonIDMgr {
  void *m_apPtrTbl[RG_SID_MAX];
  RgSingletonDestructor m_apDestructor[RG_SID_MAX];
  s32 m_aeOrder[RG_SID_MAX];
  s32 m_nCount;
};
PC_OVL_BSS(12) RgSingletonIDMgr s_inIDmgr;

bool id_ok(s32 eID, int line) {
  if (0 <= eID && eID < RG_SID_MAX) return true;
  assert_prog("0 <= eID && eID < RG_SID_MAX", kFile, line);
  return false;
}

}  // namespace

int RgSingletonIDEntry(s32 eID, void *pPtr, RgSingletonDestructor pDestructor) {
  RgSingletonIDMgr *pMgr = &s_inIDmgr;
  // A refused entry returns the unchanged count, so the caller cannot tell refusal from success by
  // the sign or by zero.
  if (!id_ok(eID, __LINE__)) return pMgr->m_nCount;
  if (pMgr->m_apPtrTbl[eID] != nullptr) {
    assert_prog("pMgr->m_apPtrTbl[eID] == NIL", kFile, __LINE__);
    return pMgr->m_nCount;
  }
  if (!pPtr) {
    assert_prog("pPtr != NIL", kFile, __LINE__);
    return pMgr->m_nCount;
  }
  // Each id is registered at most once, so the order table cannot overflow.
  pMgr->m_apPtrTbl[eID] = pPtr;
  pMgr->m_apDestructor[eID] = pDestructor;
  pMgr->m_aeOrder[pMgr->m_nCount++] = eID;
  return pMgr->m_nCount;
}

void *RgSingletonIDGet(s32 eID) { return id_ok(eID, __LINE__) ? s_inIDmgr.m_apPtrTbl[eID] : nullptr; }

void RgSingletonDispose(void) {
  RgSingletonIDMgr *pMgr = &s_inIDmgr;
  for (s32 i = pMgr->m_nCount - 1; i >= 0; --i) {
    const s32 id = pMgr->m_aeOrder[i];
    void *obj = pMgr->m_apPtrTbl[id];
    RgSingletonDestructor fn = pMgr->m_apDestructor[id];
    // The slot is emptied before the destructor runs, so a lookup of this id from inside it gives
    // null, while objects registered earlier can still be fetched.
    pMgr->m_apPtrTbl[id] = nullptr;
    pMgr->m_apDestructor[id] = nullptr;
    // A null destructor is allowed; such an object is dropped from the table without being
    // destroyed.
    if (obj && fn) fn(obj);
  }
  RgSingletonIDClear();
}

// This only forgets the objects and runs no destructors; Dispose is the call that destroys them.
void RgSingletonIDClear(void) { memset(&s_inIDmgr, 0, sizeof s_inIDmgr); }
