// The robot game's file system: every disc file it reads, kept once by the
// name it was asked for, with a reference count. First form: each read goes
// to the disc and makes a record of its own; the shared list and the link
// packs it serves from come with the robot game's loop.
#pragma once
#include "platform/core/types.h"

enum : u32 { NAME_LEN = 63, PREPARE_MAX = 4 };

struct RgFileSys;
struct RgVector;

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

RgFileSys *InstanceOfRgFileSys(void);
// The file's record with one more reference, or null (missing, empty, an
// over-long name or path, no room).
RgFileSysData *RgFileSysRead(RgFileSys *pSys, const char *pszName, const char *pszDir);
void DisposeRgFileSysData_sub(RgFileSysData *pFile, const char *pszFile, int nLine);
const char *RgFileSysDataGetName(const RgFileSysData *pFile);
