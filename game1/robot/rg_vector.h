// A fixed-capacity array of pointers it does not own, remembering where it
// was created; both it and its elements' array live in the normal heap.
#pragma once
#include "platform/console/types.h"

struct RgVector {
  void **m_ppArray;
  u32 m_uCapa;
  u32 m_uSize;
  char m_szFile[32];
  s32 m_nLine;
};
static_assert(sizeof(RgVector) == 48);

// Null when the capacity is 0 or the heap has no room.
RgVector *CreateRgVector(u32 uCapa, const char *pszFile, int nLine);
void DisposeRgVector(RgVector *pVector, const char *pszFile, int nLine);
// The index stored at; -1 (nothing stored) when full.
s32 RgVectorPush(RgVector *pVector, void *pElement);
// Null past the size.
void *RgVectorIndex(const RgVector *pVector, u32 uIndex, const char *pszFile, int nLine);
u32 RgVectorSize(const RgVector *pVector);
u32 RgVectorCapacity(const RgVector *pVector);
void **RgVectorGetArray(const RgVector *pVector);
// Removes every occurrence, keeping the others' order; 1 when any went.
int RgVectorRemove(RgVector *pVector, void *pElement, const char *pszFile, int nLine);
void RgVectorClear(RgVector *pVector);
// The first occurrence's index, or -1.
s32 RgVectorFind_sub(const RgVector *pVector, const void *pElement, const char *pszFile, int nLine);
// New places are null; past the capacity nothing changes.
void RgVectorResize(RgVector *pVector, u32 uSize);
void RgVectorAssign(RgVector *pVector, u32 uIndex, void *pElement);
// Copies the elements (size of them) to ppOut.
void RgVectorDup(const RgVector *pVector, void **ppOut);
void RgVectorDump(const RgVector *pVector);
