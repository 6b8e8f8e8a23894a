// The robot game's title screen. First form until the title lands: its
// result comes from pad 1 (circle the single-player run, triangle the
// two-player match, square the help, cross leaving).
#pragma once
#include "platform/core/types.h"

struct RgTitle {
  s32 m_nModeCount;
  s32 m_nResult;
};

RgTitle *CreateRgTitle(s32 nModeCount);
void DisposeRgTitle(RgTitle *pTitle);
void RgTitlePassTime(RgTitle *pTitle, f32 fTime);
void RgTitleDisp(RgTitle *pTitle);
// 0 while the title runs; 1 single player, 2 hard, 3 two players, 4 help, 5 leave.
s32 RgTitleGetResult(const RgTitle *pTitle);
