// 2D picture lists: named pictures of a .bxx pack with their places,
// blending and colour, drawn in order through the painter with one offset
// for the whole list; their binary layout form (the ".r2d" files of the
// selection screens); and the pad-driven placement editor that composes
// such lists.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct RgBxx;
struct RgBxxPic;
struct ZrgPaint2D;

enum : u32 {
  PIC_MAX = 128,
  RG_PIC_NAME_LEN = 32,      // 31 characters and the terminator
  RG_PIC_BINARY_SIZE = 256,  // one picture record
  RG_PIC_LIST_HEADER_SIZE = 64,
};

struct RgPic {
  char m_szName[RG_PIC_NAME_LEN];
  RgBxxPic *m_pPic;
  s32 m_nX, m_nY;
  u32 m_uAlpha;  // 0 the painter's mode, 1 add, 2 blend, 3 add by alpha
  s32 m_bDark;
  s32 m_bNotDraw;
  s32 m_nOfsX, m_nOfsY;  // added at drawing, never stored
  s32 m_anColor[4];
};

struct RgPicList {
  RgBxx *m_pBxx;
  RgPic *m_apPic[PIC_MAX];
  u32 m_uNum;
  s32 m_nOfsX, m_nOfsY;
  s32 m_bDrawEnable;
};

// The binary records, little-endian.
struct RgPicBinary {
  char m_szName[RG_PIC_NAME_LEN];
  s32 m_nX, m_nY;
  u32 m_uAlpha;
  u32 m_bDark;
  u32 m_bNotDraw;
  u8 m_aZero[204];
};
static_assert(sizeof(RgPicBinary) == RG_PIC_BINARY_SIZE);
static_assert(offsetof(RgPicBinary, m_nX) == 32);
static_assert(offsetof(RgPicBinary, m_bNotDraw) == 48);

struct RgPicListBinary {
  u32 m_uNum;
  s32 m_nOfsX, m_nOfsY;
  u32 m_uZero;
  u8 m_aZero[48];
};
static_assert(sizeof(RgPicListBinary) == RG_PIC_LIST_HEADER_SIZE);

struct RgPicDebug {
  RgBxx *m_pBxx;
  RgPicList *m_pList;
  s32 m_eMode;  // 0 choose texture, 1 edit, 2 delete, 3 save, 4 load, 5 offset
  s32 m_nSelect;  // -1 none
  s32 m_nTex;
  u32 m_uBlink;  // frames of the selection's blinking frame
};

// Pictures. A name the pack lacks is reported and gives a picture that
// never draws.
RgPic *CreateRgPic(RgBxx *pBxx, const char *pszName);
// From one 256-byte record; none when the pack lacks its picture.
RgPic *CreateRgPicFromBinary(RgBxx *pBxx, const void *pBinary);
u32 RgPicBinarySize(void);
// Through the host-file calls, only while the host-file debug flag is set.
void RgPicWrite(const RgPic *pPic, s32 nFd);
RgPic *RgPicRead(s32 nFd, RgBxx *pBxx);
void DisposeRgPic(RgPic *pPic);
const char *RgPicGetName(const RgPic *pPic);
RgBxxPic *RgPicGetTex(const RgPic *pPic);
s32 RgPicGetWidth(const RgPic *pPic);
s32 RgPicGetHeight(const RgPic *pPic);
s32 RgPicGetX(const RgPic *pPic);
s32 RgPicGetY(const RgPic *pPic);
u32 RgPicGetAlpha(const RgPic *pPic);
void RgPicSetAlpha(RgPic *pPic, u32 uAlpha);
void RgPicSetPos(RgPic *pPic, s32 nX, s32 nY);
void RgPicMove(RgPic *pPic, s32 nDX, s32 nDY);
void RgPicSetOfsXY(RgPic *pPic, s32 nOX, s32 nOY);
void RgPicSetColor(RgPic *pPic, s32 nR, s32 nG, s32 nB, s32 nA);
void RgPicSetDark(RgPic *pPic, s32 bDark);
void RgPicNotDraw(RgPic *pPic, s32 bNotDraw);
void RgPicDraw(const RgPic *pPic, ZrgPaint2D *pPaint);

// Picture lists.
RgPicList *CreateRgPicList(RgBxx *pBxx);
void DisposeRgPicList(RgPicList *pList);
RgPic *RgPicListAddPic(RgPicList *pList, const char *pszName);
void RgPicListDelPic(RgPicList *pList, s32 nIndex);
RgPic *RgPicListGetPic(const RgPicList *pList, s32 nIndex);
u32 RgPicListGetSize(const RgPicList *pList);
void RgPicListDraw(const RgPicList *pList, ZrgPaint2D *pPaint);
void RgPicListSetDrawEnable(RgPicList *pList, s32 bEnable);
s32 RgPicListGetOfsX(const RgPicList *pList);
s32 RgPicListGetOfsY(const RgPicList *pList);
void RgPicListSetOffset(RgPicList *pList, s32 nX, s32 nY);
void RgPicListMoveAllPic(RgPicList *pList, s32 nDX, s32 nDY);
// A layout file image of uSize bytes. Its count must fit the bytes given
// (none otherwise); more than 128 records are cut at 128 and records whose
// picture the pack lacks are left out, the rest keeping their order.
RgPicList *CreateRgPicListFromBinary(RgBxx *pBxx, const void *pData, u32 uSize);
// The layout form through the host-file calls, gated as the pictures'.
void RgPicListWrite(const RgPicList *pList, s32 nFd);
RgPicList *RgPicListRead(s32 nFd, RgBxx *pBxx);
// The layout file image of a list; its size, or 0 when pOut is too small.
u32 RgPicListToBinary(const RgPicList *pList, void *pOut, u32 uSize);

// The placement editor on pad 0.
RgPicDebug *CreateRgPicDebug(RgBxx *pBxx);
void DisposeRgPicDebug(RgPicDebug *pDebug);
void RgPicDebugControl(RgPicDebug *pDebug);
void RgPicDebugDisp(RgPicDebug *pDebug, ZrgPaint2D *pPaint);
void RgPicDebugEditPosition(s32 *pX, s32 *pY);
void CreateRgPlacer2D(void);
