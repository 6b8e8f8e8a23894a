// A small named store the robot game's databases keep their records in; it
// owns the records (normal-heap blocks) entered into it.
#pragma once
#include "platform/console/types.h"

struct RgSimpleDB {
  s32 m_nNumOfData;
  s32 m_nDataCapa;
  s32 m_nNameCapa;
  void **m_apData;
  char **m_apszName;
};

RgSimpleDB *CreateRgSimpleDB(s32 nDataCapa, s32 nNameCapa);
void DisposeRgSimpleDB(RgSimpleDB *pDB);
void RgSimpleDBClear(RgSimpleDB *pDB);
// Appends (the name cut to the name capacity); a full database and null
// arguments are refused, a name already there reported and entered again.
void RgSimpleDBEntry(RgSimpleDB *pDB, void *pDat, const char *pszName);
s32 RgSimpleDBFind(const RgSimpleDB *pDB, const char *pszName);  // -1: none
s32 RgSimpleDBSize(const RgSimpleDB *pDB);
void *RgSimpleDBGet(const RgSimpleDB *pDB, s32 nDataID);           // null outside
const char *RgSimpleDBGetName(const RgSimpleDB *pDB, s32 nDataID);  // null outside
void RgSimpleDBDump(const RgSimpleDB *pDB);
