/*
 * Loads files into counted records and shares them by name. A read tries the first prepared pack,
 * then the list of loaded files, then the disc. Disc and on-memory records stand in m_pFileList;
 * duplicates and pack members do not, and instead hold a reference on the record in m_pOrg. Every
 * record goes back through DisposeRgFileSysData_sub, whose path depends on m_uMode, and m_uAlloc
 * decides whether the buffer is freed with it.
 */
#include "game1/robot/rg_filesys.h"

#include <cstdio>
#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_linkdata.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/rg_vector.h"
#include "game1/robot/zrg_cd.h"
#include "game1/robot/zrg_filesys.h"
#include "game1/robot/zrg_system.h"
#include "platform/console/log.h"

namespace {

const char kFile[] = "../rg_filesys.euc";
// RECORD_SIZE must not fall below sizeof(RgFileSysData), now 92, since _AllocFile clears that many
// bytes.
enum : u32 { RECORD_SIZE = 96, PATH_MAX_LEN = 127 };

void free_record(RgFileSysData *f) { RgHeapFree(InstanceOfRgHeap(), f, kFile, __LINE__); }

// Pack members point into their pack and on-memory files at the caller's buffer; both have
// m_uAlloc 0 and must not free it.
void free_buffer(RgFileSysData *f) {
  if (f->m_uAlloc && f->m_pBuf) ZrgFileSysFree(f->m_pBuf, kFile, __LINE__);
}

// The records are freed first because RgFileSysClear walks the list, then the list, then the
// object that points to it.
void _WrapperDestruct(void *p) {
  auto *sys = static_cast<RgFileSys *>(p);
  RgFileSysClear(sys);
  DisposeRgVector(sys->m_pFileList, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), sys, kFile, __LINE__);
}

// Zeroing makes the record RG_FILE_NORMAL with no references, so callers set m_uRef themselves.
// The buffer counts as owned until a borrower sets m_uAlloc to 0.
RgFileSysData *_AllocFile(void) {
  auto *f = (RgFileSysData *)RgHeapAlloc(InstanceOfRgHeap(), RECORD_SIZE, kFile, __LINE__);
  if (!f) return nullptr;
  memset(f, 0, sizeof *f);
  f->m_uAlloc = 1;
  return f;
}

// Matches the exact name passed to the read; the directory takes no part, so a name loaded from
// one directory also answers for another.
RgFileSysData *_FindFile(const RgFileSys *sys, const char *name) {
  for (u32 i = 0, n = RgVectorSize(sys->m_pFileList); i < n; ++i) {
    auto *f = (RgFileSysData *)RgVectorIndex(sys->m_pFileList, i, kFile, __LINE__);
    if (f && strcmp(f->m_szName, name) == 0) return f;
  }
  return nullptr;
}

bool _FindFileObj(const RgFileSys *sys, const RgFileSysData *f) {
  return sys && RgVectorFind_sub(sys->m_pFileList, f, kFile, __LINE__) >= 0;
}

// Both separators count: "a\b/c.bin" gives "c.bin", and a name without one comes back whole.
const char *base_name(const char *name) {
  const char *b = name;
  for (const char *p = name; *p; ++p)
    if (*p == '\\' || *p == '/') b = p + 1;
  return b;
}

// A member of the first prepared pack, served from inside it.
RgFileSysData *from_pack(RgFileSys *sys, const char *name) {
  RgFileSysData *pack = sys->m_apPrepare[0];
  if (!pack) return nullptr;
  RgLinkData link;
  if (!InitRgLinkData(&link, pack->m_pBuf, pack->m_uSize)) {
    RgError("%s is not nlink data", kFile, __LINE__, pack->m_szName);
    return nullptr;
  }
  // Version 1 packs have no sizes: their members come from the disc.
  if (RgLinkDataVersion(&link) < 2) return nullptr;
  // Members are looked up without their directory, though the record keeps the name as asked.
  const char *base = base_name(name);
  void *data = RgLinkDataGet(&link, base);
  const u32 size = data ? RgLinkDataGetSize(&link, base) : 0;
  // A missing or empty member is no error: null sends RgFileSysRead on to the list and the disc.
  if (!data || size == 0) return nullptr;
  RgFileSysData *f = _AllocFile();
  if (!f) return nullptr;
  f->m_pBuf = data;
  f->m_uSize = size;
  // RG_FILE_DUP with m_pOrg set makes the release of this member also give back the reference
  // taken on the pack below. Each read of a member makes a new record.
  f->m_uMode = RG_FILE_DUP;
  f->m_pSys = sys;
  f->m_uRef = 1;
  f->m_uAlloc = 0;
  f->m_pOrg = pack;
  snprintf(f->m_szName, sizeof f->m_szName, "%s", name);
  ++pack->m_uRef;
  return f;
}

