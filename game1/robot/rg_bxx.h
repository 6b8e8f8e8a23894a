// .bxx picture packs: a link pack of a picture table and the texture image
// the pictures are cut from. Packs come from disc: the table must hold its
// picture count, and a picture whose rectangle leaves the image (or whose
// name or depth is unusable) is left out of every lookup.
#pragma once
#include <cstddef>

#include "game1/robot/rg_linkdata.h"
#include "platform/console/types.h"

struct RgFileSysData;
struct RgBxx;

struct RgBxxPic {
  char m_szName[40];
  s32 m_nBpp;
  s32 m_nLeft, m_nTop, m_nRight, m_nBottom;  // texels
  u32 m_uPalette;
  u8 m_aUnused[24];
  RgBxx *m_pOwner;  // written at load
  u32 m_uUnused;
};
static_assert(sizeof(RgBxxPic) == 96);
static_assert(offsetof(RgBxxPic, m_nBpp) == 40);
static_assert(offsetof(RgBxxPic, m_pOwner) == 88);

struct RgBxxHeader {
  u32 m_uUnused0;
  u32 m_uTexNum;
  u32 m_auUnused1[2];
  u32 m_auTbw[4];  // 4-, 8-, 16-, 24/32-bit pictures
  u32 m_uHeight;
  u32 m_auUnused2[3];
};
static_assert(sizeof(RgBxxHeader) == 48);

struct RgBxx {
  RgLinkData m_inLink;
  RgLinkData *m_pLink;     // &m_inLink once a sound pack is set
  RgFileSysData *m_pLoad;  // the file it was loaded from
  u32 m_uTexNum;           // the table's picture count
  char m_szFile[32];
  s32 m_nLine;
};

// The pack "data\pelorant\" + name, or none (reported).
RgBxx *LoadRgBxx_sub(const char *pszName, const char *pszFile, int nLine);
// An empty record remembering its creator.
RgBxx *CreateRgBxx_sub(const char *pszFile, int nLine);
// Reads the pack of uSize bytes (kept by the caller); 1 when it can be used.
// A pack of other than two entries is reported and still used; one that is
// no link pack or whose count does not fit its table is refused.
int RgBxxSetData(RgBxx *pBxx, const void *pData, u32 uSize);
void DisposeRgBxx_sub(RgBxx *pBxx, const char *pszFile, int nLine);
u32 RgBxxGetTexNum(const RgBxx *pBxx);
// None (reported) at or past the count and for a picture left out.
RgBxxPic *RgBxxGetPicID(RgBxx *pBxx, u32 uIndex);
// The index of the first picture whose name begins with the given one, or
// -1 (reported).
s32 RgBxxGetFindPic(RgBxx *pBxx, const char *pszName);
// That picture, or none (not reported).
RgBxxPic *RgBxxGetPic(RgBxx *pBxx, const char *pszName);
const RgBxxHeader *RgBxxGetHeader(const RgBxx *pBxx);
const void *RgBxxGetZtx(const RgBxx *pBxx);
