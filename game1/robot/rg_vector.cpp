/*
 * Holds pointers in a block sized once at creation, next to a header block that records the
 * creator's file and line. Operations on an existing vector first pass it through one check, which
 * reports a null vector or a failed condition through RgError; the operation then returns a
 * default such as null, 0 or -1, or changes nothing. Elements are neither read through nor freed
 * here, so their lifetime is the caller's concern.
 */
#include "game1/robot/rg_vector.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_system.h"

namespace {

const char kFile[] = "../rg_vector.euc";

// False (with the report) when the vector is null or the condition fails.
bool vec_check(const RgVector *v, bool ok, const char *cond, int line) {
  // Null must return before the second report, which reads the creation place out of the vector
  // itself.
  if (!v) {
    RgError("vector nil error (%s)", kFile, line, cond);
    return false;
  }
  if (!ok) RgError("vector(%p) error (%s)\ncreated at %s,%d", kFile, line, (const void *)v, cond, v->m_szFile, v->m_nLine);
  return ok;
}

}  // namespace

RgVector *CreateRgVector(u32 uCapa, const char *pszFile, int nLine) {
  if (uCapa == 0) {
    RgError("vector nil error (%s)", kFile, __LINE__, "uCapa > 0");
    return nullptr;
  }
  RgHeap *heap = InstanceOfRgHeap();
  auto *v = (RgVector *)RgHeapAlloc(heap, sizeof(RgVector), pszFile, nLine);
  if (!v) return nullptr;
  // Capacities no heap can hold fail the allocation, not the multiplication.
  const s32 bytes = uCapa <= 0x1FFFFFFFu ? (s32)(uCapa * sizeof(void *)) : 0x7FFFFFF0;
  // The header and the array are separate blocks. With 4-byte pointers a capacity of 16 asks for
  // 64 bytes, and if this second block fails the header is given back.
  v->m_ppArray = (void **)RgHeapAlloc(heap, bytes, pszFile, nLine);
  if (!v->m_ppArray) {
    RgHeapFree(heap, v, pszFile, nLine);
    return nullptr;
  }
  v->m_uCapa = uCapa;
  v->m_uSize = 0;
  memset(v->m_szFile, 0, sizeof v->m_szFile);
  // At most 31 characters are copied, so the zeroed last byte still ends a long path.
  if (pszFile) strncpy(v->m_szFile, pszFile, sizeof v->m_szFile - 1);
  v->m_nLine = nLine;
  return v;
}

void DisposeRgVector(RgVector *pVector, const char *pszFile, int nLine) {
  if (!vec_check(pVector, true, "pVector != NIL", __LINE__)) return;
  RgHeap *heap = InstanceOfRgHeap();
  // The array goes first, since its address is read from the header freed next.
  RgHeapFree(heap, pVector->m_ppArray, pszFile, nLine);
  RgHeapFree(heap, pVector, pszFile, nLine);
}

s32 RgVectorPush(RgVector *pVector, void *pElement) {
  if (!vec_check(pVector, true, "pVector != NIL", __LINE__)) return -1;
  if (pVector->m_uSize >= pVector->m_uCapa) {
    RgError("vec(%p) capa over (capa %d size %d)", kFile, __LINE__, (void *)pVector, (int)pVector->m_uCapa,
            (int)pVector->m_uSize);
    return -1;
  }
  pVector->m_ppArray[pVector->m_uSize] = pElement;
  return (s32)pVector->m_uSize++;
}

void *RgVectorIndex(const RgVector *pVector, u32 uIndex, const char *pszFile, int nLine) {
  (void)pszFile;
  (void)nLine;
  // The condition is evaluated before the call, so it needs its own null test.
  if (!vec_check(pVector, pVector && pVector->m_uSize > uIndex, "pVector->m_uSize > uIndex", __LINE__)) return nullptr;
  return pVector->m_ppArray[uIndex];
}

u32 RgVectorSize(const RgVector *pVector) {
  return vec_check(pVector, true, "pVector != NIL", __LINE__) ? pVector->m_uSize : 0;
}

u32 RgVectorCapacity(const RgVector *pVector) {
  return vec_check(pVector, true, "pVector != NIL", __LINE__) ? pVector->m_uCapa : 0;
}

void **RgVectorGetArray(const RgVector *pVector) {
  return vec_check(pVector, true, "pVector != NIL", __LINE__) ? pVector->m_ppArray : nullptr;
}

int RgVectorRemove(RgVector *pVector, void *pElement, const char *pszFile, int nLine) {
  (void)pszFile;
  (void)nLine;
  if (!vec_check(pVector, true, "pVector != NIL", __LINE__)) return 0;
  u32 kept = 0;
  for (u32 i = 0; i < pVector->m_uSize; ++i)
    if (pVector->m_ppArray[i] != pElement) pVector->m_ppArray[kept++] = pVector->m_ppArray[i];
  // [A, B, A, C] without A becomes [B, C] in place, with kept 2 against the old size 4. The
  // comparison must come before the size is overwritten.
  const int removed = kept != pVector->m_uSize ? 1 : 0;
  pVector->m_uSize = kept;
  return removed;
}

void RgVectorClear(RgVector *pVector) {
  // The old pointers stay in the array past the size; RgVectorResize writes nulls over them when
  // it grows again.
  if (vec_check(pVector, true, "pVector != NIL", __LINE__)) pVector->m_uSize = 0;
}

s32 RgVectorFind_sub(const RgVector *pVector, const void *pElement, const char *pszFile, int nLine) {
  (void)pszFile;
  (void)nLine;
  if (!vec_check(pVector, true, "pVector != NIL", __LINE__)) return -1;
  for (u32 i = 0; i < pVector->m_uSize; ++i)
    if (pVector->m_ppArray[i] == pElement) return (s32)i;
  return -1;
}

void RgVectorResize(RgVector *pVector, u32 uSize) {
  if (!vec_check(pVector, pVector && uSize <= pVector->m_uCapa, "0U <= uSize && uSize <= pVector->m_uCapa", __LINE__))
    return;
  // Growing from 2 to 4 nulls places 2 and 3; shrinking skips the loop and just lowers the size.
  for (u32 i = pVector->m_uSize; i < uSize; ++i) pVector->m_ppArray[i] = nullptr;
  pVector->m_uSize = uSize;
}

void RgVectorAssign(RgVector *pVector, u32 uIndex, void *pElement) {
  if (!vec_check(pVector, pVector && uIndex < pVector->m_uSize, "0 <= uIndex && uIndex < pVector->m_uSize", __LINE__))
    return;
  pVector->m_ppArray[uIndex] = pElement;
}

void RgVectorDup(const RgVector *pVector, void **ppOut) {
  if (!vec_check(pVector, true, "pVector != NIL", __LINE__) || !ppOut) return;
  for (u32 i = 0; i < pVector->m_uSize; ++i) ppOut[i] = pVector->m_ppArray[i];
}

void RgVectorDump(const RgVector *pVector) {
  if (!vec_check(pVector, true, "pVector != NIL", __LINE__)) return;
  ZrgLog("--- dump vector (%p:capa=%d size=%d)\n", (const void *)pVector, (int)pVector->m_uCapa, (int)pVector->m_uSize);
  for (u32 i = 0; i < pVector->m_uSize; ++i) ZrgLog("  [%d] -> %p\n", (int)i, pVector->m_ppArray[i]);
}
