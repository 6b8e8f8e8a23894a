// The robot game's help screen: sixteen topics on a grid walked with the
// first pad's direction buttons, each a page of pictures from the help
// packs; cross or Start fades it out and ends it.
#pragma once
#include "platform/console/types.h"

struct RgBxx;
struct RgBxxPic;
struct ZrgPaint2D;

enum : s32 { RG_HELP_PACK_MAX = 20, RG_HELP_PACKS = 19, RG_HELP_PICS = 62, RG_HELP_TOPICS = 16 };

struct RgHelpPack {
  char m_szName[64];
  RgBxx *m_pBxx;
};

struct RgHelp {
  s32 m_bEnd;
  RgHelpPack m_aPack[RG_HELP_PACK_MAX];
  s32 m_nPackNum;
  RgBxxPic *m_apPic[RG_HELP_PICS];  // none where missing
  ZrgPaint2D *m_pPaint;
  s32 m_nState;   // 0 browsing, 1 fading out, 2 done
  s32 m_nCursor;  // topic
  f32 m_fBlink;   // 0-2 s
  f32 m_fFade;
  s32 m_anColor[4];  // multiplies every colour drawn; 128 full
};

RgHelp *CreateRgHelp(void);
void DisposeRgHelp(RgHelp *pHelp);
void RgHelpPassTime(RgHelp *pHelp, f32 fTime);
void RgHelpDisp(RgHelp *pHelp);
int RgHelpIsEnd(const RgHelp *pHelp);
