// The robot game's help screen. First form until it lands: it ends on
// cross of pad 1.
#pragma once
#include "platform/core/types.h"

struct RgHelp {
  s32 m_bEnd;
};

RgHelp *CreateRgHelp(void);
void DisposeRgHelp(RgHelp *pHelp);
void RgHelpPassTime(RgHelp *pHelp, f32 fTime);
void RgHelpDisp(RgHelp *pHelp);
int RgHelpIsEnd(const RgHelp *pHelp);
