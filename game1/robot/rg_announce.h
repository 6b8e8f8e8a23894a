// The big calls of a round (round number, ready, fight, win, lose, draw, time
// over, game over, stage clear, game clear), each a subtractive picture that
// darkens the background under an additive one, and the time and damage
// totals at the end of a stage and of a run. One object per round.
#pragma once
#include "platform/console/types.h"

struct RgBxxPic;
struct ZrgPaint2D;
struct RgAnnounce;

enum : s32 {
  RG_ANNOUNCE_ROUND1 = 0,
  RG_ANNOUNCE_ROUND2 = 1,
  RG_ANNOUNCE_ROUND3 = 2,
  RG_ANNOUNCE_READY = 3,
  RG_ANNOUNCE_FIGHT = 4,
  RG_ANNOUNCE_YOUWIN = 5,
  RG_ANNOUNCE_YOULOSE = 6,
  RG_ANNOUNCE_DRAW = 7,
  RG_ANNOUNCE_GAMEOVER = 8,
  RG_ANNOUNCE_TIMEOVER = 9,
  RG_ANNOUNCE_STAGECLEAR = 10,
  RG_ANNOUNCE_GAMECLEAR = 11,
  RG_ANNOUNCE_YOUWIN_YOULOSE = 12,  // left wins, right loses
  RG_ANNOUNCE_YOULOSE_YOUWIN = 13,
  RG_ANNOUNCE_NUM = 14,
  RG_ANNOUNCE_PIC_NUM = 50,
  RG_ANNOUNCE_STAGE_MAX = 16,
};

typedef void (*RgAnnounceFunc)(RgAnnounce *pAnn);

// Time 1e8: shown until replaced.
struct RgAnnounce {
  f32 m_fTime;
  ZrgPaint2D *m_pPaint;  // owned, priority 5
  RgAnnounceFunc m_pFunc;
  const RgBxxPic *m_apPics[RG_ANNOUNCE_PIC_NUM];
  s32 m_nY;
  s32 m_nNextY;
  s32 m_bStageTotal;
  u32 m_uStageTime;  // hundredths
  f32 m_fStageDamage;
  s32 m_nFade;  // frames since the totals were switched on
  s32 m_bGameTotal;
  u32 m_auTotalTime[RG_ANNOUNCE_STAGE_MAX];
  f32 m_afTotalDamage[RG_ANNOUNCE_STAGE_MAX];
  u32 m_uStage;
};
static_assert(sizeof(void *) != 4 || sizeof(RgAnnounce) == 93 * 4);

RgAnnounce *CreateRgAnnounce(void);
void DisposeRgAnnounce(RgAnnounce *pAnn);
// An index outside 0-13 clears the current call.
void RgAnnounceDispInit(RgAnnounce *pAnn, s32 nIndex);
void RgAnnounceDispInitTime(RgAnnounce *pAnn, s32 nIndex, f32 fTime);
void RgAnnounceDispOff(RgAnnounce *pAnn);
void RgAnnouncePassTime(RgAnnounce *pAnn, f32 fTime);
void RgAnnounceDisp(RgAnnounce *pAnn);
void RgAnnounceSetStageClear(RgAnnounce *pAnn, u32 uTime, f32 fDamage);
// At most 15 stages; more is refused.
void RgAnnounceSetGameClear(RgAnnounce *pAnn, const u32 *puTimes, const f32 *pfDamages, u32 uStage);
