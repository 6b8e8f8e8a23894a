// Reader of NLNK link packs: many small files in one, looked up by name.
// Packs come from the disc, so every header value and table entry is checked
// against the pack's size before use.
#pragma once
#include "platform/console/types.h"

struct RgLinkData {
  const u8 *m_pBuf;
  u32 m_uSize;  // bytes of the pack that may be read
};

// Sets the reader over a pack of uSize bytes; 1 when its header and tables
// lie inside and are sound (a bad pack is logged once and serves nothing).
int InitRgLinkData(RgLinkData *pAna, const void *pBuf, u32 uSize);
// 1 when the text is exactly four characters and the pack begins with them.
int RgLinkDataMatchDataName(const RgLinkData *pAna, const char *pszText);
u32 RgLinkDataVersion(const RgLinkData *pAna);
u32 RgLinkDataNumOfData(const RgLinkData *pAna);  // 0 for a refused pack
u32 RgLinkDataTime(const RgLinkData *pAna);
const char *RgLinkDataGetName(const RgLinkData *pAna, s32 nIndex);  // null outside
// The named entry's data (first exact match), or null.
void *RgLinkDataGet(const RgLinkData *pAna, const char *pszName);
// The named entry's size; 0 without it and in version 1 packs (sizes undefined).
u32 RgLinkDataGetSize(const RgLinkData *pAna, const char *pszName);
// The first entry whose name ends with the suffix, or null.
void *RgLinkDataFindExt(const RgLinkData *pAna, const char *pszExt);
void *RgLinkDataGetIndex(const RgLinkData *pAna, u32 uIndex);
u32 _get_uint(const void *p);
