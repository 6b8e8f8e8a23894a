// Host-file calls of the robot game's debug writers. There is no host here:
// each reports "use host function" and gives 0 (the close its argument).
#pragma once
#include "platform/console/types.h"

s32 ZrgHostCreateOpen(const char *pszName);
s32 ZrgHostReadOpen(const char *pszName);
s32 ZrgHostSeekTop(s32 nFd);
s32 ZrgHostSeekLast(s32 nFd);
s32 ZrgHostClose(s32 nFd);
s32 ZrgHostRead(s32 nFd, void *pBuf, s32 nSize);
s32 ZrgHostWrite(s32 nFd, const void *pBuf, s32 nSize);
