// The battle script natives: the sample and debug owners "samp" and "deb"
// (in both the field and the battle set), the owner "bat" forwarding to the
// battle, and the small battle script state the battle reads back.
#pragma once
#include "game2/engine/light.h"
#include "game2/script/sb_native.h"

constexpr int SAMP_NATIVES = 2, DEB_NATIVES = 1, BAT_NATIVES = 63;
constexpr s32 BAT_RUN_EFFECT = 320;
constexpr s32 BAT_MONS_TABLE_MOST = 1000;

extern "C" {
extern const SbNativeMethod sampNativeTable[SAMP_NATIVES + 1];
extern const SbNativeMethod debNativeTable[DEB_NATIVES + 1];
// "fontPut"(x, y, text): the text in the engine font at (x, y).
s32 sampFontPut(SbThread *t, s32 *block);
// "padRead"(mode): pad 0's held word, newly pressed (1) or repeated (2).
s32 sampPadRead(SbThread *t, s32 *block);
// "put": nothing, 1.
s32 debPut(SbThread *t, s32 *block);
// The battle script state cleared; "samp" and "deb" registered.
void runtimeInitState(void);

extern const SbNativeMethod batMethods[BAT_NATIVES + 1];
void batRegisterNatives(void);

// What the battle reads back: the position and monster tables (globals of
// the battle image, null before a script set them), the camera thread,
// the fog (four distances, three colour values), the light block, the
// music index and the run effect.
s32 *posDataGet(void);
s32 *monsTblGet(void);
// The globals the tables above can read, from their entry to the image's
// last (0 when unset).
s32 posDataWordsGet(void);
s32 monsTblWordsGet(void);
s32 cameraSettingGet(void);
void runtimeFogPtrGet(f32 **pos, s32 **dir);
sLightSet *lightBlockGet(void);
s32 bgmIndexGet(void);
void runEffGet(s32 *first, s32 *second);
void unitBodySetFog(const f32 *pos, const s32 *dir);
void unitTblBodySetFog(const f32 *pos, const s32 *dir);
void unitTblBodySetLight(const sLightSet *block);
}
