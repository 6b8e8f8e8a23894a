// Which heap the robot game's file buffers come from: a stack of modes
// (0 the data heap, 1 the normal heap), one entry of mode 0 to begin with.
#pragma once
#include "platform/console/types.h"

enum : u32 { MODE_STACK_DEPTH = 8 };

// The new depth; a push onto 8 entries is refused (reported).
u32 ZrgFileSysPushMode(u32 uMode);
// A pop of the last entry is refused (reported).
void ZrgFileSysPopMode(void);
u32 ZrgFileSysModeGet(void);
// Null for size 0, an unknown mode or a full heap (each reported).
void *ZrgFileSysAlloc(u32 uSize, const char *pszFile, int nLine);
void ZrgFileSysFree(void *pBuf, const char *pszFile, int nLine);
// Back to one entry of mode 0 (the system start).
void zrg_filesys_reset(void);
