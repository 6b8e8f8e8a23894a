/*
 * Hands out file buffers from one of two heaps, chosen by the mode on top of a small stack.
 * Callers push a mode, allocate, and pop it again. Freeing ignores the mode and asks the heap
 * itself, so a buffer can be released after its mode has been popped.
 */
#include "game1/robot/zrg_filesys.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../zrg_filesys.euc";

// Zero-initialised as the overlay loads: depth 0 reads as the first entry
// of mode 0.
struct ZrgFileSysState {
  u32 s_auModeStack[MODE_STACK_DEPTH];
  u32 s_uStackTop;  // entries above the first
};
PC_OVL_BSS(12) ZrgFileSysState s_fs;

u32 depth() { return s_fs.s_uStackTop + 1; }

}  // namespace

u32 ZrgFileSysPushMode(u32 uMode) {
  // With the first entry counted, depth runs from 1 to 8, so s_uStackTop stays within 0 to 7.
  if (!(depth() < MODE_STACK_DEPTH)) {
    assert_prog("s_uStackTop < MODE_STACK_DEPTH", kFile, __LINE__);
    return depth();
  }
  s_fs.s_auModeStack[++s_fs.s_uStackTop] = uMode;
  return depth();
}

void ZrgFileSysPopMode(void) {
  if (!(depth() > 1)) {
    assert_prog("s_uStackTop > 1", kFile, __LINE__);
    return;
  }
  --s_fs.s_uStackTop;
}

u32 ZrgFileSysModeGet(void) { return s_fs.s_auModeStack[s_fs.s_uStackTop]; }

void *ZrgFileSysAlloc(u32 uSize, const char *pszFile, int nLine) {
  if (uSize == 0) {
    assert_prog("uSize > 0", kFile, __LINE__);
    return nullptr;
  }
  const u32 mode = ZrgFileSysModeGet();
  RgHeap *heap = mode == 0 ? InstanceOfRgHeapData() : mode == 1 ? InstanceOfRgHeap() : nullptr;
  // A mode other than 0 or 1 can be pushed without complaint and is reported only here, followed
  // by the allocation error below.
  if (!heap) RgError("unknown filesys mode %d\n", kFile, __LINE__, (int)mode);
  // Sizes past the signed range can never fit a heap.
  void *p = heap ? RgHeapAlloc(heap, uSize <= 0x7FFFFFF0u ? (s32)uSize : 0x7FFFFFF0, pszFile, nLine) : nullptr;
  if (!p) RgError("allocate error", kFile, __LINE__);
  return p;
}

void ZrgFileSysFree(void *pBuf, const char *pszFile, int nLine) {
  if (!pBuf) {
    assert_prog("pBuf != NIL", kFile, __LINE__);
    return;
  }
  RgHeap *normal = InstanceOfRgHeap();
  // Anything outside the normal heap is taken to belong to the data heap, so pass only buffers
  // from ZrgFileSysAlloc.
  RgHeapFree(RgHeapIsInSelf(normal, pBuf) ? normal : InstanceOfRgHeapData(), pBuf, pszFile, nLine);
}

void zrg_filesys_reset(void) { s_fs = {}; }
