// The script owner "math": atan, sin and cos scaled by 10,000 and a random
// range, in both the field and the battle set.
#pragma once
#include "game2/script/sb_native.h"

extern "C" {
extern const SbNativeMethod mathNativeTable[5];
s32 mathAtan(SbThread *thread, s32 *block);
s32 mathSin(SbThread *thread, s32 *block);
s32 mathCos(SbThread *thread, s32 *block);
s32 mathRandom(SbThread *thread, s32 *block);
void mathRegisterNatives(void);
}
