// The robot game's sounds over the engine's sound layer: the background
// music (a wave bank and a sequence), the game's effect bank "MINIBAT" in
// bank 2, the menu sounds, and per-robot sound objects with one looping
// movement sound and its timeout.
#pragma once
#include "platform/console/types.h"

enum : s32 { ZRG_BGM_COUNT = 4, ZRG_BGM_TITLE = 3 };

void InitZrgSoundSystem(void);
void DisposeZrgSoundSystem(void);
// Loads the sequence when it is not the loaded one, then plays it unless it
// plays; numbers outside 0-3 are refused.
void ZrgSoundSystemPlayBGM(s32 nBGM);
void ZrgSoundSystemStopSequence(void);
void ZrgSoundSystemDisposeSequence(void);  // the next play reloads
void ZrgSoundSystemPlayJingle(void);
void ZrgSoundSystemRing(s32 nID);  // nothing for ids <= 0
void ZrgSoundSystemStop(void);     // every effect of the game's bank
void ZrgSoundSystemCursor(void);
void ZrgSoundSystemOk(void);
void ZrgSoundSystemCancel(void);
void ZrgSoundSystemNG(void);
s32 zrg_sound_loaded_bgm(void);  // -1 none

struct ZrgSound {
  s32 m_nSet;       // movement sound set 0-5 (the robot's character)
  s32 m_nMovingID;  // 0 none
  f32 m_fMovingTime;  // seconds left; 1e8 endless
  s32 m_nReserved;
  s32 m_nVolume;  // 0-127
  s32 m_nParam;
};

ZrgSound *CreateZrgSound(s32 nIgnored, s32 nSet);  // null when the heap is full
void DisposeZrgSound(ZrgSound *pSound);
void ZrgSoundSetVolume(ZrgSound *pSound, f32 fVolume);
s32 ZrgSoundRing(ZrgSound *pSound, s32 nID);
s32 ZrgSoundRingVol(ZrgSound *pSound, s32 nID, s32 nLevel);
void ZrgSoundRingStop(ZrgSound *pSound, s32 nID);
void ZrgSoundRingMoving(ZrgSound *pSound, int bVariant, f32 fTime);
void ZrgSoundRingStopMoving(ZrgSound *pSound);
void ZrgSoundPassTime(ZrgSound *pSound, f32 fFrameTime);

// The wait of one frame while a bank's transfer runs (tests give their own).
void zrg_sound_set_wait_for_tests(void (*wait)(void));
