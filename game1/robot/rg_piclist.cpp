/*
 * Builds, draws and stores lists of 2D pictures, and runs a small pad-driven editor over them. A
 * picture keeps the name it was made from and a pointer into the pack, found by that name; the
 * pack itself is borrowed and is not freed here. A list owns its pictures and the editor owns its
 * list, so freeing one frees what hangs below it. Stored records hold the name and not the
 * pointer, so a load looks each picture up again in the pack it is given. In the editor,
 * RgPicDebugControl takes the pad input and changes mode and list, and RgPicDebugDisp shows the
 * result; both switch on the same mode.
 */
#include "game1/robot/rg_piclist.h"

#include <cstring>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_host.h"
#include "game1/robot/zrg_paint2d.h"

namespace {

const char kFile[] = "../rg_piclist.euc";
// Saving and loading in the editor share this one path, so a load takes whatever was last put
// there.
const char kPlaceFile[] = "host0:place2d.bin";
constexpr s32 kDefaultColor[4] = {128, 128, 128, 127};


// Edit is the hub: the other modes are entered from it and go back to it. The values are those
// listed at m_eMode, and 0 is the texture chooser, so a zeroed editor must still be set to
// MODE_EDIT.
enum : s32 { MODE_TEXTURE, MODE_EDIT, MODE_DELETE, MODE_SAVE, MODE_LOAD, MODE_OFFSET };

// Prompts in EUC-JP.
const char kChooseHelp[] =
    "\xa1\xfb\xb7\xe8\xc4\xea\xa1\xa1\xa1\xdf\xa5\xad\xa5\xe3\xa5\xf3\xa5\xbb\xa5\xeb\xa1\xa1\xa2\xa4\xa2\xa2\xc1"
    "\xaa\xc2\xf2";  // ○決定　×キャンセル　△□選択
const char kEditHelp[] =
    "\xa1\xfb\xc4\xc9\xb2\xc3\xa1\xa1\xa1\xdf\xba\xef\xbd\xfc\xa1\xa1\xa3\xd2\xa3\xb1\xa6\xc1\xa1\xa1\xa2\xa4\xa2\xa2"
    "\xc0\xda\xc2\xd8";  // ○追加　×削除　Ｒ１α　△□切替
const char kEditCount[] = "\xb3\xa8\xc8\xd6\xb9\xe6%3d\xa1\xca\xc1\xb4\xc9\xf4\xa4\xc7%3d\xa1\xcb";  // 絵番号%3d（全部で%3d）
const char kDeleteHelp[] =
    "\xa1\xfb\xba\xef\xbd\xfc\xa1\xa1\xa1\xdf\xa5\xad\xa5\xe3\xa5\xf3\xa5\xbb\xa5\xeb";  // ○削除　×キャンセル
const char kSaveAsk[] = "\xa5\xbb\xa1\xbc\xa5\xd6\xa4\xb7\xa4\xde\xa4\xb9\xa4\xab\xa1\xa9";  // セーブしますか？
const char kLoadAsk[] = "\xa5\xed\xa1\xbc\xa5\xc9\xa4\xb7\xa4\xde\xa4\xb9\xa4\xab\xa1\xa9";  // ロードしますか？
const char kConfirmHelp[] =
    "\xa1\xfb\xb7\xe8\xc4\xea\xa1\xa1\xa1\xdf\xa5\xad\xa5\xe3\xa5\xf3\xa5\xbb\xa5\xeb";  // ○決定　×キャンセル
const char kOffsetHelp[] =
    "\xa1\xfb\xbd\xaa\xa4\xef\xa4\xea\xa1\xa1\xa3\xd2\xa3\xb1\xb3\xa8\xbc\xab\xc2\xce\xb0\xdc\xc6\xb0";  // ○終わり　Ｒ１絵自体移動

// Copies until the source ends, n characters are read or 31 are written, then terminates. The
// bound n matters for names from a record: a 32-byte field filled to its end has no terminator,
// and the copy stops after 31 characters without reading past it.
void copy_name(char *out, const char *in, size_t n) {
  size_t i = 0;
  for (; i + 1 < RG_PIC_NAME_LEN && i < n && in[i]; ++i) out[i] = in[i];
  out[i] = 0;
}

// With no flags object the answer is no, so the host-file functions do nothing or return null.
int host_files_allowed() {
  const RgDebugFlags *f = InstanceOfRgDebugFlags();
  return f && f->m_anFlag[3];
}

// Shared by both ways of making a picture. The name is cut first and the pack is searched with the
// cut name, so what is stored later is exactly what was looked up. m_pPic may come back null here;
// each caller decides whether to keep such a picture. Zeroing leaves place, offset and both flags
// at 0.
RgPic *alloc_pic(RgBxx *pBxx, const char *pszName, size_t nLen) {
  auto *p = (RgPic *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgPic), kFile, __LINE__);
  if (!p) {
    assert_prog("pPic != NIL", kFile, __LINE__);
    return nullptr;
  }
  memset(p, 0, sizeof *p);
  copy_name(p->m_szName, pszName, nLen);
  p->m_pPic = RgBxxGetPic(pBxx, p->m_szName);
  p->m_uAlpha = 2;
  memcpy(p->m_anColor, kDefaultColor, sizeof kDefaultColor);
  return p;
}

