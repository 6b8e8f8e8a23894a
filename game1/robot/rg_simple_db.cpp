/*
 * Keeps records in order of entry in two parallel arrays, one of record pointers and one of name
 * buffers allocated up front at a fixed size. An entry fills the slot at the current count, and a
 * lookup by name gives an index that stays good until the store is cleared. Clearing frees the
 * records and sets the count to 0 but keeps the name buffers for reuse, while disposal frees
 * everything. Slots at or above the count are not read, so their contents do not matter.
 */
#include "game1/robot/rg_simple_db.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_system.h"

namespace {

const char kFile[] = "../rg_simple_db.euc";

bool db_ok(const RgSimpleDB *db, int line) {
  if (db) return true;
  assert_prog("pDB != NIL", kFile, line);
  return false;
}

bool index_ok(const RgSimpleDB *db, s32 id, int line) {
  if (!db_ok(db, line)) return false;
  if (0 <= id && id < db->m_nNumOfData) return true;
  assert_prog("0 <= nDataID && nDataID < pDB->m_nNumOfData", kFile, line);
  return false;
}

void free_data(RgSimpleDB *db) {
  // Records go back to the robot heap, so whatever is entered must have been allocated from it and
  // must not be freed by the caller as well.
  for (s32 i = 0; i < db->m_nNumOfData; ++i) RgHeapFree(InstanceOfRgHeap(), db->m_apData[i], kFile, __LINE__);
  db->m_nNumOfData = 0;
}

}  // namespace

RgSimpleDB *CreateRgSimpleDB(s32 nDataCapa, s32 nNameCapa) {
  if (nDataCapa <= 0 || nNameCapa <= 0) {
    assert_prog("nDataCapa > 0 && nNameCapa > 0", kFile, __LINE__);
    return nullptr;
  }
  RgHeap *heap = InstanceOfRgHeap();
  auto *db = (RgSimpleDB *)RgHeapAlloc(heap, sizeof(RgSimpleDB), kFile, __LINE__);
  if (!db) return nullptr;
  // Zeroing lets the dispose call below work on a half-built store: null arrays are passed over
  // and a count of 0 means no records to free.
  memset(db, 0, sizeof *db);
  db->m_nDataCapa = nDataCapa;
  db->m_nNameCapa = nNameCapa;
  db->m_apData = (void **)RgHeapAlloc(heap, nDataCapa * (s32)sizeof(void *), kFile, __LINE__);
  db->m_apszName = (char **)RgHeapAlloc(heap, nDataCapa * (s32)sizeof(char *), kFile, __LINE__);
  bool ok = db->m_apData && db->m_apszName;
  // The name pointers are cleared before the buffers are allocated, so if a later allocation
  // fails, disposal frees the buffers already made and passes over the null rest.
  if (db->m_apszName) memset(db->m_apszName, 0, nDataCapa * sizeof(char *));
  for (s32 i = 0; ok && i < nDataCapa; ++i) {
    db->m_apszName[i] = (char *)RgHeapAlloc(heap, nNameCapa, kFile, __LINE__);
    ok = db->m_apszName[i] != nullptr;
    if (ok) db->m_apszName[i][0] = 0;
  }
  if (!ok) {
    DisposeRgSimpleDB(db);
    return nullptr;
  }
  return db;
}

void DisposeRgSimpleDB(RgSimpleDB *pDB) {
  if (!db_ok(pDB, __LINE__)) return;
  RgHeap *heap = InstanceOfRgHeap();
  // The records have to be freed while the array that points to them still exists; the same holds
  // for the name buffers and their array.
  if (pDB->m_apData) free_data(pDB);
  if (pDB->m_apszName)
    for (s32 i = 0; i < pDB->m_nDataCapa; ++i)
      if (pDB->m_apszName[i]) RgHeapFree(heap, pDB->m_apszName[i], kFile, __LINE__);
  if (pDB->m_apData) RgHeapFree(heap, pDB->m_apData, kFile, __LINE__);
  if (pDB->m_apszName) RgHeapFree(heap, pDB->m_apszName, kFile, __LINE__);
  RgHeapFree(heap, pDB, kFile, __LINE__);
}

void RgSimpleDBClear(RgSimpleDB *pDB) {
  if (db_ok(pDB, __LINE__)) free_data(pDB);
}

void RgSimpleDBEntry(RgSimpleDB *pDB, void *pDat, const char *pszName) {
  if (!db_ok(pDB, __LINE__)) return;
  // A refused record is not freed here, so it still belongs to the caller.
  if (!pDat) return assert_prog("pDat != NIL", kFile, __LINE__);
  if (!pszName) return assert_prog("pszName != NIL", kFile, __LINE__);
  if (!(pDB->m_nNumOfData < pDB->m_nDataCapa))
    return assert_prog("pDB->m_nNumOfData < pDB->m_nDataCapa", kFile, __LINE__);
  // A second entry of a name is reported but kept (finds return the first).
  if (RgSimpleDBFind(pDB, pszName) >= 0) {
    ZrgLog("\n***** already entried name '%s'\n\n", pszName);
    assert_prog("already entried name", kFile, __LINE__);
  }
  char *name = pDB->m_apszName[pDB->m_nNumOfData];
  // strncpy adds no end mark when the name fills the space, so the last byte is set by hand. With
  // a name capacity of 16, a name of 20 characters is stored as its first 15 and a zero byte.
  strncpy(name, pszName, pDB->m_nNameCapa - 1);
  name[pDB->m_nNameCapa - 1] = 0;
  // The count goes up only after the name is in place, so record and name share one index and Find
  // sees the pair complete.
  pDB->m_apData[pDB->m_nNumOfData++] = pDat;
}

s32 RgSimpleDBFind(const RgSimpleDB *pDB, const char *pszName) {
  if (!db_ok(pDB, __LINE__) || !pszName) return -1;
  // The search is linear and compares whole strings, case included, against the stored names. A
  // name that was cut on entry is therefore found by its cut form, not by its full one.
  for (s32 i = 0; i < pDB->m_nNumOfData; ++i)
    if (strcmp(pDB->m_apszName[i], pszName) == 0) return i;
  return -1;
}

s32 RgSimpleDBSize(const RgSimpleDB *pDB) { return db_ok(pDB, __LINE__) ? pDB->m_nNumOfData : 0; }

// An index equal to the count is already outside, so a store of 3 records answers for 0 to 2.
void *RgSimpleDBGet(const RgSimpleDB *pDB, s32 nDataID) {
  return index_ok(pDB, nDataID, __LINE__) ? pDB->m_apData[nDataID] : nullptr;
}

const char *RgSimpleDBGetName(const RgSimpleDB *pDB, s32 nDataID) {
  return index_ok(pDB, nDataID, __LINE__) ? pDB->m_apszName[nDataID] : nullptr;
}

void RgSimpleDBDump(const RgSimpleDB *pDB) {
  if (!db_ok(pDB, __LINE__)) return;
  ZrgLog("data base - %p\n", (const void *)pDB);
  for (s32 i = 0; i < pDB->m_nNumOfData; ++i)
    ZrgLog("data %d : %s (%p)\n", (int)i, pDB->m_apszName[i], pDB->m_apData[i]);
}
