// The robot and weapon selection screen. First form until it lands: at its
// first frame cross on the side's pad backs out, anything else chooses
// character 0 with its own bare hands in every slot.
#pragma once
#include "platform/core/types.h"

enum : u32 { RG_SELECT_WEAPON_NAME = 32 };

// One side's remembered choices between selection screens of one visit.
struct RgSelectVAVEData {
  s32 m_nCursor;
  u32 m_uPlayable;  // bit per playable character
  s32 m_nChar;      // the last chosen character, -1 none
  s32 m_nOpened;    // screens opened with this record
};

struct RgSelectVAVE {
  RgSelectVAVEData m_inData;
  s32 m_nMode;  // 0 side 1, 1 side 2
  s32 m_nEnd;   // 0 running, 1 chosen, 2 backed out
  char m_aszWeapon[3][RG_SELECT_WEAPON_NAME];
};

void InitRgSelectVAVEData(RgSelectVAVEData *pData);
RgSelectVAVE *CreateRgSelectVAVE(void);
void DisposeRgSelectVAVE(RgSelectVAVE *pSel);
void RgSelectVAVESetSelectData(RgSelectVAVE *pSel, const RgSelectVAVEData *pData);
void RgSelectVAVEGetSelectData(const RgSelectVAVE *pSel, RgSelectVAVEData *pData);
void RgSelectVAVESetMode(RgSelectVAVE *pSel, s32 nMode);
s32 RgSelectVAVEIsEnd(const RgSelectVAVE *pSel);
void RgSelectVAVEPassTime(RgSelectVAVE *pSel, f32 fTime);
void RgSelectVAVEDisp(RgSelectVAVE *pSel);
// The chosen character and its three weapons' names (null: none).
void RgSelectVAVEGetCollectData(const RgSelectVAVE *pSel, s32 *pChar, const char *apszWeapon[3]);
