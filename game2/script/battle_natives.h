// The sample and debug script owners "samp" and "deb", in both the field
// and the battle set, and the battle script state they are cleared with.
#pragma once
#include "game2/script/sb_native.h"

constexpr int SAMP_NATIVES = 2, DEB_NATIVES = 1;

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
}
