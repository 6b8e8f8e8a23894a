// The robot game's two heaps (objects; file contents): contiguous areas cut
// into blocks with a 64-byte header naming the allocating module and line.
#pragma once
#include "common/engine/rg_heap.h"
#include "platform/console/types.h"

enum : u32 { HEAD_SIZE = RG_HEAP_HEAD_SIZE };

// The robot's instance head is the shared core's, nothing more.
struct RgHeap : RgHeapCore {};
static_assert(sizeof(RgHeap) == 16);

// Console places of the heaps the system start lays over main memory.
enum : u32 {
  RG_HEAP_NORMAL_ADDR = 0x1000000,
  RG_HEAP_NORMAL_SIZE = 0x100000,
  RG_HEAP_DATA_ADDR = 0x1100000,
  RG_HEAP_DATA_SIZE = 0xF00000,
};

RgHeap *InstanceOfRgHeap(void);
RgHeap *InstanceOfRgHeapData(void);
void InitRgHeap(RgHeap *pHeap, void *pBuf, u32 nBufSize);
void ClearRgHeap(RgHeap *pHeap);
void *RgHeapAlloc(RgHeap *pHeap, s32 nSize, const char *pszFile, int nLine);
void RgHeapFree(RgHeap *pHeap, void *pPtr, const char *pszFile, int nLine);
int RgHeapIsInSelf(const RgHeap *pHeap, const void *pAddr);
int RgHeapIsInvalidMemory(const RgHeap *pHeap, const void *pPtr);
void RgHeapDump_sub(const RgHeap *pHeap, const char *pszComment, const char *pszFile, int nLine);
void RgHeapDumpBlock(const RgHeap *pHeap, const void *pPtr);
// Both instances back to their first-use state (over their own small buffers).
void rg_heap_reset_for_tests(void);