RgPicList *alloc_list(RgBxx *pBxx) {
  auto *l = (RgPicList *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgPicList), kFile, __LINE__);
  if (!l) {
    assert_prog("pList != NIL", kFile, __LINE__);
    return nullptr;
  }
  memset(l, 0, sizeof *l);
  l->m_pBxx = pBxx;
  l->m_bDrawEnable = 1;
  return l;
}

// The caller passes its own __LINE__, so the report points at the function that got the null and
// not at this helper. The false result lets that caller back out with a neutral value.
bool list_ok(const RgPicList *pList, int line) {
  if (pList) return true;
  assert_prog("pList != NIL", kFile, line);
  return false;
}

bool pic_ok(const RgPic *pPic, int line) {
  if (pPic) return true;
  assert_prog("pPic != NIL", kFile, line);
  return false;
}

// Only these fields survive a save. Colour, the m_nOfsX and m_nOfsY offset and the pack pointer
// are dropped, so a reloaded picture has the default colour and no offset. Clearing the record
// first keeps stray stack bytes out of its unused tail.
void to_binary(const RgPic *p, RgPicBinary *b) {
  memset(b, 0, sizeof *b);
  memcpy(b->m_szName, p->m_szName, sizeof b->m_szName);
  b->m_nX = p->m_nX;
  b->m_nY = p->m_nY;
  b->m_uAlpha = p->m_uAlpha;
  b->m_bDark = (u32)p->m_bDark;
  b->m_bNotDraw = (u32)p->m_bNotDraw;
}

// Takes ownership of p: it ends up in the list or, when the list is full, is freed here. A null p
// is skipped, which is how records whose picture was not found drop out without leaving a hole.
void append(RgPicList *l, RgPic *p) {
  if (!p) return;
  if (l->m_uNum >= PIC_MAX) {
    assert_prog("pList->m_uNum < PIC_MAX", kFile, __LINE__);
    DisposeRgPic(p);
    return;
  }
  l->m_apPic[l->m_uNum++] = p;
}

// Reads exactly n bytes from a host file; 0 on a short read.
int host_read_all(s32 fd, void *buf, s32 n) { return ZrgHostRead(fd, buf, n) == n; }

const sPadData &pad0() { return PadData[0]; }

}  // namespace

// ---- Pictures

