#include "game1/robot/rg_bxx.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"

namespace {

const char kFile[] = "../rg_bxx.euc";

bool bxx_ok(const RgBxx *b, int line) {
  if (!b) {
    assert_prog("pBxx != NIL", kFile, line);
    return false;
  }
  if (!b->m_pLink) {
    assert_prog("pBxx->m_pLink != NIL", kFile, line);
    return false;
  }
  return true;
}

// Pictures whose records lie inside the table entry (the pack came from disc).
u32 pictures_inside(const RgLinkData *link, const u8 *table) {
  const u8 *end = link->m_pBuf + link->m_uSize;
  if (const char *name = RgLinkDataGetName(link, 0))
    if (const u32 size = RgLinkDataGetSize(link, name)) end = table + size;
  if (end - table < (ptrdiff_t)sizeof(RgBxxHeader)) return 0;
  const u32 fit = (u32)((end - table - (ptrdiff_t)sizeof(RgBxxHeader)) / (ptrdiff_t)sizeof(RgBxxPic));
  const u32 count = ((const RgBxxHeader *)table)->m_uTexNum;
  if (count > fit) RgError("bxx picture count %u past its table (%u)", kFile, __LINE__, count, fit);
  return count < fit ? count : fit;
}

}  // namespace

RgBxx *LoadRgBxx_sub(const char *pszName, const char *pszFile, int nLine) {
  if (!pszName) {
    assert_prog("pszName", kFile, __LINE__);
    return nullptr;
  }
  RgFileSysData *f = RgFileSysRead(InstanceOfRgFileSys(), pszName, "data\\pelorant\\");
  if (!f) {
    assert_prog("pData != NIL", kFile, __LINE__);
    return nullptr;
  }
  auto *b = (RgBxx *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgBxx), kFile, __LINE__);
  if (!b) {
    DisposeRgFileSysData_sub(f, kFile, __LINE__);
    return nullptr;
  }
  memset(b, 0, sizeof *b);
  strncpy(b->m_szFile, pszFile ? pszFile : "", sizeof b->m_szFile - 1);
  b->m_nLine = nLine;
  b->m_pLoad = f;
  if (InitRgLinkData(&b->m_inLink, f->m_pBuf, f->m_uSize)) {
    b->m_pLink = &b->m_inLink;
    if (RgLinkDataNumOfData(b->m_pLink) != 2)
      RgError("bxx data format error (link num %d)", kFile, __LINE__, (int)RgLinkDataNumOfData(b->m_pLink));
    if (auto *table = (u8 *)RgLinkDataGetIndex(b->m_pLink, 0)) {
      b->m_uTexNum = pictures_inside(b->m_pLink, table);
      auto *pics = (RgBxxPic *)(table + sizeof(RgBxxHeader));
      for (u32 i = 0; i < b->m_uTexNum; ++i) pics[i].m_pOwner = b;
    }
  }
  return b;
}

void DisposeRgBxx_sub(RgBxx *pBxx, const char *pszFile, int nLine) {
  (void)pszFile, (void)nLine;
  if (!pBxx) {
    assert_prog("pBxx != NIL", kFile, __LINE__);
    return;
  }
  if (pBxx->m_pLoad) DisposeRgFileSysData_sub(pBxx->m_pLoad, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pBxx, kFile, __LINE__);
}

u32 RgBxxGetTexNum(const RgBxx *pBxx) { return bxx_ok(pBxx, __LINE__) ? pBxx->m_uTexNum : 0; }

RgBxxPic *RgBxxGetPicID(RgBxx *pBxx, u32 uIndex) {
  if (!bxx_ok(pBxx, __LINE__)) return nullptr;
  if (uIndex >= pBxx->m_uTexNum) {
    RgError("texture ID error (id=%d count=%d)", kFile, __LINE__, (int)uIndex, (int)pBxx->m_uTexNum);
    return nullptr;
  }
  auto *table = (u8 *)RgLinkDataGetIndex(pBxx->m_pLink, 0);
  return (RgBxxPic *)(table + sizeof(RgBxxHeader)) + uIndex;
}

RgBxxPic *RgBxxGetPic(RgBxx *pBxx, const char *pszName) {
  if (!pszName) {
    assert_prog("pszName != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (!bxx_ok(pBxx, __LINE__)) return nullptr;
  const size_t n = strlen(pszName);
  for (u32 i = 0; i < pBxx->m_uTexNum; ++i) {
    RgBxxPic *p = RgBxxGetPicID(pBxx, i);
    if (memchr(p->m_szName, 0, sizeof p->m_szName) && strncmp(p->m_szName, pszName, n) == 0) return p;
  }
  return nullptr;
}

const RgBxxHeader *RgBxxGetHeader(const RgBxx *pBxx) {
  return bxx_ok(pBxx, __LINE__) ? (const RgBxxHeader *)RgLinkDataGetIndex(pBxx->m_pLink, 0) : nullptr;
}

const void *RgBxxGetZtx(const RgBxx *pBxx) { return bxx_ok(pBxx, __LINE__) ? RgLinkDataGetIndex(pBxx->m_pLink, 1) : nullptr; }
