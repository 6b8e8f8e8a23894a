/*
 * Gives access to the pictures of a link pack whose entry 0 is a header with a picture table and
 * whose entry 1 is the image data. RgBxxSetData checks the table against the pack's size and only
 * then sets m_pLink, which every lookup demands through bxx_ok. Nothing is copied: headers,
 * pictures and image data are pointers into the pack's buffer, so that buffer has to live as long
 * as they are in use. A single picture is checked when it is asked for, so one bad record does not
 * spoil the rest.
 */
#include "game1/robot/rg_bxx.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"

namespace {

const char kFile[] = "../rg_bxx.euc";

// A set m_pLink is the mark of accepted data; a fresh object, or one whose last RgBxxSetData
// failed, is turned away here.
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

// The picture table's bytes: its entry's size, or the rest of the pack where
// the pack gives no sizes.
u32 table_bytes(const RgLinkData *link, const u8 *table) {
  if (const char *name = RgLinkDataGetName(link, 0))
    if (const u32 size = RgLinkDataGetSize(link, name)) return size;
  // An upper bound only, as it counts everything from the table to the end of the pack, the image
  // data included.
  return (u32)(link->m_pBuf + link->m_uSize - table);
}

// The records follow the header directly.
RgBxxPic *pics_of(const RgBxx *b) {
  auto *table = (u8 *)RgLinkDataGetIndex(b->m_pLink, 0);
  return table ? (RgBxxPic *)(table + sizeof(RgBxxHeader)) : nullptr;
}

// A picture the painter can cut from the image: a name within its field,
// a known depth and a rectangle inside the image of that depth.
bool picture_usable(const RgBxxHeader *h, const RgBxxPic *p) {
  // Without a closing zero inside the field, later string calls on the name would run on into the
  // next members.
  if (!memchr(p->m_szName, 0, sizeof p->m_szName)) return false;
  u32 tbw = 0;
  switch (p->m_nBpp) {
    // The header keeps one buffer width per depth class; 24 and 32 bits share the last.
    case 4: tbw = h->m_auTbw[0]; break;
    case 8: tbw = h->m_auTbw[1]; break;
    case 16: tbw = h->m_auTbw[2]; break;
    case 24:
    case 32: tbw = h->m_auTbw[3]; break;
    default: return false;
  }
  // Widths are counted in units of 64 pixels, so a value of 4 means 256. The 64-bit type keeps a
  // huge width from the file from wrapping round to a small one.
  const s64 width = 64 * (s64)tbw, height = h->m_uHeight;
  // Right and bottom may equal the width and height, so they lie one past the last pixel. A
  // rectangle with equal edges passes as well.
  return p->m_nLeft >= 0 && p->m_nTop >= 0 && p->m_nLeft <= p->m_nRight && p->m_nTop <= p->m_nBottom &&
         p->m_nRight <= width && p->m_nBottom <= height;
}

// The first usable picture whose name begins with the query, or -1.
s32 find_pic(RgBxx *b, const char *name) {
  if (!name) {
    assert_prog("pszName != NIL", kFile, __LINE__);
    return -1;
  }
  if (!bxx_ok(b, __LINE__)) return -1;
  const size_t n = strlen(name);
  const auto *h = (const RgBxxHeader *)RgLinkDataGetIndex(b->m_pLink, 0);
  RgBxxPic *pics = pics_of(b);
  // Table order decides between several matches: "win" finds "window" if that stands before "win".
  // An empty name matches the first usable picture.
  for (u32 i = 0; i < b->m_uTexNum; ++i)
    if (picture_usable(h, &pics[i]) && strncmp(pics[i].m_szName, name, n) == 0) return (s32)i;
  return -1;
}

}  // namespace

// File and line are the creator's and are kept for the report in DisposeRgBxx_sub. The object
// holds no data until RgBxxSetData succeeds.
RgBxx *CreateRgBxx_sub(const char *pszFile, int nLine) {
  auto *b = (RgBxx *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgBxx), kFile, __LINE__);
  if (!b) return nullptr;
  memset(b, 0, sizeof *b);
  // The last byte stays zero from the memset, so a name cut short is still terminated.
  strncpy(b->m_szFile, pszFile ? pszFile : "", sizeof b->m_szFile - 1);
  b->m_nLine = nLine;
  return b;
}

