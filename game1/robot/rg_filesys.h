// The robot game's file system: every disc file it reads, kept once by the
// name it was asked for, with a reference count; prepared link packs serve
// their members without touching the disc, and duplicates are private
// copies.
#pragma once
#include "platform/console/types.h"

enum : u32 { NAME_LEN = 63, PREPARE_MAX = 4, RG_FILESYS_FILES = 128 };

struct RgFileSys;
struct RgVector;

enum : u32 { RG_FILE_NORMAL = 0, RG_FILE_DUP = 1, RG_FILE_PREPARE = 2 };

struct RgFileSysData {
  void *m_pBuf;
  u32 m_uSize;   // the file's length (the buffer may be longer)
  u32 m_uMode;   // 0 normal, 1 dup or pack member, 2 prepared pack
  RgFileSys *m_pSys;
  u32 m_uRef;
  u32 m_uAlloc;  // 1 when the buffer is the record's
  RgFileSysData *m_pOrg;
  char m_szName[NAME_LEN + 1];
};
static_assert(sizeof(RgFileSysData) == 92);

struct RgFileSys {
  RgVector *m_pFileList;
  RgFileSysData *m_apPrepare[PREPARE_MAX];
  u32 m_uPrepareNum;
};

// The singleton (registry id 5), made on first use.
RgFileSys *InstanceOfRgFileSys(void);
// The file's record with one more reference, or null (missing or empty, an
// over-long name or path, a full list, no room).
RgFileSysData *RgFileSysRead(RgFileSys *pSys, const char *pszName, const char *pszDir);
// A private copy with a buffer of its own, holding its source until released.
RgFileSysData *RgFileSysDup(RgFileSys *pSys, const char *pszName, const char *pszDir);
// Reads the file and keeps it prepared: reads of its members' names are
// served from it while it is the first prepared pack.
void RgFileSysPrepareFile(RgFileSys *pSys, const char *pszName, const char *pszDir);
// Registers a caller's buffer under a name (the buffer stays the caller's).
RgFileSysData *RgFileSysOnMemory(RgFileSys *pSys, const char *pszName, void *pBuf, u32 uSize);
// Releases one reference; the record (and its own buffer) goes with the last.
void DisposeRgFileSysData_sub(RgFileSysData *pFile, const char *pszFile, int nLine);
void RgFileSysDisposePrepares(RgFileSys *pSys);
void RgFileSysClear(RgFileSys *pSys);
const char *RgFileSysDataGetName(const RgFileSysData *pFile);
void RgFileSysDump(const RgFileSys *pSys);
