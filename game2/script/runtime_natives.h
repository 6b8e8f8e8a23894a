// The script owner "runtime": the field scripts' general interface to the
// game (field objects made and released, scene transitions and map
// changes, game flags, fog, lights, fades, movies, streams, music, sound
// effects, vibration, items and the time attack).
#pragma once
#include "game2/script/sb_native.h"

constexpr int RUNTIME_NATIVES = 34;
// The shared motion every character is given, and how many frames a
// character's creation waits for it before it is made without.
constexpr s32 RUNTIME_COMMON_MOTION = 0x30041;
constexpr s32 RUNTIME_MOTION_TRIES = 30;
// A key-row table row (16 bytes).
struct UwamonoKeyRow {
  s16 key;
  u8 flag[2];  // the second while the second row-flag set is in use
  s32 model;
  u8 motion[8];
};
static_assert(sizeof(UwamonoKeyRow) == 16);
constexpr s32 UWAMONO_KEY_ROWS = 512;
constexpr s32 UWAMONO_KEY_ROW_RESOURCE = 2;
constexpr s32 UWAMONO_ITEM_KIND = 12;
constexpr s32 UWAMONO_BREAK_EFFECT_CHARACTER = 0x10000035;

extern "C" {
extern const SbNativeMethod runtimeNativeTable[RUNTIME_NATIVES + 1];
void runtimeRegisterNatives(void);

// A new field object (-1 when none is made): characters (types 1, 4, 5)
// with their model, actor, shared motion and matrices.
s32 uwamonoCreateRecord(s32 key, s32 type, s32 source, s32 row, s32 variant);
// The player's scene transition (mode 1 replays the last input).
void uwamonoSetTransition(s32 mode, s32 scene, s32 entry, s32 frames);
// 0 human-sized, 1 robot-sized: a size change through a transition.
// Counts a timed scene change down, once a field frame.
void uwamonoTransitionStep(void);
void uwamonoSetRoboMode(s32 mode);

s32 runtimeSetNumber(SbThread *t, s32 *block);
s32 runtimeSetLocater(SbThread *t, s32 *block);
s32 runtimeSetElevator(SbThread *t, s32 *block);
s32 runtimeSetLastDan(SbThread *t, s32 *block);
s32 runtimeSetPlayer(SbThread *t, s32 *block);
s32 runtimeItem(SbThread *t, s32 *block);
s32 runtimeTimeAttack(SbThread *t, s32 *block);
s32 runtimeGetAnalogR(SbThread *t, s32 *block);
s32 runtimeProgEffect(SbThread *t, s32 *block);
s32 changeRobo(SbThread *t, s32 *block);
s32 runtimeMessage(SbThread *t, s32 *block);
s32 runtimeJumpCf(SbThread *t, s32 *block);
s32 runtimeMapChange(SbThread *t, s32 *block);
s32 runtimeFade(SbThread *t, s32 *block);
s32 runtimeSetFlag(SbThread *t, s32 *block);
s32 runtimeGetFlag(SbThread *t, s32 *block);
s32 runtimeSetMapFog(SbThread *t, s32 *block);
s32 runtimeSetKovi(SbThread *t, s32 *block);
s32 runtimeSetMapLight(SbThread *t, s32 *block);
s32 runtimeSystem(SbThread *t, s32 *block);
s32 mpeg2(SbThread *t, s32 *block);
s32 adx(SbThread *t, s32 *block);
s32 adxLoad(SbThread *t, s32 *block);
s32 adxPlay(SbThread *t, s32 *block);
s32 runtimeSe(SbThread *t, s32 *block);
s32 sePos(SbThread *t, s32 *block);
s32 seVol(SbThread *t, s32 *block);
s32 bgmSe(SbThread *t, s32 *block);
s32 bgmSePos(SbThread *t, s32 *block);
s32 bgmFade(SbThread *t, s32 *block);
s32 nextBgm(SbThread *t, s32 *block);
s32 runtimeBgm(SbThread *t, s32 *block);
s32 runtimeVibration(SbThread *t, s32 *block);
s32 setMapColor(SbThread *t, s32 *block);
}

// Whether a stream name from a script stays inside the stream folder.
bool runtime_stream_name_allowed(const char *name);