// Returns 1 when the pictures can be used. The buffer stays the caller's and has to be writable,
// because the owner pointers are stored in its table.
int RgBxxSetData(RgBxx *pBxx, const void *pData, u32 uSize) {
  if (!pBxx) {
    assert_prog("pBxx != NIL", kFile, __LINE__);
    return 0;
  }
  if (pBxx->m_pLoad) assert_prog("pBxx->m_pLoad == NIL", kFile, __LINE__);
  // Cleared before any check, so a refused pack leaves the object empty instead of pointing at the
  // old data.
  pBxx->m_pLink = nullptr;
  pBxx->m_uTexNum = 0;
  if (!pData) return 0;
  if (!InitRgLinkData(&pBxx->m_inLink, pData, uSize)) {
    RgError("bxx data format error (not a link pack)", kFile, __LINE__);
    return 0;
  }
  const u32 links = RgLinkDataNumOfData(&pBxx->m_inLink);
  if (links != 2) RgError("bxx data format error (link num %d)", kFile, __LINE__, (int)links);
  auto *table = (u8 *)RgLinkDataGetIndex(&pBxx->m_inLink, 0);
  const u32 bytes = table ? table_bytes(&pBxx->m_inLink, table) : 0;
  // Has to come before the subtraction below, which is unsigned and would wrap to a huge room for
  // pictures.
  if (bytes < sizeof(RgBxxHeader)) {
    RgError("bxx data format error (no picture table)", kFile, __LINE__);
    return 0;
  }
  const u32 count = ((const RgBxxHeader *)table)->m_uTexNum;
  // Whole records only: room for three and a half gives 3. Dividing the room avoids multiplying a
  // count from the file, which could overflow.
  const u32 fit = (bytes - (u32)sizeof(RgBxxHeader)) / (u32)sizeof(RgBxxPic);
  if (count > fit) {
    RgError("bxx data format error (%u pictures, table holds %u)", kFile, __LINE__, count, fit);
    return 0;
  }
  // Points into the object itself, and the pictures point back at it, so an RgBxx must not be
  // copied or moved by value.
  pBxx->m_pLink = &pBxx->m_inLink;
  pBxx->m_uTexNum = count;
  auto *pics = (RgBxxPic *)(table + sizeof(RgBxxHeader));
  for (u32 i = 0; i < count; ++i) pics[i].m_pOwner = pBxx;
  return 1;
}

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
  RgBxx *b = CreateRgBxx_sub(pszFile, nLine);
  if (b && RgBxxSetData(b, f->m_pBuf, f->m_uSize)) {
    // Set only after RgBxxSetData, which expects no loaded file yet. From here DisposeRgBxx_sub
    // releases the file along with the object.
    b->m_pLoad = f;
    return b;
  }
  if (b) RgError("bxx %s refused", kFile, __LINE__, pszName);
  // On failure the object never took the file over, so file and object are released one by one.
  DisposeRgFileSysData_sub(f, kFile, __LINE__);
  if (b) RgHeapFree(InstanceOfRgHeap(), b, kFile, __LINE__);
  return nullptr;
}

void DisposeRgBxx_sub(RgBxx *pBxx, const char *pszFile, int nLine) {
  if (!pBxx) {
    assert_prog("pBxx != NIL", kFile, __LINE__);
    return;
  }
  // A load record the heap no longer accepts is reported with both the disposing and the creating
  // place, and is not released a second time. Data handed in through RgBxxSetData has no load
  // record and stays with its owner.
  if (pBxx->m_pLoad && RgHeapIsInvalidMemory(InstanceOfRgHeap(), pBxx->m_pLoad))
    RgError("invalid memory (load) %s %d\n(created %s %d)", kFile, __LINE__, pszFile ? pszFile : "", nLine,
            pBxx->m_szFile, (int)pBxx->m_nLine);
  else if (pBxx->m_pLoad)
    DisposeRgFileSysData_sub(pBxx->m_pLoad, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pBxx, kFile, __LINE__);
}

u32 RgBxxGetTexNum(const RgBxx *pBxx) { return bxx_ok(pBxx, __LINE__) ? pBxx->m_uTexNum : 0; }

// Unlike the search by name, which passes over unusable pictures, this reports one and returns
// null; an index below the count is therefore no promise of a picture.
RgBxxPic *RgBxxGetPicID(RgBxx *pBxx, u32 uIndex) {
  if (!bxx_ok(pBxx, __LINE__)) return nullptr;
  if (uIndex >= pBxx->m_uTexNum) {
    RgError("texture ID error (id=%d count=%d)", kFile, __LINE__, (int)uIndex, (int)pBxx->m_uTexNum);
    return nullptr;
  }
  RgBxxPic *p = pics_of(pBxx) + uIndex;
  if (!picture_usable(RgBxxGetHeader(pBxx), p)) {
    RgError("bxx picture %d unusable (depth %d, %d %d %d %d)", kFile, __LINE__, (int)uIndex, (int)p->m_nBpp,
            (int)p->m_nLeft, (int)p->m_nTop, (int)p->m_nRight, (int)p->m_nBottom);
    return nullptr;
  }
  return p;
}

s32 RgBxxGetFindPic(RgBxx *pBxx, const char *pszName) {
  const s32 i = find_pic(pBxx, pszName);
  // Reports only a name that was truly not found; a null name or missing data has already been
  // reported by find_pic.
  if (i < 0 && pszName && pBxx && pBxx->m_pLink) RgError("unknown texture name %s", kFile, __LINE__, pszName);
  return i;
}

// The quiet form: a name that is not there gives null without a report, which suits pictures that
// may be absent.
RgBxxPic *RgBxxGetPic(RgBxx *pBxx, const char *pszName) {
  const s32 i = find_pic(pBxx, pszName);
  return i < 0 ? nullptr : pics_of(pBxx) + i;
}

const RgBxxHeader *RgBxxGetHeader(const RgBxx *pBxx) {
  return bxx_ok(pBxx, __LINE__) ? (const RgBxxHeader *)RgLinkDataGetIndex(pBxx->m_pLink, 0) : nullptr;
}

const void *RgBxxGetZtx(const RgBxx *pBxx) { return bxx_ok(pBxx, __LINE__) ? RgLinkDataGetIndex(pBxx->m_pLink, 1) : nullptr; }
