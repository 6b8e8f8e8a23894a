// The developers' effect viewer: an effect folder picked on the development
// host, then a mode menu to play one battle, field or debug effect by number
// over a small test arena (a battle map, a grid and two markers), with a
// pause that steps the effects one frame at a time.
#pragma once
#include "platform/console/types.h"

struct sCdFileSelect;

// The effect numbers of the selections.
constexpr s32 EFT_BATTLE_LAST = 599, EFT_BATTLE2_FIRST = 2001, EFT_BATTLE2_LAST = 2998;
constexpr s32 EFT_FIELD_FIRST = 601, EFT_FIELD_LAST = 1999;
constexpr s32 EFT_DEBUG_FIRST = 3042, EFT_DEBUG_COUNT = 30;
enum : s32 { SFT_BATTLE, SFT_BATTLEDEBUG, SFT_CFDEBUG, SFT_DEBUG, SFT_TITLE, SFT_MODES };

extern "C" {
extern s32 sftMode;
extern s32 _debugPause;

void EffectTestMain(void);
// The battle effect selection: the number chosen, or -1 on the exit chord.
s32 debugEnemySelect(void);
void dummyMapLoad(void);
void dummyMapDraw(void);
// One frame of the effects, with the debug pause.
void sdbExecEffect(void);
void SinitCamera(void);
void sdbDebugCamera(void);
void initFileSelect(sCdFileSelect *select);
s32 execFileSelect(sCdFileSelect *select);
void setPath(const char *path);
}

// The selections' steps: the number after a pressed-or-repeat word (L1 -10,
// L2 -50, LEFT -1, R2 +50, R1 +10, RIGHT +1, together) in the battle
// (0), field (1) or debug index (2) ranges.
s32 effect_test_step(s32 kind, s32 n, u16 repeat);
// The battle selection's label of number n.
void effect_test_label(s32 n, char *out, u32 size);
// The folder and file name setPath split the path into.
const char *effect_test_folder(void);
const char *effect_test_file(void);
