// The effect system's calls that the engine and the model renderer make.
#pragma once
#include "game1/engine/math.h"

struct EffectScheduler;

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
}
