// The effect system's frame: its set-up per mode (battle or field), the
// calls that load, start, find and end effects, the battle's effect cast,
// the once-a-frame step, the draw entries, and the field effects kept
// across a battle.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"

struct EffectScheduler;
struct EffectRequest;
struct EffectContext;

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

// What a push keeps of one field effect.
struct alignas(16) SefSavedEffect {
  ZglVector position, rotation, scale;
  u32 owner;
  void *actor, *target, *casterObject, *targetObject;
  u32 flags;
  s16 eftNo;
  u8 visible;
};

// A boss and its death effect.
struct SefBossDeath {
  s16 boss, eftNo;
};

constexpr int SEF_BOSSES = 36;
constexpr s32 SEF_REQ_DEATH = 16384, SEF_REQ_WAIT = 16385;
constexpr s32 SEF_PROGRESS_AFTER_POP = 10;

extern "C" {
extern s16 _initialize;
extern s16 _sefBattleMode;
extern sBattlePrm _battlePrm;
// The effect number whose battle file waits to be loaded; 0 none.
extern s32 _sefLoadEftQue;
// This frame's hit, hit signal and sound signal.
extern s16 _hitFlag, _hitSignal, _seSignal;
// The effect viewer's floor flag: 1 while it wants the effects' floor drawn.
extern s32 _sdrawFloor;
extern SefSavedEffect _savePrm[128];
extern const SefBossDeath _sefBossDeathPrm[SEF_BOSSES];
// Wait effects of unit ids 0-16.
extern const s16 steftTbl[17];
// The billboard matrix of the normal pass.
extern ZglMatrix _invView;

// Once, before any other call: effect memory, the image mappers, the
// schedulers and the common pack.
void sefInitEffect(void);
// Battle mode, at each battle's entry (destroyed again at its end); field
// mode when a scene starts and after a battle.
void sefInitEffectBattle(void);
void sefInitEffectCf(void);
void sefDestroyEffect(void);
void sefDestroyEffectCf(void);

// Starts a battle effect: (script slot << 8) | task slot, or below 0; the
// request's own number for 0 and below.
s32 sefCreateEffect(EffectRequest *request);
// A battle status effect on its own scheduler, or null.
EffectScheduler *sefCreateEffect2(EffectRequest *request);
// Starts a field effect at a position with a rotation (either may be
// null); its scheduler, or null. The second form in scheduler `index`, or
// a free one for -1.
void *sefCreateEffectCf(s32 eftNo, const ZglVector *position, const ZglVector *rotation);
void *sefCreateEffectCf2(s32 eftNo, const ZglVector *position, const ZglVector *rotation, s32 index);

// Loads a battle effect's file (the variant of the unit); the number
// itself for 0 and below.
s32 sefLoadEffect(s32 eftNo, s32 unitId);
// Loads a field effect file into a free field slot: by number, by name,
// or from `length` bytes at `source` (copied).
s32 sefLoadEffectCf(s32 ignored, s32 eftNo);
s32 sefLoadEffectCfName(void *ignored, const char *name);
s32 sefLoadMemoryEffectCf(const void *source, s32 eftNo, s32 length);
s32 sefLoadMemoryEffectCfName(const void *source, const char *name, s32 length);
void sefSetLoadQue(s32 eftNo);
s32 *sefGetLoadQue(void);
void sefExecLoadQue(void);
// Non-zero while a battle file is queued or effect reads are outstanding.
s32 sefCheckLoad(void);

// True when no busy effect of that number runs (0: of any number) and no
// in-battle movie plays.
s32 sefIsFinishEffect(s32 eftNo);
// True when no effect of that number runs, weapon variants included
// (always for 0 and below).
s32 sefIsFinishEffect2(s32 eftNo);
// The actor was hit, or passed a sound signal, this frame.
s32 sefIsHitActor(const void *actor);
s32 sefIsSeSignal(const void *actor);
// The current action hit: seen by this frame's step.
void sefHitEffect(void);
// Frees the effects of that number (-1: all); how many.
s32 sefKillEffect(s32 eftNo);
// Frees a scheduler the field way; null or a dead one is ignored.
void sefDeleteEffect2(void *scheduler);
void sefDeleteEffectCf(void *scheduler);
// Frees the wait effect of a unit that leaves the battle.
void sefDeleteEffectWait(s32 unitId);
// Asks a scheduler to restart its texture animations at its next step;
// null is ignored.
EffectScheduler *sefRewindEffectCf(EffectScheduler *scheduler);
// Destroys the particles of a scheduler's lines; it goes on running.
void sefClearEffectCf(EffectScheduler *scheduler);
void sefReleaseID(s32 id);

// The battle cast, as units load and leave.
void sefSetupPlayer(s32 characterId, s32 weapon1, s32 weapon2, s32 weapon3);
void sefSetupEnemy(s32 enemyId);
// Loads the pending effect files of the battle's cast.
void sefSetupEffect(void);
s32 sefIsEntryBoss(void);
// The variant of an effect for the acting unit.
s32 sefCnvEtEffectNo(s32 eftNo, s32 unitId);
// A wait request into the unit's wait effect (0: none).
void sefCnvWaitEffectNo(EffectRequest *request);

// The effects' step, once a frame in battle and in the field, and `count`
// steps at once.
void sefExecEffect(void);
void sefProgressEffect(s32 count);
// The field effects kept across a battle or a menu, and brought back.
void sefPushEffect(void);
void sefPopEffect(void);

EffectScheduler *sefGetScheduler(void);
EffectScheduler *sefGetNowScheduler(void);
EffectContext *sefGetBattleData(void);
// The damage point code of the current request.
s32 sefGetDmgNull(void);
void *sefGetLineAdr(s32 index);
void *sefGetParentLine(s32 line, s32 index);

// Draws the running 3D effects into the current frame packet.
void sefDrawEffect3D(void);
// The effects' normal pass, from inside the model flush.
void sefDrawEffect(void);
// The 2D layer (the mode's render callback).
void sefDrawEffect2D(void);
// The effect system's diagnostics: one formatted line on standard output.
void tracePrint(const char *format, ...) __attribute__((format(printf, 1, 2)));
}

// The kind offset of a character kind (0-9) in the reaction and death
// effect numbers; 0 for any other kind.
s32 sef_kind_offset(s32 kind);