RgFileSysData *from_disc(RgFileSys *sys, const char *name, const char *dir) {
  char path[PATH_MAX_LEN + 1];
  const int n = snprintf(path, sizeof path, "%s%s", dir ? dir : "", name);
  // snprintf returns the length it wanted, so a cut path shows as more than 127 and is refused
  // before a wrong file is opened.
  if (n < 0 || (u32)n > PATH_MAX_LEN) {
    pc_log("robot: path %s%s too long: not read", dir ? dir : "", name);
    return nullptr;
  }
  // Checked before anything is allocated, so a full list leaves nothing to undo.
  if (RgVectorSize(sys->m_pFileList) >= RgVectorCapacity(sys->m_pFileList)) {
    RgVectorPush(sys->m_pFileList, nullptr);  // reports the full list
    return nullptr;
  }
  const s32 size = ZrgCdFileSize(path);
  if (size <= 0) return nullptr;
  RgFileSysData *f = _AllocFile();
  if (!f) return nullptr;
  // The read may fill more than the file's length, so the buffer takes the aligned size while
  // m_uSize keeps the true one.
  const u32 capa = ZrgCdFileAlignmentSize((u32)size);
  f->m_pBuf = ZrgFileSysAlloc(capa, kFile, __LINE__);
  if (f->m_pBuf) memset(f->m_pBuf, 0, capa);
  if (!f->m_pBuf || !ZrgCdFileRead(path, f->m_pBuf)) {
    free_buffer(f);
    free_record(f);
    return nullptr;
  }
  f->m_uSize = (u32)size;
  f->m_uMode = RG_FILE_NORMAL;
  f->m_pSys = sys;
  f->m_uRef = 1;
  snprintf(f->m_szName, sizeof f->m_szName, "%s", name);
  RgVectorPush(sys->m_pFileList, f);
  return f;
}

bool name_ok(const RgFileSys *sys, const char *name, int line) {
  if (!sys) return assert_prog("pSys != NIL", kFile, line), false;
  if (!name) return assert_prog("pszFile != NIL", kFile, line), false;
  // The 63 character limit lets each name fit m_szName with its terminator; a cut name would never
  // match in _FindFile again.
  if (strlen(name) > NAME_LEN) return assert_prog("strlen(pszName) <= NAME_LEN", kFile, line), false;
  return true;
}

}  // namespace

RgFileSys *InstanceOfRgFileSys(void) {
  if (void *p = RgSingletonIDGet(RG_SID_FILE_SYSTEM)) return static_cast<RgFileSys *>(p);
  auto *sys = (RgFileSys *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgFileSys), kFile, __LINE__);
  if (!sys) return nullptr;
  memset(sys, 0, sizeof *sys);
  sys->m_pFileList = CreateRgVector(RG_FILESYS_FILES, kFile, __LINE__);
  if (!sys->m_pFileList) {
    RgHeapFree(InstanceOfRgHeap(), sys, kFile, __LINE__);
    return nullptr;
  }
  // Registered only once the list exists, so a failed creation leaves no half-made object and the
  // next call tries again.
  RgSingletonIDEntry(RG_SID_FILE_SYSTEM, sys, _WrapperDestruct);
  return sys;
}

RgFileSysData *RgFileSysRead(RgFileSys *pSys, const char *pszName, const char *pszDir) {
  if (!name_ok(pSys, pszName, __LINE__)) return nullptr;
  if (pSys->m_uPrepareNum > 0)
    if (RgFileSysData *m = from_pack(pSys, pszName)) return m;
  if (RgFileSysData *f = _FindFile(pSys, pszName)) {
    if (f->m_uMode == RG_FILE_PREPARE)
      RgError("read prepare data by normal read %s", kFile, __LINE__, f->m_szName);
    else
      ++f->m_uRef;
    return f;
  }
  return from_disc(pSys, pszName, pszDir);
}

