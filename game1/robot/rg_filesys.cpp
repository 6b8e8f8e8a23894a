#include "game1/robot/rg_filesys.h"

#include <cstdio>
#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_cd.h"
#include "game1/robot/zrg_filesys.h"
#include "platform/console/services.h"

namespace {

const char kFile[] = "../rg_filesys.euc";
enum : u32 { RECORD_SIZE = 96, PATH_MAX_LEN = 127 };

struct RgFileSysState {
  RgFileSys sys;
};
PC_OVL_BSS(12) RgFileSysState s_files;

}  // namespace

RgFileSys *InstanceOfRgFileSys(void) {
  PC_STUB("robot", "InstanceOfRgFileSys");
  return &s_files.sys;
}

RgFileSysData *RgFileSysRead(RgFileSys *pSys, const char *pszName, const char *pszDir) {
  if (!pSys || !pszName) {
    assert_prog(pSys ? "pszFile != NIL" : "pSys != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (strlen(pszName) > NAME_LEN) {
    assert_prog("strlen(pszName) <= NAME_LEN", kFile, __LINE__);
    return nullptr;
  }
  char path[PATH_MAX_LEN + 1];
  const int n = snprintf(path, sizeof path, "%s%s", pszDir ? pszDir : "", pszName);
  if (n < 0 || (u32)n > PATH_MAX_LEN) {
    pc_log("robot: path %s%s too long: not read", pszDir ? pszDir : "", pszName);
    return nullptr;
  }
  const s32 size = ZrgCdFileSize(path);
  if (size <= 0) return nullptr;
  auto *rec = (RgFileSysData *)RgHeapAlloc(InstanceOfRgHeap(), RECORD_SIZE, kFile, __LINE__);
  if (!rec) return nullptr;
  memset(rec, 0, sizeof *rec);
  const u32 capa = ZrgCdFileAlignmentSize((u32)size);
  rec->m_pBuf = ZrgFileSysAlloc(capa, kFile, __LINE__);
  if (rec->m_pBuf) memset(rec->m_pBuf, 0, capa);
  if (!rec->m_pBuf || !ZrgCdFileRead(path, rec->m_pBuf)) {
    if (rec->m_pBuf) ZrgFileSysFree(rec->m_pBuf, kFile, __LINE__);
    RgHeapFree(InstanceOfRgHeap(), rec, kFile, __LINE__);
    return nullptr;
  }
  rec->m_uSize = (u32)size;
  rec->m_pSys = pSys;
  rec->m_uRef = 1;
  rec->m_uAlloc = 1;
  snprintf(rec->m_szName, sizeof rec->m_szName, "%s", pszName);
  return rec;
}

void DisposeRgFileSysData_sub(RgFileSysData *pFile, const char *pszFile, int nLine) {
  if (!pFile) {
    assert_prog("pFile != NIL", pszFile, nLine);
    return;
  }
  if (--pFile->m_uRef != 0) return;
  if (pFile->m_uAlloc) ZrgFileSysFree(pFile->m_pBuf, pszFile, nLine);
  RgHeapFree(InstanceOfRgHeap(), pFile, pszFile, nLine);
}

const char *RgFileSysDataGetName(const RgFileSysData *pFile) { return pFile ? pFile->m_szName : ""; }
