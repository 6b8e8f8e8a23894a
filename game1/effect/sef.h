// The effect system's calls that the engine and the model renderer make.
#pragma once
#include "game1/engine/math.h"

struct EffectScheduler;
struct EffectRequest;

extern "C" {
// Draws the running 3D effects into the current frame packet.
void sefDrawEffect3D(void);
// The effects' model pass, from inside the model flush.
void sefDrawEffect(void);
// Loads the field effect file of an effect number.
s32 sefLoadEffectCf(s32 disc, s32 id);
// Starts a field effect at a position with a rotation; its scheduler, or null.
void *sefCreateEffectCf(s32 id, const ZglVector *position, const ZglVector *rotation);
// Runs the effect system's frame step count times.
void sefProgressEffect(s32 count);
// Asks a scheduler to restart its effect at its next step; null is ignored.
EffectScheduler *sefRewindEffectCf(EffectScheduler *scheduler);
// Destroys the particles of a scheduler's lines; it goes on running.
void sefClearEffectCf(EffectScheduler *scheduler);
// The effects back to the field's after an event.
void sefInitEffectCf(void);
// Once, before any other call.
void sefInitEffect(void);
// Battle mode, at each battle's entry; destroyed again at its end.
void sefInitEffectBattle(void);
void sefDestroyEffect(void);
// The effects' step, once a frame in battle and in the field.
void sefExecEffect(void);
// Non-zero while effect files are queued or being read.
s32 sefCheckLoad(void);
// Loads the pending effect files of the battle's cast.
void sefSetupEffect(void);
// Starts a battle effect: (script slot << 8) | task slot, or below 0.
s32 sefCreateEffect(EffectRequest *request);
}
