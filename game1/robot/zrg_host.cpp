/*
 * Every call ends in one helper that reports its line and returns 0. Names, buffers and sizes are
 * ignored, so a read leaves its buffer as it was.
 */
#include "game1/robot/zrg_host.h"

#include "game1/robot/rg_error.h"

namespace {
s32 no_host(int line) {
  RgError("use host function", "../zrg_host.euc", line);
  return 0;
}
}  // namespace

s32 ZrgHostCreateOpen(const char *) { return no_host(__LINE__); }
s32 ZrgHostReadOpen(const char *) { return no_host(__LINE__); }
s32 ZrgHostSeekTop(s32) { return no_host(__LINE__); }
s32 ZrgHostSeekLast(s32) { return no_host(__LINE__); }
s32 ZrgHostClose(s32 nFd) {
  no_host(__LINE__);
  return nFd;
}
s32 ZrgHostRead(s32, void *, s32) { return no_host(__LINE__); }
s32 ZrgHostWrite(s32, const void *, s32) { return no_host(__LINE__); }
