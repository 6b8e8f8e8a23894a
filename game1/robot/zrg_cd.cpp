/*
 * Thin wrappers over the engine's disc calls that turn its signed read result into 1 or 0.
 */
#include "game1/robot/zrg_cd.h"

#include "game1/engine/cd.h"

s32 ZrgCdFileSize(const char *pszName) { return zglCdGetFileSize(const_cast<char *>(pszName)); }

int ZrgCdFileRead(const char *pszName, void *pBuf) {
  return zglCdReadFile(const_cast<char *>(pszName), pBuf, 0, nullptr) >= 0 ? 1 : 0;
}

// 0 stays 0, 1 gives 2048, 2048 stays and 2049 gives 4096.
u32 ZrgCdFileAlignmentSize(u32 uSize) { return (uSize + 2047u) & ~2047u; }

const char *_GetLocalPath(void) { return ""; }
