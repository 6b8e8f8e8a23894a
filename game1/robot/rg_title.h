// The robot game's title screen: a background (alternating between two
// with each visit), a pulsing glow and a four-entry menu (one player, two
// players, help, exit). A choice blinks for a second, the screen fades out
// over half a second, and then the result is ready.
#pragma once
#include "platform/console/types.h"

struct RgBxx;
struct RgBxxPic;
struct ZrgPaint2D;

enum : s32 {
  RG_TITLE_BXX_NUM = 9,
  RG_TITLE_PIC_NUM = 14,
  RG_TITLE_ENTRY_NUM = 4,
  // Entries and states.
  RG_TITLE_1P = 0,
  RG_TITLE_VS = 1,
  RG_TITLE_HELP = 2,
  RG_TITLE_EXIT = 3,
  RG_TITLE_MENU = 0,
  RG_TITLE_CHOSEN = 1,
  RG_TITLE_FADE = 2,
  RG_TITLE_END = 3,
};

struct RgTitle {
  ZrgPaint2D *m_pPaint;
  RgBxx *m_apBxx[RG_TITLE_BXX_NUM];
  RgBxxPic *m_apPic[RG_TITLE_PIC_NUM];  // bg, bg_ag02, bg_vx10, blue_e, red_ecpt, sel_btn, sel_e1p,
                                        // sel_ehlp, sel_esm, sel_eext, red_1p, red_exit, red_help, red_vs
  s32 m_nCursor;
  s32 m_nState;
  f32 m_fTimer;
  s32 m_nVariant;
};

// nVariant: how many times the title was entered before (from 0).
RgTitle *CreateRgTitle(s32 nVariant);
void DisposeRgTitle(RgTitle *pTitle);
void RgTitlePassTime(RgTitle *pTitle, f32 fTime);
void RgTitleDisp(RgTitle *pTitle);
// 0 while the title runs; then 1 one player (2 the hard match with L1 and
// R1 held at event level 2), 3 two players, 4 help, 5 leave.
s32 RgTitleGetResult(const RgTitle *pTitle);

// The menu sounds played so far (cursor, OK, cancel), for tests.
struct RgTitleSounds {
  s32 cursor, ok, cancel;
};
RgTitleSounds rg_title_sounds_for_tests(void);
void rg_title_reset_for_tests(void);
