// The robot game's controller queries over the engine's pad record of the
// selected pad. Each returns the tested bits, the last two 0 or 1.
#pragma once
#include "platform/console/types.h"

void ZrgPadSetID(s32 nID);  // 0 or 1; others are refused
u32 ZrgPadIsUp(void);
u32 ZrgPadIsDown(void);
u32 ZrgPadIsLeft(void);
u32 ZrgPadIsRight(void);
u32 ZrgPadIsMaru(void);
u32 ZrgPadIsBatu(void);
u32 ZrgPadIsSankaku(void);
u32 ZrgPadIsShikaku(void);
u32 ZrgPadIsL12(void);
u32 ZrgPadIsR12(void);
u32 ZrgPadIsStart(void);
u32 ZrgPadIsSelect(void);
int ZrgPadIsSelectLevelLR(void);  // L1 and R1 both held
int ZrgPadIsLR(void);             // one of L1, R1 newly pressed with the other held or pressed too