RgPic *CreateRgPic(RgBxx *pBxx, const char *pszName) {
  if (!pBxx) {
    assert_prog("pBxx != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (!pszName) {
    assert_prog("pszName != NIL", kFile, __LINE__);
    return nullptr;
  }
  RgPic *p = alloc_pic(pBxx, pszName, strlen(pszName));
  // Reported but still returned: the caller gets a usable picture with width and height 0 that
  // RgPicDraw passes over. CreateRgPicFromBinary is stricter and returns null in this case.
  if (p && !p->m_pPic) assert_prog("pPic->m_pPic != NIL", kFile, __LINE__);
  return p;
}

RgPic *CreateRgPicFromBinary(RgBxx *pBxx, const void *pBinary) {
  if (!pBxx || !pBinary) {
    assert_prog(pBxx ? "pBinary != NIL" : "pBxx != NIL", kFile, __LINE__);
    return nullptr;
  }
  RgPicBinary b;
  // Copied into a local record, so pBinary may point anywhere in a file image without regard to
  // alignment. A full 256 bytes must be readable there.
  memcpy(&b, pBinary, sizeof b);
  RgPic *p = alloc_pic(pBxx, b.m_szName, sizeof b.m_szName);
  if (!p) return nullptr;
  if (!p->m_pPic) {
    DisposeRgPic(p);
    return nullptr;
  }
  p->m_nX = b.m_nX;
  p->m_nY = b.m_nY;
  // Taken as stored, with no range check. A value above 3 falls to the default case in RgPicDraw
  // and so draws like 0; the two flags below are brought to 0 or 1.
  p->m_uAlpha = b.m_uAlpha;
  p->m_bDark = b.m_bDark ? 1 : 0;
  p->m_bNotDraw = b.m_bNotDraw ? 1 : 0;
  return p;
}

u32 RgPicBinarySize(void) { return RG_PIC_BINARY_SIZE; }

void RgPicWrite(const RgPic *pPic, s32 nFd) {
  if (!pic_ok(pPic, __LINE__) || !host_files_allowed()) return;
  RgPicBinary b;
  to_binary(pPic, &b);
  ZrgHostWrite(nFd, &b, sizeof b);
}

// Null can mean that host files are off, that the record was short or that the pack lacks the
// picture; the caller can't tell which.
RgPic *RgPicRead(s32 nFd, RgBxx *pBxx) {
  if (!host_files_allowed()) return nullptr;
  RgPicBinary b;
  if (!host_read_all(nFd, &b, sizeof b)) return nullptr;
  return CreateRgPicFromBinary(pBxx, &b);
}

void DisposeRgPic(RgPic *pPic) {
  if (pic_ok(pPic, __LINE__)) RgHeapFree(InstanceOfRgHeap(), pPic, kFile, __LINE__);
}

// The pointer is to the picture's own buffer and is good only until the picture is disposed of.
const char *RgPicGetName(const RgPic *pPic) { return pic_ok(pPic, __LINE__) ? pPic->m_szName : ""; }
RgBxxPic *RgPicGetTex(const RgPic *pPic) { return pic_ok(pPic, __LINE__) ? pPic->m_pPic : nullptr; }

// Taken from the pack's rectangle, right minus left: edges 16 and 80 give 64. A picture without
// pack data counts as 0 wide.
s32 RgPicGetWidth(const RgPic *pPic) {
  if (!pic_ok(pPic, __LINE__) || !pPic->m_pPic) return 0;
  return pPic->m_pPic->m_nRight - pPic->m_pPic->m_nLeft;
}

s32 RgPicGetHeight(const RgPic *pPic) {
  if (!pic_ok(pPic, __LINE__) || !pPic->m_pPic) return 0;
  return pPic->m_pPic->m_nBottom - pPic->m_pPic->m_nTop;
}

s32 RgPicGetX(const RgPic *pPic) { return pic_ok(pPic, __LINE__) ? pPic->m_nX : 0; }
s32 RgPicGetY(const RgPic *pPic) { return pic_ok(pPic, __LINE__) ? pPic->m_nY : 0; }
u32 RgPicGetAlpha(const RgPic *pPic) { return pic_ok(pPic, __LINE__) ? pPic->m_uAlpha : 0; }

void RgPicSetAlpha(RgPic *pPic, u32 uAlpha) {
  if (pic_ok(pPic, __LINE__)) pPic->m_uAlpha = uAlpha;
}

void RgPicSetPos(RgPic *pPic, s32 nX, s32 nY) {
  if (!pic_ok(pPic, __LINE__)) return;
  pPic->m_nX = nX;
  pPic->m_nY = nY;
}

// Changes the place that gets saved, unlike RgPicSetOfsXY, which shifts the picture at drawing
// only.
void RgPicMove(RgPic *pPic, s32 nDX, s32 nDY) {
  if (!pic_ok(pPic, __LINE__)) return;
  pPic->m_nX += nDX;
  pPic->m_nY += nDY;
}

void RgPicSetOfsXY(RgPic *pPic, s32 nOX, s32 nOY) {
  if (!pic_ok(pPic, __LINE__)) return;
  pPic->m_nOfsX = nOX;
  pPic->m_nOfsY = nOY;
}

void RgPicSetColor(RgPic *pPic, s32 nR, s32 nG, s32 nB, s32 nA) {
  if (!pic_ok(pPic, __LINE__)) return;
  pPic->m_anColor[0] = nR;
  pPic->m_anColor[1] = nG;
  pPic->m_anColor[2] = nB;
  pPic->m_anColor[3] = nA;
}

void RgPicSetDark(RgPic *pPic, s32 bDark) {
  if (pic_ok(pPic, __LINE__)) pPic->m_bDark = bDark;
}

void RgPicNotDraw(RgPic *pPic, s32 bNotDraw) {
  if (pic_ok(pPic, __LINE__)) pPic->m_bNotDraw = bNotDraw;
}

void RgPicDraw(const RgPic *pPic, ZrgPaint2D *pPaint) {
  if (!pic_ok(pPic, __LINE__)) return;
  if (!pPaint) {
    assert_prog("pPaint != NIL", kFile, __LINE__);
    return;
  }
  if (pPic->m_bNotDraw || !pPic->m_pPic) return;
  // The stored mode is not the painter's number: 1 becomes 1, 2 becomes 0 and 3 stays 3. Mode 0
  // sets nothing, so the picture is drawn with whatever the painter was last given, often by the
  // picture before it in the list.
  switch (pPic->m_uAlpha) {
    case 1: ZrgPaint2DAlpha(pPaint, 1); break;
    case 2: ZrgPaint2DAlpha(pPaint, 0); break;
    case 3: ZrgPaint2DAlpha(pPaint, 3); break;
    default: break;
  }
  ZrgPaint2DUseTexture(pPaint, pPic->m_pPic);
  s32 c[4];
  // Dark halves all four components, alpha included: the default 128, 128, 128, 127 becomes 64,
  // 64, 64, 63. The stored colour is untouched, so clearing the flag restores it.
  for (int i = 0; i < 4; ++i) c[i] = pPic->m_bDark ? pPic->m_anColor[i] / 2 : pPic->m_anColor[i];
  ZrgPaint2DColor(pPaint, c);
  ZrgPaint2DDrawXYWH(pPaint, ZRG_PAINT2D_OWN_SIZE, pPic->m_nX + pPic->m_nOfsX, pPic->m_nY + pPic->m_nOfsY, 0, 0);
}

// ---- Picture lists

RgPicList *CreateRgPicList(RgBxx *pBxx) { return alloc_list(pBxx); }

void DisposeRgPicList(RgPicList *pList) {
  if (!list_ok(pList, __LINE__)) return;
  for (u32 i = 0; i < pList->m_uNum && i < PIC_MAX; ++i) DisposeRgPic(pList->m_apPic[i]);
  RgHeapFree(InstanceOfRgHeap(), pList, kFile, __LINE__);
}

RgPic *RgPicListAddPic(RgPicList *pList, const char *pszName) {
  if (!list_ok(pList, __LINE__)) return nullptr;
  // Tested before the picture is made, so a full list costs no allocation and nothing has to be
  // freed. The null return leaves the list as it was.
  if (pList->m_uNum >= PIC_MAX) {
    assert_prog("pList->m_uNum < PIC_MAX", kFile, __LINE__);
    return nullptr;
  }
  RgPic *p = CreateRgPic(pList->m_pBxx, pszName);
  if (p) pList->m_apPic[pList->m_uNum++] = p;
  return p;
}

void RgPicListDelPic(RgPicList *pList, s32 nIndex) {
  if (!list_ok(pList, __LINE__)) return;
  // An index out of range is ignored without a report. The editor relies on this when it confirms
  // a delete with nothing selected, index -1.
  if (nIndex < 0 || (u32)nIndex >= pList->m_uNum) return;
  DisposeRgPic(pList->m_apPic[nIndex]);
  // Closes the gap by moving later pictures down one, because list order is drawing order. Indices
  // above nIndex held elsewhere now point one picture too far; the editor adjusts its own
  // selection after the call.
  for (u32 i = (u32)nIndex; i + 1 < pList->m_uNum; ++i) pList->m_apPic[i] = pList->m_apPic[i + 1];
  pList->m_apPic[--pList->m_uNum] = nullptr;
}

RgPic *RgPicListGetPic(const RgPicList *pList, s32 nIndex) {
  if (!list_ok(pList, __LINE__)) return nullptr;
  return nIndex >= 0 && (u32)nIndex < pList->m_uNum ? pList->m_apPic[nIndex] : nullptr;
}

u32 RgPicListGetSize(const RgPicList *pList) { return list_ok(pList, __LINE__) ? pList->m_uNum : 0; }

void RgPicListDraw(const RgPicList *pList, ZrgPaint2D *pPaint) {
  if (!list_ok(pList, __LINE__) || !pList->m_bDrawEnable) return;
  if (!pPaint) {
    assert_prog("pPaint != NIL", kFile, __LINE__);
    return;
  }
  // Set once for the whole list and not put back afterwards, so later drawing with the same
  // painter keeps this offset until another is set. A disabled list returns before this and leaves
  // the painter alone.
  ZrgPaint2DOffset2DDot(pPaint, pList->m_nOfsX, pList->m_nOfsY);
  for (u32 i = 0; i < pList->m_uNum; ++i) RgPicDraw(pList->m_apPic[i], pPaint);
}

void RgPicListSetDrawEnable(RgPicList *pList, s32 bEnable) {
  if (list_ok(pList, __LINE__)) pList->m_bDrawEnable = bEnable;
}

s32 RgPicListGetOfsX(const RgPicList *pList) { return list_ok(pList, __LINE__) ? pList->m_nOfsX : 0; }
s32 RgPicListGetOfsY(const RgPicList *pList) { return list_ok(pList, __LINE__) ? pList->m_nOfsY : 0; }

void RgPicListSetOffset(RgPicList *pList, s32 nX, s32 nY) {
  if (!list_ok(pList, __LINE__)) return;
  pList->m_nOfsX = nX;
  pList->m_nOfsY = nY;
}

// Rewrites each picture's own place, while RgPicListSetOffset moves the list as a whole and leaves
// the records' coordinates alone.
void RgPicListMoveAllPic(RgPicList *pList, s32 nDX, s32 nDY) {
  if (!list_ok(pList, __LINE__)) return;
  for (u32 i = 0; i < pList->m_uNum; ++i) RgPicMove(pList->m_apPic[i], nDX, nDY);
}

RgPicList *CreateRgPicListFromBinary(RgBxx *pBxx, const void *pData, u32 uSize) {
  if (!pBxx) {
    assert_prog("pBxx != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (!pData || uSize < RG_PIC_LIST_HEADER_SIZE) {
    RgError("picture list of %u bytes has no header", kFile, __LINE__, (unsigned)uSize);
    return nullptr;
  }
  RgPicListBinary h;
  memcpy(&h, pData, sizeof h);
  // Whole records that fit after the header: 600 bytes give (600 - 64) / 256 = 2, so a count of 3
  // is refused. Dividing the size avoids multiplying a count from the file, which could wrap in 32
  // bits. The header size was checked above, so the subtraction can't go below zero.
  const u32 room = (uSize - RG_PIC_LIST_HEADER_SIZE) / RG_PIC_BINARY_SIZE;
  if (h.m_uNum > room) {
    RgError("picture list holds %u records, its %u bytes %u", kFile, __LINE__, (unsigned)h.m_uNum, (unsigned)uSize,
            (unsigned)room);
    return nullptr;
  }
  u32 n = h.m_uNum;
  // Comes after the room test, so a count of 200 must really have 200 records behind it before it
  // is cut to 128.
  if (n > PIC_MAX) {
    RgWarn("picture list of %u records cut at %u", kFile, __LINE__, (unsigned)n, (unsigned)PIC_MAX);
    n = PIC_MAX;
  }
  RgPicList *l = alloc_list(pBxx);
  if (!l) return nullptr;
  l->m_nOfsX = h.m_nOfsX;
  l->m_nOfsY = h.m_nOfsY;
  const u8 *rec = (const u8 *)pData + RG_PIC_LIST_HEADER_SIZE;
  for (u32 i = 0; i < n; ++i, rec += RG_PIC_BINARY_SIZE) append(l, CreateRgPicFromBinary(pBxx, rec));
  return l;
}

u32 RgPicListToBinary(const RgPicList *pList, void *pOut, u32 uSize) {
  if (!list_ok(pList, __LINE__)) return 0;
  // Header plus records: three pictures need 64 + 3 * 256 = 832 bytes, a full list 32832. Nothing
  // is written when the buffer is smaller.
  const u32 need = RG_PIC_LIST_HEADER_SIZE + RG_PIC_BINARY_SIZE * pList->m_uNum;
  if (!pOut || uSize < need) return 0;
  RgPicListBinary h{};
  h.m_uNum = pList->m_uNum;
  h.m_nOfsX = pList->m_nOfsX;
  h.m_nOfsY = pList->m_nOfsY;
  memcpy(pOut, &h, sizeof h);
  u8 *rec = (u8 *)pOut + RG_PIC_LIST_HEADER_SIZE;
  for (u32 i = 0; i < pList->m_uNum; ++i, rec += RG_PIC_BINARY_SIZE) {
    RgPicBinary b;
    to_binary(pList->m_apPic[i], &b);
    memcpy(rec, &b, sizeof b);
  }
  return need;
}

// Writes the same bytes as RgPicListToBinary, but one record at a time, so no buffer for the whole
// list is needed.
void RgPicListWrite(const RgPicList *pList, s32 nFd) {
  if (!list_ok(pList, __LINE__) || !host_files_allowed()) return;
  RgPicListBinary h{};
  h.m_uNum = pList->m_uNum;
  h.m_nOfsX = pList->m_nOfsX;
  h.m_nOfsY = pList->m_nOfsY;
  ZrgHostWrite(nFd, &h, sizeof h);
  for (u32 i = 0; i < pList->m_uNum; ++i) RgPicWrite(pList->m_apPic[i], nFd);
}

RgPicList *RgPicListRead(s32 nFd, RgBxx *pBxx) {
  if (!host_files_allowed()) return nullptr;
  if (!pBxx) {
    assert_prog("pBxx != NIL", kFile, __LINE__);
    return nullptr;
  }
  RgPicListBinary h;
  if (!host_read_all(nFd, &h, sizeof h)) return nullptr;
  RgPicList *l = alloc_list(pBxx);
  if (!l) return nullptr;
  l->m_nOfsX = h.m_nOfsX;
  l->m_nOfsY = h.m_nOfsY;
  // Unlike CreateRgPicListFromBinary, a count too large for the data is not refused: it is capped
  // at 128 here and the loop ends when the file runs out.
  const u32 n = h.m_uNum < PIC_MAX ? h.m_uNum : (u32)PIC_MAX;
  for (u32 i = 0; i < n; ++i) {
    // The record is read here and not through RgPicRead, whose null would not tell a short file,
    // which ends the loop, from a missing picture, which is merely left out.
    RgPicBinary b;
    if (!host_read_all(nFd, &b, sizeof b)) break;  // a short file keeps what it held
    append(l, CreateRgPicFromBinary(pBxx, &b));
  }
  return l;
}

// ---- The placement editor

RgPicDebug *CreateRgPicDebug(RgBxx *pBxx) {
  if (!pBxx) {
    assert_prog("pBxx != NIL", kFile, __LINE__);
    return nullptr;
  }
  auto *d = (RgPicDebug *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgPicDebug), kFile, __LINE__);
  if (!d) {
    assert_prog("pDebug != NIL", kFile, __LINE__);
    return nullptr;
  }
  memset(d, 0, sizeof *d);
  d->m_pBxx = pBxx;
  // The list belongs to the editor, and a successful load replaces it, so a pointer to it should
  // not be kept across RgPicDebugControl.
  d->m_pList = CreateRgPicList(pBxx);
  d->m_eMode = MODE_EDIT;
  d->m_nSelect = -1;
  return d;
}

void DisposeRgPicDebug(RgPicDebug *pDebug) {
  if (!pDebug) {
    assert_prog("pDebug != NIL", kFile, __LINE__);
    return;
  }
  if (pDebug->m_pList) DisposeRgPicList(pDebug->m_pList);
  RgHeapFree(InstanceOfRgHeap(), pDebug, kFile, __LINE__);
}

namespace {
// The direction buttons' move: 8 a frame while L1 is held, else 1.
void held_step(u16 held, s32 *pDX, s32 *pDY) {
  // Opposite directions held together cancel out, since each axis is right minus left or down
  // minus up.
  const s32 step = held & ZGL_PAD_L1 ? 8 : 1;
  *pDX = (held & ZGL_PAD_RIGHT ? step : 0) - (held & ZGL_PAD_LEFT ? step : 0);
  *pDY = (held & ZGL_PAD_DOWN ? step : 0) - (held & ZGL_PAD_UP ? step : 0);
}
}  // namespace

void RgPicDebugEditPosition(s32 *pX, s32 *pY) {
  if (!pX || !pY) return;
  const u16 held = pad0().word1.held;
  s32 dx, dy;
  held_step(held, &dx, &dy);
  *pX += dx;
  *pY += dy;
  // With L1 the result is also snapped down to a multiple of 8: 13 moved right gives 21, then 16.
  // The snap works without a direction held too, taking 13 to 8, and rounds negative values
  // downwards, -3 to -8.
  if (held & ZGL_PAD_L1) {
    *pX &= ~7;
    *pY &= ~7;
  }
}

namespace {

// Steps through the pack's textures, stopping at both ends. Circle adds the shown one and selects
// it; cross leaves without adding. A pack with no textures goes straight back to editing, which
// also keeps num - 1 from becoming a negative index.
void choose_texture(RgPicDebug *d, u16 press) {
  const s32 num = (s32)RgBxxGetTexNum(d->m_pBxx);
  if (num <= 0) {
    d->m_eMode = MODE_EDIT;
    return;
  }
  if (press & ZGL_PAD_TRIANGLE) d->m_nTex = d->m_nTex > 0 ? d->m_nTex - 1 : 0;
  if (press & ZGL_PAD_SQUARE) d->m_nTex = d->m_nTex < num - 1 ? d->m_nTex + 1 : num - 1;
  if (d->m_nTex >= num) d->m_nTex = num - 1;
  if (press & ZGL_PAD_CIRCLE) {
    RgPicList *l = d->m_pList;
    const RgBxxPic *tex = RgBxxGetPicID(d->m_pBxx, (u32)d->m_nTex);
    // Fetched before the add, since the new picture is placed next to the one selected until now.
    // Adding only appends to the list, so this pointer stays good.
    const RgPic *sel = RgPicListGetPic(l, d->m_nSelect);
    RgPic *add = tex ? RgPicListAddPic(l, tex->m_szName) : nullptr;
    if (add) {
      s32 x = 64, y = 128;
      if (sel) {
        const sPadData &p = pad0();
        // Both sticks are summed, so either one can point to the side where the new picture goes.
        // The horizontal direction is tested first and wins on a diagonal.
        const s32 h = p.stick[ZGL_PAD_RX] + p.stick[ZGL_PAD_LX], v = p.stick[ZGL_PAD_RY] + p.stick[ZGL_PAD_LY];
        x = 128, y = 128;
        if (h < -80) {
          // To the left or above, the new picture's own size is subtracted; to the right or below,
          // the selected picture's size is added, so the edges meet. A selected picture at x 100
          // and 64 wide puts a new one on its right at 164.
          x = sel->m_nX - RgPicGetWidth(add), y = sel->m_nY;
        } else if (h > 80) {
          x = sel->m_nX + RgPicGetWidth(sel), y = sel->m_nY;
        } else if (v < -80) {
          x = sel->m_nX, y = sel->m_nY - RgPicGetHeight(add);
        } else if (v > 80) {
          x = sel->m_nX, y = sel->m_nY + RgPicGetHeight(sel);
        }
      }
      RgPicSetPos(add, x, y);
      d->m_nSelect = (s32)l->m_uNum - 1;
    }
    d->m_eMode = MODE_EDIT;
  } else if (press & ZGL_PAD_CROSS) {
    d->m_eMode = MODE_EDIT;
  }
}

void edit(RgPicDebug *d, u16 press, u16 held) {
  RgPicList *l = d->m_pList;
  // Movement and blend change go to the picture selected at the start of the frame; triangle and
  // square change the selection only after that.
  if (RgPic *sel = RgPicListGetPic(l, d->m_nSelect)) {
    RgPicDebugEditPosition(&sel->m_nX, &sel->m_nY);
    // Steps through blend modes 0 to 3 and wraps, 3 going back to 0.
    if (press & ZGL_PAD_R1) sel->m_uAlpha = (sel->m_uAlpha + 1) % 4;
  }
  const s32 num = (s32)RgPicListGetSize(l);
  if (press & ZGL_PAD_TRIANGLE && d->m_nSelect > 0) --d->m_nSelect;
  if (press & ZGL_PAD_SQUARE && d->m_nSelect < num - 1) ++d->m_nSelect;
  // One mode change at most per frame, in this order of precedence. Save and load need two
  // shoulder buttons held together and still ask for confirmation in their own mode.
  if (press & ZGL_PAD_CIRCLE) {
    d->m_eMode = MODE_TEXTURE;
  } else if (press & ZGL_PAD_CROSS) {
    d->m_eMode = MODE_DELETE;
  } else if ((held & (ZGL_PAD_L2 | ZGL_PAD_L1)) == (ZGL_PAD_L2 | ZGL_PAD_L1)) {
    d->m_eMode = MODE_SAVE;
  } else if ((held & (ZGL_PAD_R2 | ZGL_PAD_R1)) == (ZGL_PAD_R2 | ZGL_PAD_R1)) {
    d->m_eMode = MODE_LOAD;
  } else if (press & ZGL_PAD_START) {
    d->m_eMode = MODE_OFFSET;
  }
}

void save(RgPicDebug *d) {
  // Tested before opening, so the file is not touched while host files are off; RgPicListWrite
  // would test the flag only after that.
  if (!host_files_allowed()) return;
  const s32 fd = ZrgHostCreateOpen(kPlaceFile);
  RgPicListWrite(d->m_pList, fd);
  ZrgHostClose(fd);
}

void load(RgPicDebug *d) {
  if (!host_files_allowed()) return;
  const s32 fd = ZrgHostReadOpen(kPlaceFile);
  if (fd < 0) return;
  RgPicList *l = RgPicListRead(fd, d->m_pBxx);
  ZrgHostClose(fd);
  if (!l) {
    // Nothing came: the editor goes on with the list it had (an empty one
    // when it had none), so no picture is lost to a failed load.
    assert_prog("pDebug->m_pList != NIL", kFile, __LINE__);
    if (!d->m_pList) d->m_pList = CreateRgPicList(d->m_pBxx);
    return;
  }
  // The old list is freed only once the new one has been read, and any pointer into the old
  // pictures is dead from here on.
  if (d->m_pList) DisposeRgPicList(d->m_pList);
  d->m_pList = l;
  // Selects the last picture; an empty list gives -1, which means none.
  d->m_nSelect = (s32)l->m_uNum - 1;
}

}  // namespace

void RgPicDebugControl(RgPicDebug *pDebug) {
  if (!pDebug) {
    assert_prog("pDebug != NIL", kFile, __LINE__);
    return;
  }
  const u16 press = pad0().word1.pressed, held = pad0().word1.held;
  switch (pDebug->m_eMode) {
    case MODE_TEXTURE: choose_texture(pDebug, press); break;
    case MODE_EDIT: edit(pDebug, press, held); break;
    case MODE_DELETE:
      if (press & ZGL_PAD_CIRCLE) {
        RgPicListDelPic(pDebug->m_pList, pDebug->m_nSelect);
        const s32 num = (s32)RgPicListGetSize(pDebug->m_pList);
        // The picture after the deleted one moves into its index, so the selection stays put
        // unless the last was deleted: with three pictures and index 2, two remain and the
        // selection becomes 1. Deleting the sole picture gives -1.
        if (pDebug->m_nSelect >= num) pDebug->m_nSelect = num - 1;
        pDebug->m_eMode = MODE_EDIT;
      } else if (press & (ZGL_PAD_CROSS | ZGL_PAD_START)) {
        pDebug->m_eMode = MODE_EDIT;
      }
      break;
    case MODE_SAVE:
    case MODE_LOAD:
      if (press & ZGL_PAD_CIRCLE) {
        if (pDebug->m_eMode == MODE_SAVE) save(pDebug);
        else load(pDebug);
        pDebug->m_eMode = MODE_EDIT;
      } else if (press & ZGL_PAD_CROSS) {
        pDebug->m_eMode = MODE_EDIT;
      }
      break;
    case MODE_OFFSET: {
      RgPicList *l = pDebug->m_pList;
      // R1 moves the pictures themselves, without the snap to 8; otherwise the list offset moves,
      // with the snap while L1 is held.
      if (held & ZGL_PAD_R1) {
        s32 dx, dy;
        held_step(held, &dx, &dy);
        RgPicListMoveAllPic(l, dx, dy);
      } else {
        RgPicDebugEditPosition(&l->m_nOfsX, &l->m_nOfsY);
      }
      if (press & ZGL_PAD_CIRCLE) pDebug->m_eMode = MODE_EDIT;
      break;
    }
    default: RgError("unknown debug edit mode %d", kFile, __LINE__, (int)pDebug->m_eMode); break;
  }
}

void RgPicDebugDisp(RgPicDebug *pDebug, ZrgPaint2D *pPaint) {
  if (!pDebug) {
    assert_prog("pDebug != NIL", kFile, __LINE__);
    return;
  }
  if (!pPaint) {
    assert_prog("pPaint != NIL", kFile, __LINE__);
    return;
  }
  RgPicList *l = pDebug->m_pList;
  const RgPic *sel = RgPicListGetPic(l, pDebug->m_nSelect);
  switch (pDebug->m_eMode) {
    case MODE_TEXTURE: {
      const RgBxxPic *tex = RgBxxGetTexNum(pDebug->m_pBxx) ? RgBxxGetPicID(pDebug->m_pBxx, (u32)pDebug->m_nTex)
                                                           : nullptr;
      zglFontDebugPrintf(0, 8, kChooseHelp);
      zglFontDebugPrintf(0, 32, "TEX NAME %3d:%s", (int)pDebug->m_nTex, tex ? tex->m_szName : "");
      if (tex) {
        // The painter may still hold a list's offset from earlier drawing, so it is cleared. The
        // preview then stands at 64, 128, the place a new picture gets when nothing is selected.
        ZrgPaint2DOffset2DDot(pPaint, 0, 0);
        ZrgPaint2DAlpha(pPaint, 0);
        ZrgPaint2DUseTexture(pPaint, tex);
        ZrgPaint2DColor(pPaint, kDefaultColor);
        ZrgPaint2DDrawXYWH(pPaint, ZRG_PAINT2D_OWN_SIZE, 64, 128, 0, 0);
      }
      break;
    }
    case MODE_EDIT: {
      RgPicListDraw(l, pPaint);
      zglFontDebugPrintf(0, 8, kEditHelp);
      // The first number is the index, counted from 0 and -1 for none; the second is the number of
      // pictures.
      zglFontDebugPrintf(0, 24, kEditCount, (int)pDebug->m_nSelect, (int)RgPicListGetSize(l));
      if (sel) {
        zglFontDebugPrintf(0, 36, "%s\n%3d,%3d(a:%d)", sel->m_szName, (int)sel->m_nX, (int)sel->m_nY,
                           (int)sel->m_uAlpha);
        // Grey runs 0, 8, 16, 24, 32 over five frames and starts again. Drawn in painter mode 1,
        // the one RgPicDraw uses for add, it makes the selected picture pulse.
        const s32 grey = (s32)(pDebug->m_uBlink % 5) * 8;
        const s32 c[4] = {grey, grey, grey, 127};
        ZrgPaint2DAlpha(pPaint, 1);
        ZrgPaint2DColor(pPaint, c);
        // Uses the offset that RgPicListDraw left in the painter, so the rectangle falls on the
        // picture; drawing it before the list would misplace it.
        ZrgPaint2DDrawXYWH(pPaint, 0, sel->m_nX, sel->m_nY, RgPicGetWidth(sel), RgPicGetHeight(sel));
      }
      ++pDebug->m_uBlink;
      break;
    }
    case MODE_DELETE:
      zglFontDebugPrintf(0, 8, kDeleteHelp);
      if (sel) {
        // The list is not drawn in this mode, so its offset has to be set by hand for the lone
        // picture to appear where it stands in the layout.
        ZrgPaint2DOffset2DDot(pPaint, RgPicListGetOfsX(l), RgPicListGetOfsY(l));
        RgPicDraw(sel, pPaint);
      }
      break;
    case MODE_SAVE:
    case MODE_LOAD:
      zglFontDebugPrintf(0, 8, pDebug->m_eMode == MODE_SAVE ? kSaveAsk : kLoadAsk);
      zglFontDebugPrintf(0, 24, kConfirmHelp);
      break;
    case MODE_OFFSET:
      RgPicListDraw(l, pPaint);
      zglFontDebugPrintf(0, 8, kOffsetHelp);
      zglFontDebugPrintf(0, 24, "offset %3d %3d", (int)RgPicListGetOfsX(l), (int)RgPicListGetOfsY(l));
      break;
    default: break;
  }
}

void CreateRgPlacer2D(void) {}
