/*
 * Provides two separate heap instances, one for objects and one for data, on top of a shared heap
 * core. Each is set up on first request over its own small static buffer, and InitRgHeap can lay
 * an instance over another area. The remaining functions are thin wrappers, most of which hand the
 * core this module's table of names and reporting callbacks.
 */
#include "game1/robot/rg_heap.h"

#include <cstdarg>

#include "game1/robot/rg_error.h"
#include "game1/robot/zrg_system.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../rg_heap.euc";
enum : u32 { STATIC_HEAP_SIZE = 2048 };

struct RgHeapInstances {
  RgHeap normal;
  RgHeap data;
  int normalReady;
  int dataReady;
  alignas(16) u8 normalBuf[STATIC_HEAP_SIZE];
  alignas(16) u8 dataBuf[STATIC_HEAP_SIZE];
};
PC_OVL_BSS(12) RgHeapInstances s_heaps;

// The text goes in as an argument of "%s", so a percent sign within it is not read as a
// conversion.
void robot_error(const char *text, const char *source, int line) { RgError("%s", source, line, text); }

// Picks the wording by comparing addresses; for a heap that is neither instance both outputs stay
// unchanged. The two size formats take the same arguments: number, string, number.
void robot_describe(const RgHeapCore *h, const char **comment, const char **tooBig) {
  if (h == &s_heaps.data) {
    *comment = "no heap 1";
    *tooBig = "too big size (%d) of allocation\nat %s,%d\nfrom data heap";
  } else if (h == &s_heaps.normal) {
    *comment = "no heap 2";
    *tooBig = "too big size (%d) of allocation\nat %s,%d\nfrom normal heap";
  }
}

// The two address queries further down are the wrappers that go without this table.
const RgHeapKind kRobotHeap = {kFile, RG_HEAP_NAME_32, "robot: ", ZrgVLog, robot_error, assert_prog, robot_describe, 0};

RgHeap *instance(RgHeap *h, int *ready, u8 *buf) {
  // The flag is raised before the init, so a nested request for the same heap returns it instead
  // of starting over. It also stays raised when InitRgHeap later moves the instance to another
  // area.
  if (!*ready) {
    *ready = 1;
    InitRgHeap(h, buf, STATIC_HEAP_SIZE);
  }
  return h;
}

}  // namespace

RgHeap *InstanceOfRgHeap(void) { return instance(&s_heaps.normal, &s_heaps.normalReady, s_heaps.normalBuf); }
RgHeap *InstanceOfRgHeapData(void) { return instance(&s_heaps.data, &s_heaps.dataReady, s_heaps.dataBuf); }

void rg_heap_reset_for_tests(void) {
  // With the flags down, the next request sets the heap up afresh over its static buffer, so
  // blocks handed out earlier must no longer be used.
  s_heaps.normalReady = s_heaps.dataReady = 0;
  s_heaps.normal = s_heaps.data = RgHeap{};
}

void InitRgHeap(RgHeap *pHeap, void *pBuf, u32 nBufSize) { rgHeapInit(&kRobotHeap, pHeap, pBuf, nBufSize); }
void ClearRgHeap(RgHeap *pHeap) { rgHeapClear(&kRobotHeap, pHeap); }
void *RgHeapAlloc(RgHeap *pHeap, s32 nSize, const char *pszFile, int nLine) {
  return rgHeapAlloc(&kRobotHeap, pHeap, 0, nSize, pszFile, nLine);
}
void RgHeapFree(RgHeap *pHeap, void *pPtr, const char *pszFile, int nLine) {
  rgHeapFree(&kRobotHeap, pHeap, pPtr, pszFile, nLine);
}
int RgHeapIsInSelf(const RgHeap *pHeap, const void *pAddr) { return rgHeapIsInSelf(pHeap, pAddr); }
int RgHeapIsInvalidMemory(const RgHeap *pHeap, const void *pPtr) { return rgHeapIsInvalidMemory(pHeap, pPtr); }
void RgHeapDump_sub(const RgHeap *pHeap, const char *pszComment, const char *pszFile, int nLine) {
  rgHeapDump(&kRobotHeap, pHeap, pszComment, pszFile, nLine);
}
void RgHeapDumpBlock(const RgHeap *pHeap, const void *pPtr) { rgHeapDumpBlock(&kRobotHeap, pHeap, pPtr); }
