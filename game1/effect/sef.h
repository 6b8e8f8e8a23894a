// The effect system's calls that the engine and the model renderer make.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"

struct EffectScheduler;
struct EffectRequest;

// The battle's effect cast: who is in the party and among the enemies,
// with the weapons whose effect packs the party members carry.
struct sBattlePrm {
  s16 party[3];
  s16 enemy[3];
  s16 lastEnemy[3];  // the enemy whose memory a slot still holds
  s16 weapon[3][3];
  u16 partyPending[3];  // non-zero: the slot's packs are still to be loaded
  u16 enemyPending[3];
  s32 boss;
};
static_assert(sizeof(sBattlePrm) == 52);
static_assert(offsetof(sBattlePrm, partyPending) == 36);

extern "C" {
extern sBattlePrm _battlePrm;
// The effect number whose battle file waits to be loaded; 0 none.
extern s32 _sefLoadEftQue;

// Once, before any other call: effect memory, the image mappers and the
// common pack.
void sefInitEffect(void);
// Non-zero while a battle file is queued or effect reads are outstanding.
s32 sefCheckLoad(void);
void sefSetLoadQue(s32 eftNo);
s32 *sefGetLoadQue(void);
// True when no effect of that number runs (always for 0 and below).
s32 sefIsFinishEffect2(s32 eftNo);
// The effect system's diagnostics: one formatted line on standard output.
void tracePrint(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Draws the running 3D effects into the current frame packet.
void sefDrawEffect3D(void);
// The effects' model pass, from inside the model flush.
void sefDrawEffect(void);
// Loads the field effect file of an effect number.
s32 sefLoadEffectCf(s32 disc, s32 id);
// Loads a field effect by name from the disc, or from `length` bytes at
// `source`, into the effect system's own memory: 0 (the caller keeps nothing).
s32 sefLoadEffectCfName(void *address, const char *name);
s32 sefLoadMemoryEffectCfName(const void *source, const char *name, s32 length);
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
// Battle mode, at each battle's entry; destroyed again at its end.
void sefInitEffectBattle(void);
void sefDestroyEffect(void);
// The effects' step, once a frame in battle and in the field.
void sefExecEffect(void);
// Loads the pending effect files of the battle's cast.
void sefSetupEffect(void);
// Starts a battle effect: (script slot << 8) | task slot, or below 0.
s32 sefCreateEffect(EffectRequest *request);
// Starts a battle effect that loops on a unit (16385: the unit's wait
// effect); its scheduler, or null.
EffectScheduler *sefCreateEffect2(EffectRequest *request);
}
