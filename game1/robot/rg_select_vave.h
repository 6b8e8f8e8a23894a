// The robot and weapon selection screen: a robot page (six robots and an
// exit entry) and a weapon page (three slot tabs, a scrolling weapon list
// and a confirmation window) sliding into each other beside a 3D preview.
// The match set-up makes one per player, hands it the player's remembered
// choices, runs it at 1/30 s until it ends and reads back the robot, its
// weapons and the updated memory.
#pragma once
#include <cstddef>

#include "game1/robot/rg_select_subcon.h"
#include "platform/console/types.h"

struct RgBxx;
struct RgBxxPic;
struct RgDrawStudio;
struct RgFont;
struct RgPicList;
struct RgWeaponEss;
struct ZrgPaint2D;

enum : s32 {
  WEP_MAX = (s32)RG_SELECT_WEAPON_MAX,  // a slot's weapon list
  RG_SELECT_CHARS = 6,
  RG_SELECT_SLOTS = 3,
  RG_SELECT_WEAPON_NAME = 32,
  RG_SELECT_CURSOR_EXIT = 6,  // the robot page's exit entry
  RG_SELECT_TYPE_CONFIRM = 3,
  RG_SELECT_TYPE_BACK = 4,
};

// One player's remembered choices, kept by the caller across matches.
struct RgSelectVAVEData {
  s32 m_nChar;      // character last chosen, -1 none
  u32 m_uPlayable;  // bit n: character n may be chosen
  char m_aaszWeapon[RG_SELECT_CHARS][RG_SELECT_SLOTS][RG_SELECT_WEAPON_NAME];  // key names, "" none
};
static_assert(sizeof(RgSelectVAVEData) == 584);
static_assert(offsetof(RgSelectVAVEData, m_aaszWeapon) == 8);

// The weapons offered for one slot, in database order.
struct SelWep {
  s32 nCur;
  const RgWeaponEss *m_apWep[WEP_MAX];
  u32 m_uSize;
};

// The weapon page.
struct SelType {
  s32 m_nType;     // 0-2 slot tabs, 3 confirmation window, 4 back entry
  s32 m_nOldType;  // before the last change
  SelWep m_aWep[RG_SELECT_SLOTS];
  s32 m_eChar;  // the lists' character, -1 after a reset
  u32 m_auConfrict[RG_SELECT_SLOTS];
};

struct SelChar {
  s32 m_nCur;   // 0-6
  u32 m_uMask;  // selectable positions; bit 6 (exit) always
};

struct SelDat {
  s32 m_nPageMode;  // 0 robot page, 1 weapon page, 2 sliding
  SelChar m_inChar;
  SelType m_inType;
  RgSelectVAVEData m_inData;
  s32 m_nPlayer;
};

struct WepListDisp {
  SelType *m_pSelType;  // none until the weapon page is first entered
  const SelWep *m_pLast;
  RgFont *m_pFont;
  const RgBxxPic *m_pFrame, *m_pUp, *m_pDown;
  s32 m_nX, m_nY;
  s32 m_nTop;
};

struct SelWinInfo {
  const RgBxxPic *m_pTop[2];     // ul, ur
  const RgBxxPic *m_pCenter[3];  // cl, cc, cr
  const RgBxxPic *m_pBottom[2];  // bl, br
  const RgBxxPic *m_pMaru, *m_pBatu;
};

enum : s32 { RG_SELECT_LIST_VAVESELTOP, RG_SELECT_LIST_VAVESEL, RG_SELECT_LIST_WEPSELTOP, RG_SELECT_LIST_WEPSEL,
             RG_SELECT_LISTS };

struct RgSelectRobot;

struct RgSelectVAVE {
  s32 m_nState;  // 0-7
  SelDat *m_pSelDat;
  RgBxx *m_pBxx;
  RgPicList *m_apList[RG_SELECT_LISTS];
  s32 m_nSlideX, m_nSlideY;
  WepListDisp *m_pDisp;
  ZrgPaint2D *m_pPaint;
  RgDrawStudio *m_pStudio;
  RgSelectRobot *m_pPreview;
  SelWinInfo m_inWin;
  const RgBxxPic *m_apFrame[2];  // the players' frames
  const RgBxxPic *m_apArrow[2];  // left, right
};

void InitRgSelectVAVEData(RgSelectVAVEData *pData);
RgSelectVAVE *CreateRgSelectVAVE(void);
void DisposeRgSelectVAVE(RgSelectVAVE *pSel);
void RgSelectVAVESetMode(RgSelectVAVE *pSel, s32 nPlayer);
void RgSelectVAVESetSelectData(RgSelectVAVE *pSel, const RgSelectVAVEData *pData);
void RgSelectVAVEGetSelectData(RgSelectVAVE *pSel, RgSelectVAVEData *pData);
void RgSelectVAVEPassTime(RgSelectVAVE *pSel, f32 fTime);
void RgSelectVAVEDisp(RgSelectVAVE *pSel);
// 0 running, 1 confirmed, 2 left through the exit entry.
s32 RgSelectVAVEIsEnd(const RgSelectVAVE *pSel);
// The chosen weapons per slot (a slot still in conflict gets its list's
// first); the chosen character.
s32 RgSelectVAVEGetCollectData(const RgSelectVAVE *pSel, const RgWeaponEss *apCollects[3]);
s32 RgSelectVAVEGetCharacter(const RgSelectVAVE *pSel);
// As the collect data; the mask of the slots whose first entry replaced the cursor's.
u32 RgSelectVAVEGetWeapon(const RgSelectVAVE *pSel, const RgWeaponEss *apCollects[3]);

// Tests give the weapons a slot offers (null: the selection rules').
typedef u32 (*RgSelectOfferFn)(const RgWeaponEss **apList, s32 eChar, s32 eSlot);
void rg_select_vave_offer_for_tests(RgSelectOfferFn fn);
