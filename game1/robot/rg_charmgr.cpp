/*
 * Keeps a table of characters and runs the control, disp and pass-time calls over it in order of
 * entry. RgCharAlloc creates a record, ties it to the shared manager and enters it. RgCharFree
 * then only marks it, and RgCharMgrGC later takes marked records out and destroys them. Passes
 * walk a copy of the table, so a collection must not run inside a pass: the copy would still name
 * destroyed records.
 */
#include "game1/robot/rg_charmgr.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_system.h"

namespace {

const char kFile[] = "../rg_charmgr.euc";

bool mgr_ok(const RgCharMgr *m, int line) {
  if (m) return true;
  assert_prog("pMgr != NIL", kFile, line);
  return false;
}

int _FindPtr(RgChar *const *apPtrTbl, s32 nTblSize, const RgChar *pEntry) {
  for (s32 i = 0; i < nTblSize; ++i)
    if (apPtrTbl[i] == pEntry) return i;
  return -1;
}

// A method called during a pass may create characters; as the pass walks this copy, they wait for
// the next one.
struct Snapshot {
  RgChar *chars[RG_CHAR_MAX];
  s32 n;
};

void take(const RgCharMgr *m, Snapshot *s) {
  s->n = m->m_nCharTblSiz;
  memcpy(s->chars, m->m_apChar, sizeof(RgChar *) * (size_t)s->n);
}

void _RgCharMgrCallControl(RgChar *c) { RgCharControl(c); }
void _RgCharMgrCallDisp(RgChar *c) { RgCharDisp(c); }
void _RgCharMgrCallPassTime(RgChar *c, f32 t) { RgCharPassTime(c, t); }

}  // namespace

RgCharMgr *InstanceOfRgCharMgr(void) {
  // Created on first use and registered with _DisposeCharMgr as its disposer; null when the heap
  // gives no memory.
  if (void *p = RgSingletonIDGet(RG_SID_CHARACTER_MANAGER)) return static_cast<RgCharMgr *>(p);
  auto *m = (RgCharMgr *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgCharMgr), kFile, __LINE__);
  if (!m) return nullptr;
  InitRgCharMgr(m);
  RgSingletonIDEntry(RG_SID_CHARACTER_MANAGER, m, _DisposeCharMgr);
  return m;
}

RgChar *RgCharAlloc(s32 nSize, s32 nType) {
  if (nSize < (s32)sizeof(RgChar)) nSize = (s32)sizeof(RgChar);
  RgCharMgr *mgr = InstanceOfRgCharMgr();
  if (!mgr) return nullptr;
  auto *c = (RgChar *)RgHeapAlloc(InstanceOfRgHeap(), nSize, kFile, __LINE__);
  if (!c) return nullptr;
  InitRgChar(c, nType);
  // RgCharMgrEntry does not set m_pMgr. Without it RgCharFree would destroy the record at once and
  // leave its pointer in the table.
  c->m_pMgr = mgr;
  // A refused entry would leave a record no pass and no collection reaches.
  if (!RgCharMgrEntry(mgr, c)) {
    RgHeapFree(InstanceOfRgHeap(), c, kFile, __LINE__);
    return nullptr;
  }
  return c;
}

RgCharMgr *InstanceOfRgCharMgrClear(void) {
  RgCharMgr *m = InstanceOfRgCharMgr();
  if (m) _DestructCharMgr(m);
  return m;
}

void InitRgCharMgr(RgCharMgr *pMgr) {
  if (mgr_ok(pMgr, __LINE__)) pMgr->m_nCharTblSiz = 0;
}

void _DestructCharMgr(RgCharMgr *pMgr) {
  if (!mgr_ok(pMgr, __LINE__)) return;
  Snapshot s;
  // RgCharFree only marks characters that have a manager; RgCharMgrGC does the destroying. The
  // count can still be above 0 afterwards if a destruct method created new characters.
  take(pMgr, &s);
  for (s32 i = 0; i < s.n; ++i) RgCharFree(s.chars[i]);
  RgCharMgrGC(pMgr);
  if (!(pMgr->m_nCharTblSiz <= 0)) assert_prog("pMgr->m_nCharTblSiz <= 0", kFile, __LINE__);
  InitRgCharMgr(pMgr);
}

void _DisposeCharMgr(void *pMgr) {
  auto *m = static_cast<RgCharMgr *>(pMgr);
  if (!mgr_ok(m, __LINE__)) return;
  _DestructCharMgr(m);
  RgHeapFree(InstanceOfRgHeap(), m, kFile, __LINE__);
}

int RgCharMgrEntry(RgCharMgr *pMgr, RgChar *pChar) {
  if (!pMgr || !pChar) {
    assert_prog("pMgr != NIL && pChar != NIL", kFile, __LINE__);
    return 0;
  }
  if (!(_FindPtr(pMgr->m_apChar, pMgr->m_nCharTblSiz, pChar) < 0)) {
    assert_prog("_FindPtr(apPtrTbl, nTblSize, pEntry) < 0", kFile, __LINE__);
    return 0;
  }
  if (!(pMgr->m_nCharTblSiz < RG_CHAR_MAX)) {
    assert_prog("nTblSize < RG_CHAR_MAX", kFile, __LINE__);
    return 0;
  }
  pMgr->m_apChar[pMgr->m_nCharTblSiz++] = pChar;
  return 1;
}

