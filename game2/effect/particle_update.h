// The particle kinds' updaters: one frame of every particle in an emitter's
// ring (ageing and freeing, motion, growth, colour and alpha), the
// emitter's live count and its time.
#pragma once
#include "platform/console/types.h"

struct ParticleResourceSlot;

extern "C" {
void sefUpdateBurstParticles(ParticleResourceSlot *slot, s32 emitter);
void sefUpdateKinds3To4Particles(ParticleResourceSlot *slot, s32 emitter);
void sefUpdateFadeOutParticles(ParticleResourceSlot *slot, s32 emitter);
void sefUpdateKinds8To10Particles(ParticleResourceSlot *slot, s32 emitter);
void sefUpdateKinds11To13Particles(ParticleResourceSlot *slot, s32 emitter);
void sefUpdateKinds14To16Particles(ParticleResourceSlot *slot, s32 emitter);
void sefUpdateKinds17To19Particles(ParticleResourceSlot *slot, s32 emitter);
void sefUpdateKind20Particles(ParticleResourceSlot *slot, s32 emitter);
void sefUpdateSpinParticles(ParticleResourceSlot *slot, s32 emitter);
}
