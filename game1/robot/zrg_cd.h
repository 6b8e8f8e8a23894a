// The robot game's disc files, through the engine's disc calls.
#pragma once
#include "platform/console/types.h"

s32 ZrgCdFileSize(const char *pszName);                 // -1 when missing
int ZrgCdFileRead(const char *pszName, void *pBuf);     // 1 when read
u32 ZrgCdFileAlignmentSize(u32 uSize);                  // up to a multiple of 2048
const char *_GetLocalPath(void);                        // ""
