// The head every short-lived battle object (shot, effect, breaking stage
// object ...) begins with: its kind and four method slots. The creating
// module allocates the whole record (RgCharAlloc, rg_charmgr.h) and keeps
// its own fields behind it.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct RgChar;
struct RgCharMgr;
typedef void (*RgCharMethod)(RgChar *pChar);
typedef void (*RgCharPassTimeFn)(RgChar *pChar, f32 fTime);

struct RgChar {
  s32 m_nType;      // -1 once freed, until the manager collects it
  s32 m_nSaveType;  // the kind it had before it was marked
  RgCharMethod m_pControl;
  RgCharMethod m_pDisp;
  RgCharMethod m_pDestruct;
  RgCharPassTimeFn m_pPassTime;
  RgCharMgr *m_pMgr;
};
static_assert(sizeof(RgChar) == 28);
static_assert(offsetof(RgChar, m_pControl) == 8);
static_assert(offsetof(RgChar, m_pMgr) == 24);

enum : s32 { RG_CHAR_FREED = -1 };

// The defaults of the control and disp slots: nothing.
void _nonControlMethod(RgChar *pChar);
void _nonDispMethod(RgChar *pChar);

void InitRgChar(RgChar *pChar, s32 nType);
s32 RgCharGetType(const RgChar *pChar);
void RgCharSetType(RgChar *pChar, s32 nType);
void RgCharControlMethod(RgChar *pChar, RgCharMethod pMethod);
void RgCharDispMethod(RgChar *pChar, RgCharMethod pMethod);
void RgCharDestructMethod(RgChar *pChar, RgCharMethod pMethod);
void RgCharPassTimeMethod(RgChar *pChar, RgCharPassTimeFn pMethod);
// The methods, unless the character is marked freed.
void RgCharControl(RgChar *pChar);
void RgCharDisp(RgChar *pChar);
void RgCharPassTime(RgChar *pChar, f32 fTime);
// In a manager only a mark (collected once, however often it is freed);
// outside one, destroyed at once.
void RgCharFree(RgChar *pChar);
