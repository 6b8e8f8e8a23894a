// The character manager: the table of the battle's characters, stepped,
// drawn and collected once a frame. Passes run over a snapshot, so methods
// may enter and free characters freely; a free only marks, and the
// collection after the control pass destroys the marked ones.
#pragma once
#include "game1/robot/rg_char.h"
#include "game1/robot/zrg_math.h"
#include "platform/console/types.h"

enum : s32 { RG_CHAR_MAX = 256 };

struct RgCharMgr {
  RgChar *m_apChar[RG_CHAR_MAX];
  s32 m_nCharTblSiz;
};
static_assert(sizeof(RgCharMgr) == 4 * RG_CHAR_MAX + 4);

RgCharMgr *InstanceOfRgCharMgr(void);
// The manager after destroying every character in it, in table order.
RgCharMgr *InstanceOfRgCharMgrClear(void);
void InitRgCharMgr(RgCharMgr *pMgr);
void _DestructCharMgr(RgCharMgr *pMgr);
void _DisposeCharMgr(void *pMgr);
// Appends; a character already in the table or a 257th is refused (0).
int RgCharMgrEntry(RgCharMgr *pMgr, RgChar *pChar);
// A record of nSize bytes (at least the head) from the normal heap, entered
// in the character manager; none when the heap or the table is full.
RgChar *RgCharAlloc(s32 nSize, s32 nType);
// Removes (order kept) and destroys it.
void RgCharMgrFree(RgCharMgr *pMgr, RgChar *pChar);
RgChar *RgCharMgrSearch(RgCharMgr *pMgr, s32 nType);
int RgCharMgrIsFullOfBuffer(const RgCharMgr *pMgr, s32 n);
void RgCharMgrGC(RgCharMgr *pMgr);
void RgCharMgrControl(RgCharMgr *pMgr);
void RgCharMgrDisp(RgCharMgr *pMgr);
void RgCharMgrPassTime(RgCharMgr *pMgr, f32 fTime);
void RgCharMgrDump(const RgCharMgr *pMgr);
// Z the opposite of the direction, X = up x Z, Y = Z x X, row 3 the position.
void RgCalcLocalForChar(ZrgMatrix *pOut, const ZrgVector *pPos, const ZrgVector *pDir, const ZrgVector *pUp);
