// The natives of the owner "cfe": a cut-scene script loads its actors,
// motions, maps, monitors, effects, music and captions, keys its tracks,
// then steps one frame a call until it passes its end frame and destroys
// the cut-scene. Records and channels are checked: a bad index or channel
// does nothing and answers -1.
#pragma once
#include "game2/cutscene/cfe_data.h"
#include "game2/script/sb_thread.h"
#include "platform/console/types.h"

// The caption font settings, measured once per caption layout.
extern const char cfeMesFontSettings[];
// Frames returned past the current one when the cut-scene is skipped.
constexpr s32 CFE_SKIP_FRAMES = 30000;
constexpr s32 CFE_CAPTION_Y_TWO_LINES = 348, CFE_CAPTION_Y = 370;

extern "C" {
// Copies src into dst (at most `size` bytes with its terminator): "\n"
// becomes a newline, a backslash before another character gives that
// character, a backslash at the end is dropped.
void cfeMesUnescape(char *dst, const char *src, s32 size);
// Lays out a caption of 1,024 bytes in place: every line centred on x 255
// by a pen-x code, the first line of an "@" caption led by a space.
void cfeMesLayoutText(char *text);

s32 cfeCmdInit(SbThread *thread, s32 *block);
s32 cfeCmdLoadActor(SbThread *thread, s32 *block);
s32 cfeCmdLoadMotion(SbThread *thread, s32 *block);
s32 cfeCmdLoadEffect(SbThread *thread, s32 *block);
s32 cfeCmdLoadMap(SbThread *thread, s32 *block);
s32 cfeCmdLoadMapCollision(SbThread *thread, s32 *block);
s32 cfeCmdLoadMonitor(SbThread *thread, s32 *block);
s32 cfeCmdLoadDev(SbThread *thread, s32 *block);
s32 cfeCmdLoadSound(SbThread *thread, s32 *block);
s32 cfeCmdKillEffects(SbThread *thread, s32 *block);
s32 cfeCmdFadeOut(SbThread *thread, s32 *block);
s32 cfeCmdStepFrame(SbThread *thread, s32 *block);
s32 cfeCmdSetActorKey(SbThread *thread, s32 *block);
s32 cfeCmdSetActorHeadKey(SbThread *thread, s32 *block);
s32 cfeCmdSetActorPartKey(SbThread *thread, s32 *block);
s32 cfeCmdSetCameraKey(SbThread *thread, s32 *block);
s32 cfeCmdSetEffectKey(SbThread *thread, s32 *block);
s32 cfeCmdSetLightKey(SbThread *thread, s32 *block);
s32 cfeCmdSetMapKey(SbThread *thread, s32 *block);
s32 cfeCmdSetFogKey(SbThread *thread, s32 *block);
s32 cfeCmdSetMonitorKey(SbThread *thread, s32 *block);
s32 cfeCmdSetScreenEffectKey(SbThread *thread, s32 *block);
s32 cfeCmdSetSoundKey(SbThread *thread, s32 *block);
s32 cfeCmdAllocMessages(SbThread *thread, s32 *block);
s32 cfeCmdSetMessage(SbThread *thread, s32 *block);
s32 cfeCmdSetMessageScr(SbThread *thread, s32 *block);
s32 cfeCmdSetStartFrame(SbThread *thread, s32 *block);
s32 cfeCmdSetEndFrame(SbThread *thread, s32 *block);
s32 cfeCmdDestroy(SbThread *thread, s32 *block);
}

// Tests: where the captions of a frame are printed (null: the engine font).
void cfe_natives_set_print_for_tests(void (*print)(s32 y, const char *text));