RgFileSysData *RgFileSysDup(RgFileSys *pSys, const char *pszName, const char *pszDir) {
  // The reference taken by this read is kept in m_pOrg and given back when the duplicate is
  // released, or at once when the copy cannot be made.
  RgFileSysData *src = RgFileSysRead(pSys, pszName, pszDir);
  if (!src) return nullptr;
  RgFileSysData *d = _AllocFile();
  if (d) d->m_pBuf = ZrgFileSysAlloc(src->m_uSize, kFile, __LINE__);
  if (!d || !d->m_pBuf) {
    if (d) {
      assert_prog("pDup->common.m_pBuf != NIL", kFile, __LINE__);
      free_record(d);
    }
    DisposeRgFileSysData_sub(src, kFile, __LINE__);
    return nullptr;
  }
  memcpy(d->m_pBuf, src->m_pBuf, src->m_uSize);
  d->m_uSize = src->m_uSize;
  d->m_uMode = RG_FILE_DUP;
  d->m_pSys = src->m_pSys;
  d->m_uRef = 1;
  d->m_pOrg = src;
  snprintf(d->m_szName, sizeof d->m_szName, "%s", src->m_szName);
  return d;
}

void RgFileSysPrepareFile(RgFileSys *pSys, const char *pszName, const char *pszDir) {
  RgFileSysData *f = RgFileSysRead(pSys, pszName, pszDir);
  if (!f) return;
  if (!(pSys->m_uPrepareNum < PREPARE_MAX)) {
    assert_prog("pSys->m_uPrepareNum < PREPARE_MAX", kFile, __LINE__);
    DisposeRgFileSysData_sub(f, kFile, __LINE__);
    return;
  }
  // Only a file of its own, read whole from the disc, can be a pack.
  if (f->m_uMode != RG_FILE_NORMAL || !_FindFileObj(pSys, f)) {
    pc_log("robot: %s cannot be prepared: not a disc file of its own", pszName);
    DisposeRgFileSysData_sub(f, kFile, __LINE__);
    return;
  }
  // The pack is tested now, since from_pack will open it again for each read.
  RgLinkData link;
  if (!InitRgLinkData(&link, f->m_pBuf, f->m_uSize)) {
    pc_log("robot: %s is not a sound NLNK pack: not prepared", pszName);
    DisposeRgFileSysData_sub(f, kFile, __LINE__);
    return;
  }
  f->m_uMode = RG_FILE_PREPARE;
  // Two is the count of a pack with no members out; from_pack adds one for each, so two members in
  // use make it 4.
  f->m_uRef = 2;
  pSys->m_apPrepare[pSys->m_uPrepareNum++] = f;
}

RgFileSysData *RgFileSysOnMemory(RgFileSys *pSys, const char *pszName, void *pBuf, u32 uSize) {
  if (!name_ok(pSys, pszName, __LINE__)) return nullptr;
  if (_FindFile(pSys, pszName)) RgError("RgFileSysOnMemory failure (already loaded %s)\n", kFile, __LINE__, pszName);
  ZrgLog("RG_FILESYS : on memory (%s %p:%d)\n", pszName, pBuf, (int)uSize);
  // The full list is reported by the push of null, before a record exists that would have to be
  // freed.
  if (RgVectorSize(pSys->m_pFileList) >= RgVectorCapacity(pSys->m_pFileList)) {
    RgVectorPush(pSys->m_pFileList, nullptr);
    return nullptr;
  }
  RgFileSysData *f = _AllocFile();
  if (!f) return nullptr;
  f->m_pBuf = pBuf;
  f->m_uSize = uSize;
  f->m_pSys = pSys;
  f->m_uRef = 1;
  // The buffer is only borrowed, so the caller must keep it alive as long as the record.
  f->m_uAlloc = 0;
  snprintf(f->m_szName, sizeof f->m_szName, "%s", pszName);
  RgVectorPush(pSys->m_pFileList, f);
  return f;
}