void RgCharMgrFree(RgCharMgr *pMgr, RgChar *pChar) {
  if (!pMgr || !pChar) {
    assert_prog("pMgr != NIL && pChar != NIL", kFile, __LINE__);
    return;
  }
  const int at = _FindPtr(pMgr->m_apChar, pMgr->m_nCharTblSiz, pChar);
  if (!(at >= 0)) {
    assert_prog("nFindIndex >= 0", kFile, __LINE__);
    return;
  }
  // Closes the gap and keeps the order: with 5 entries and at = 1, three pointers move down.
  memmove(&pMgr->m_apChar[at], &pMgr->m_apChar[at + 1], sizeof(RgChar *) * (size_t)(pMgr->m_nCharTblSiz - at - 1));
  --pMgr->m_nCharTblSiz;
  // With m_pMgr still set, RgCharFree would leave the character marked instead of destroying it.
  pChar->m_pMgr = nullptr;
  RgCharFree(pChar);
}

// Gives the first match in order of entry. Marked characters carry RG_CHAR_FREED as their kind, so
// a search for their old kind passes them by.
RgChar *RgCharMgrSearch(RgCharMgr *pMgr, s32 nType) {
  if (!mgr_ok(pMgr, __LINE__)) return nullptr;
  for (s32 i = 0; i < pMgr->m_nCharTblSiz; ++i)
    if (pMgr->m_apChar[i]->m_nType == nType) return pMgr->m_apChar[i];
  return nullptr;
}

int RgCharMgrIsFullOfBuffer(const RgCharMgr *pMgr, s32 n) {
  if (!mgr_ok(pMgr, __LINE__)) return 1;
  // Reaching RG_CHAR_MAX exactly counts as full, so an answer of 0 means at least one slot is left
  // over after n entries.
  return n + pMgr->m_nCharTblSiz >= RG_CHAR_MAX ? 1 : 0;
}

void RgCharMgrGC(RgCharMgr *pMgr) {
  if (!pMgr) {
    assert_prog("pMgr != 0", kFile, __LINE__);
    return;
  }
  // Gathered first and freed after, because RgCharMgrFree shifts the table and a scan running over
  // it would skip the next entry.
  Snapshot marked;
  marked.n = 0;
  for (s32 i = 0; i < pMgr->m_nCharTblSiz; ++i)
    if (pMgr->m_apChar[i]->m_nType == RG_CHAR_FREED) marked.chars[marked.n++] = pMgr->m_apChar[i];
  for (s32 i = 0; i < marked.n; ++i) RgCharMgrFree(pMgr, marked.chars[i]);
}

void RgCharMgrControl(RgCharMgr *pMgr) {
  if (!mgr_ok(pMgr, __LINE__)) return;
  Snapshot s;
  take(pMgr, &s);
  for (s32 i = 0; i < s.n; ++i) _RgCharMgrCallControl(s.chars[i]);
}

void RgCharMgrDisp(RgCharMgr *pMgr) {
  if (!mgr_ok(pMgr, __LINE__)) return;
  Snapshot s;
  take(pMgr, &s);
  for (s32 i = 0; i < s.n; ++i) _RgCharMgrCallDisp(s.chars[i]);
}

void RgCharMgrPassTime(RgCharMgr *pMgr, f32 fTime) {
  if (!mgr_ok(pMgr, __LINE__)) return;
  Snapshot s;
  take(pMgr, &s);
  for (s32 i = 0; i < s.n; ++i) _RgCharMgrCallPassTime(s.chars[i], fTime);
}

void RgCharMgrDump(const RgCharMgr *pMgr) {
  if (!mgr_ok(pMgr, __LINE__)) return;
  ZrgLog("------------ character manager dump (cnt=%d)\n", (int)pMgr->m_nCharTblSiz);
  for (s32 i = 0; i < pMgr->m_nCharTblSiz; ++i) {
    const RgChar *c = pMgr->m_apChar[i];
    ZrgLog("---- character (%p)\n", (const void *)c);
    ZrgLog("  type = %d\n", (int)c->m_nType);
    ZrgLog("  method(C:%p,D:%p,P:%p)\n", (void *)c->m_pControl, (void *)c->m_pDisp, (void *)c->m_pPassTime);
  }
}

// The z axis comes from the negated direction, so the frame looks along its own -z. The position
// goes into the last row after ZrgCalcMatrixYtoZ, so that call cannot overwrite it.
void RgCalcLocalForChar(ZrgMatrix *pOut, const ZrgVector *pPos, const ZrgVector *pDir, const ZrgVector *pUp) {
  ZrgVector z;
  ZrgNegateVector(&z, pDir);
  ZrgCalcMatrixYtoZ(pOut, &z, pUp);
  pOut->m[3][0] = pPos->x;
  pOut->m[3][1] = pPos->y;
  pOut->m[3][2] = pPos->z;
  pOut->m[3][3] = 1.0f;
}
