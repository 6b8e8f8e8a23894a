// The effect system: its memory and records, the field's effects and the
// frame's step and drawing.
#pragma once
#include "platform/console/types.h"

extern "C" {
void sefDrawEffect(void);
void sefInitEffect(void);
// The field's effects: all ended, the work tables cleared, the effect
// resource file read, the fog override cleared.
void sefInitEffectCf(void);
void sefDestroyEffectCf(void);
// One step of every effect, then the frame's render hooks.
void sefExecEffect(void);
void sefSetRenderHooks(void);
// The persistent field effects kept across a battle and started again.
void sefPushEffect(void);
void sefPopEffect(void);
// An effect's progress (null: the field's own).
void sefProgressEffect(void *effect, f32 progress);
void sefExecEffectSteps(void *instance, s32 frames, s32 steps);
}