void DisposeRgFileSysData_sub(RgFileSysData *pFile, const char *pszFile, int nLine) {
  if (!pFile) {
    assert_prog("pFile != NIL", pszFile, nLine);
    return;
  }
  RgFileSys *sys = pFile->m_pSys;
  if (!sys) {
    assert_prog("pFile->m_pSys != NIL", pszFile, nLine);
    return;
  }
  // The source is released first, while m_pOrg can still be read. A duplicate of a pack member
  // goes down three records: the duplicate, the member, then the pack's count.
  if (pFile->m_uMode == RG_FILE_DUP) {
    if (!pFile->m_pOrg) {
      assert_prog("pFile->m_pOrg != NIL", pszFile, nLine);
    } else {
      DisposeRgFileSysData_sub(pFile->m_pOrg, pszFile, nLine);
    }
    // Testing for zero first keeps the unsigned count from wrapping.
    if (pFile->m_uRef == 0 || --pFile->m_uRef == 0) {
      free_buffer(pFile);
      free_record(pFile);
    }
    return;
  }
  const bool listed = _FindFileObj(sys, pFile);
  if (!listed) RgError("unknown filesys error (%s) call PEL!", pszFile, nLine, pFile->m_szName);
  // An ordinary release only counts a pack down and never frees it; it gets past this point when
  // the count is already 0, which RgFileSysDisposePrepares arranges.
  if (pFile->m_uMode == RG_FILE_PREPARE && pFile->m_uRef != 0) {
    --pFile->m_uRef;
    return;
  }
  // With two references the count drops to 1 and the file stays; with one it reaches 0 and falls
  // through to the freeing.
  if (pFile->m_uMode == RG_FILE_NORMAL && pFile->m_uRef > 0 && --pFile->m_uRef != 0) return;
  // Not listed: the record is not ours to free, only its reference went.
  if (!listed) return;
  free_buffer(pFile);
  // Taken off the list before the record is freed, so the list never holds a dead pointer.
  RgVectorRemove(sys->m_pFileList, pFile, kFile, __LINE__);
  free_record(pFile);
}

void RgFileSysDisposePrepares(RgFileSys *pSys) {
  if (!pSys) {
    assert_prog("pSys != NIL", kFile, __LINE__);
    return;
  }
  for (u32 i = 0; i < pSys->m_uPrepareNum; ++i) {
    RgFileSysData *p = pSys->m_apPrepare[i];
    if (!p) {
      assert_prog("pPrepare != NIL", kFile, __LINE__);
      continue;
    }
    // 2 means no member is in use. Members still out point into the buffer about to be freed, so
    // they have to be released before this call.
    if (p->m_uRef == 2)
      RgWarn("prepare '%s' collect dispose", kFile, __LINE__, p->m_szName);
    else
      RgWarn("prepare '%s' is referenced (%d)", kFile, __LINE__, p->m_szName, (int)p->m_uRef);
    // Zero takes the pack past the countdown in DisposeRgFileSysData_sub, straight to the freeing.
    p->m_uRef = 0;
    DisposeRgFileSysData_sub(p, kFile, __LINE__);
    pSys->m_apPrepare[i] = nullptr;
  }
  pSys->m_uPrepareNum = 0;
}

// Frees each listed record whatever its reference count, so no pointer from an earlier read may be
// used afterwards. The list itself stays and can be filled again.
void RgFileSysClear(RgFileSys *pSys) {
  if (!pSys) {
    assert_prog("pSys != NIL", kFile, __LINE__);
    return;
  }
  for (u32 i = 0, n = RgVectorSize(pSys->m_pFileList); i < n; ++i) {
    auto *f = (RgFileSysData *)RgVectorIndex(pSys->m_pFileList, i, kFile, __LINE__);
    if (!f) continue;
    ZrgLog("free -> %s (mode=%d ref=%d)\n", f->m_szName, (int)f->m_uMode, (int)f->m_uRef);
    free_buffer(f);
    free_record(f);
  }
  RgVectorClear(pSys->m_pFileList);
}

// Null gives an empty string, so the result can go straight into a format.
const char *RgFileSysDataGetName(const RgFileSysData *pFile) { return pFile ? pFile->m_szName : ""; }

void RgFileSysDump(const RgFileSys *pSys) {
  if (!pSys) return;
  const u32 n = RgVectorSize(pSys->m_pFileList);
  ZrgLog("************* file sys (file=%d) *************\n", (int)n);
  for (u32 i = 0; i < n; ++i) {
    auto *f = (RgFileSysData *)RgVectorIndex(pSys->m_pFileList, i, kFile, __LINE__);
    if (!f) continue;
    ZrgLog("[%s]:ptr=%p alloc=%d\n", f->m_szName, f->m_pBuf, (int)f->m_uAlloc);
    if (f->m_uMode == RG_FILE_NORMAL) ZrgLog("  normal\n");
    else if (f->m_uMode == RG_FILE_DUP) ZrgLog("  dup org=%p\n", (void *)f->m_pOrg);
    else ZrgLog("  prepare\n");
  }
}
