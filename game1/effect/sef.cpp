// The effect system's frame: set-up per mode, the calls that start, find
// and end effects, the battle's effect cast, the frame step, the draw
// entries (behind the field's gate) and the push and pop of field effects.
#include "game1/effect/sef.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/effect/effect_internal.h"
#include "game1/effect/effect_mem.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/image_mapper.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sdv.h"
#include "game1/effect/sdv_alter.h"
#include "game1/effect/sdv_filter.h"
#include "game1/effect/sef_draw.h"
#include "game1/effect/sef_line.h"
#include "game1/effect/sef_particle.h"
#include "game1/effect/sef_script.h"
#include "game1/effect/battle_view.h"
#include "game1/engine/camera.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/effect/effect_gate.h"
#include "platform/console/types.h"

namespace {

// Starts, steps, draws and ends the effects held in the _scheduler pool. sefInitEffect has to come
// first, as the draw entries do nothing until it has set _initialize, and one of the two mode
// set-ups follows. Battle effects pass through _battleData to scCreateScript, while field and
// status effects get a scheduler directly from create_from_script. sefExecEffect is the step, and
// the hit and sound signals raised before it last until its end. sefPushEffect and sefPopEffect
// carry the pool's contents across by scheduler index.
constexpr s32 RENDER_2D_BATTLE = 2, RENDER_2D_FIELD = 5;
constexpr s32 TRACE_CHARS = 259;
constexpr s32 NO_CHARACTER = 189;  // a party id that carries no effects
constexpr s32 DEATH_FIRST = 2603;  // + kind offset + 3 x variant
constexpr u16 DEATH_VARIANT_1 = 0x2000, DEATH_VARIANT_2 = 0x1000;
constexpr s32 STEAL_EFFECT = 55;
constexpr u32 CF_FLAGS = SEF_F_FOLLOW | SEF_F_CLIP | SEF_F_NO_ATTACH;
constexpr u32 STATUS_FLAGS = SEF_F_NOT_BUSY | SEF_F_BACKGROUND;
constexpr u32 DMG_NULL_PARTY = 528, DMG_NULL_OTHER = 527;
constexpr u32 EFFECT_TABLE_HEAD = 2;  // the bytes the table must have to be looked at

// The kind offsets of the reaction and death effects, by character kind.
const s16 KIND_OFFSET[10] = {0, 0, 0, 0, 1, 0, 2, 0, 2, 0};

// "キャラが追加できません" (no more party members can be added).
const char PARTY_FULL[] =
    "\xa5\xad\xa5\xe3\xa5\xe9\xa4\xac\xc4\xc9\xb2\xc3\xa4\xc7\xa4\xad\xa4\xde\xa4\xbb\xa4\xf3";
// "敵キャラが追加できません : %d" (no more enemies can be added).
const char ENEMIES_FULL[] =
    "\xc5\xa8\xa5\xad\xa5\xe3\xa5\xe9\xa4\xac\xc4\xc9\xb2\xc3\xa4\xc7\xa4\xad\xa4\xde\xa4\xbb\xa4\xf3 : %d";
// "指定ＩＤのキャラ(%d)は存在しません!!" (no character of that id).
const char NO_SUCH_ID[] =
    "\xbb\xd8\xc4\xea\xa3\xc9\xa3\xc4\xa4\xce\xa5\xad\xa5\xe3\xa5\xe9(%d)\xa4\xcf\xc2\xb8\xba\xdf\xa4\xb7\xa4\xde"
    "\xa4\xbb\xa4\xf3!!";

// Both ends are included.
bool within(s32 v, s32 lo, s32 hi) { return v >= lo && v <= hi; }

void draw_2d(ZglPacket *) { sefDrawEffect2D(); }

// The three draw entries ask this, so a suppressed field effect is still stepped but not drawn.
bool drawing(void) { return _initialize && !field_effects_suppressed(); }

// Effects are ended before the scripts and memory go, because schedulers are created with pointers
// into that script data. `all` changes only how much reloader memory is freed.
void destroy(s32 all) {
  sefSetLoadQue(0);
  sefKillEffect(-1);
  sdvInitAmbient();
  scDestroyScriptAll();
  sresFreeReloaderMemory(all);
  memset(&_battlePrm, 0, sizeof _battlePrm);
  memset(&_battleData, 0, sizeof _battleData);
  memset(&_battleActor, 0, sizeof _battleActor);
  sdvDestroyAlters();
}

// A scheduler for the field form of an effect's script data, or -1.
s32 create_from_script(const EffectRequest *request, const ZglVector *position, s32 index) {
  // A script that is not loaded and a table offset outside its file both end as a null table, so
  // -1 covers either case.
  u16 offset = 0;
  const u16 *script = scAnalyzeScriptCf(request->eftNo, &offset);
  const void *table = script ? sef_file_at(script, offset, EFFECT_TABLE_HEAD) : nullptr;
  if (!table) return -1;
  return sefCreateScheduler2(table, request, position, script, 0, index);
}

// 0 means the boss has no entry, and the caller then falls back to the numbers used for ordinary
// units.
s32 boss_death(s32 boss) {
  for (const SefBossDeath &d : _sefBossDeathPrm)
    if (d.boss == boss) return d.eftNo;
  return 0;
}

// With both bits set, 0x2000 wins and the variant is 1.
s32 death_variant(s16 unitFlags) {
  if (unitFlags & DEATH_VARIANT_1) return 1;
  if (unitFlags & DEATH_VARIANT_2) return 2;
  return 0;
}

// The table pointer is the sole mark of a scheduler in use; its other fields may be left over from
// an earlier effect.
bool is_live(const EffectScheduler &s) { return s.table != nullptr; }

}  // namespace

extern "C" {

s16 _initialize;
s16 _sefBattleMode;
sBattlePrm _battlePrm;
s32 _sefLoadEftQue;
s16 _hitFlag, _hitSignal, _seSignal;
s32 _sdrawFloor;
SefSavedEffect _savePrm[128];
ZglMatrix _invView;

// Up to 183 the number is 2683 + 3 * (boss - 151). The last three break the pattern and share the
// effects of bosses 153, 154 and 170.
const SefBossDeath _sefBossDeathPrm[SEF_BOSSES] = {
    {151, 2683}, {152, 2686}, {153, 2689}, {154, 2692}, {155, 2695}, {156, 2698},
    {157, 2701}, {158, 2704}, {159, 2707}, {160, 2710}, {161, 2713}, {162, 2716},
    {163, 2719}, {164, 2722}, {165, 2725}, {166, 2728}, {167, 2731}, {168, 2734},
    {169, 2737}, {170, 2740}, {171, 2743}, {172, 2746}, {173, 2749}, {174, 2752},
    {175, 2755}, {176, 2758}, {177, 2761}, {178, 2764}, {179, 2767}, {180, 2770},
    {181, 2773}, {182, 2776}, {183, 2779}, {184, 2689}, {185, 2692}, {186, 2740},
};

// An entry of 0 means no wait effect; only ids 1 to 7 have one.
const s16 steftTbl[17] = {0, 2510, 2506, 2502, 2526, 2518, 2514, 2522, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The effect memory is set up before the parts that load into it, and _initialize is set last so
// that nothing is drawn from a half-built system.
void sefInitEffect(void) {
  smInitilize(_eftBuffer, EFT_BUFFER_BYTES);
  sresInitMemoryRes();
  srsInitCdRead();
  sef_particles_init();
  sef_lines_init();
  svInitImageMapper();
  sefInitScheduler();
  scInitScript();
  memset(&_battlePrm, 0, sizeof _battlePrm);
  memset(&_battleData, 0, sizeof _battleData);
  sdvInitSpecialWork();
  sdvInitAmbient();
  sresLoadCommonMemory();
  sefSetLoadQue(0);
  _initialize = 1;
}

void sefInitEffectBattle(void) {
  _sefBattleMode = 1;
  sdvInitAlters();
  sefDestroyEffect();
  // The two modes share one 2D draw through different callbacks. Clearing the other mode's entry
  // keeps the layer from being drawn in both places.
  sRender.callback[RENDER_2D_BATTLE] = draw_2d;
  sRender.callback[RENDER_2D_FIELD] = nullptr;
  sSrsMemRes &m = _srsMemRes;
  // A block that outlived the clean-up above is used again. A new one is marked -1 because no
  // effect has been loaded into it.
  if (!m.memory[SRS_SLOT_BATTLE]) {
    m.loaded[SRS_SLOT_BATTLE] = -1;
    m.memory[SRS_SLOT_BATTLE] = smAlloc(SRS_BATTLE_BYTES);
  }
}

void sefInitEffectCf(void) {
  _sefBattleMode = 0;
  // The clean-up has to come before the field pack is loaded, as it frees reloader memory.
  sefDestroyEffectCf();
  sresLoadCfMemory();
  sRender.callback[RENDER_2D_BATTLE] = nullptr;
  sRender.callback[RENDER_2D_FIELD] = draw_2d;
}

void sefDestroyEffect(void) { destroy(1); }
void sefDestroyEffectCf(void) { destroy(0); }

// The request is copied into _battleData, and the death numbers are worked out on that copy.
// scCreateScript gets the copy too, so the caller's request may go away afterwards.
s32 sefCreateEffect(EffectRequest *request) {
  if (!request || request->eftNo <= 0) return request ? request->eftNo : 0;
  // The low byte of `reaction` is what makes hit rows wait for a hit instead of being passed over.
  // It is written into the caller's request, so the copy below has it too.
  if (request->eftNo == STEAL_EFFECT) request->reaction = 1;
  EffectContext &c = _battleData;
  c.request = *request;
  c.position = {0.0f, 0.0f, 0.0f, 1.0f};
  EffectRequest &r = c.request;
  if (r.eftNo == SEF_REQ_DEATH) {
    const s32 boss = within(r.actorId, 151, 186) ? boss_death(r.actorId) : 0;
    if (boss) {
      r.eftNo = (s16)boss;
    } else {
      const s32 v = within(r.actorId, 151, 186) ? 0 : death_variant(r.unitFlags);
      // Kind 4 has offset 1, so with variant 2 the number is 2603 + 1 + 6 = 2610. The dying unit
      // then becomes its own target, whereas a boss effect keeps the target of the request.
      r.eftNo = (s16)(DEATH_FIRST + sef_kind_offset(r.actorKind) + 3 * v);
      r.target = r.actor;
      r.targetId = r.actorId;
      r.targetKind = r.actorKind;
    }
  }
  return scCreateScript(&r);
}

// Works on a copy, so a wait request stays a wait request for the caller. A unit without a wait
// effect gets number 0 and so a null result.
EffectScheduler *sefCreateEffect2(EffectRequest *request) {
  if (!request) return nullptr;
  EffectRequest r = *request;
  if (r.eftNo == SEF_REQ_WAIT) sefCnvWaitEffectNo(&r);
  if (r.eftNo <= 0) return nullptr;
  const s32 i = create_from_script(&r, nullptr, -1);
  if (i < 0) return nullptr;
  EffectScheduler &s = _scheduler[i];
  // sefIsFinishEffect passes over schedulers with these flags, so a lasting status effect does not
  // hold up code that waits for effects to finish.
  s.flags |= STATUS_FLAGS;
  // These numbers are tied to the target instead of the acting unit: the actor is replaced,
  // following is switched on and SEF_F_NO_ATTACH is removed.
  if (within(r.eftNo, 2630, 2636)) {
    s.actor = r.target;
    s.flags = (s.flags & ~(SEF_F_FOLLOW | SEF_F_NO_ATTACH)) | STATUS_FLAGS | SEF_F_FOLLOW;
  }
  return &s;
}

void *sefCreateEffectCf(s32 eftNo, const ZglVector *position, const ZglVector *rotation) {
  return sefCreateEffectCf2(eftNo, position, rotation, -1);
}

void *sefCreateEffectCf2(s32 eftNo, const ZglVector *position, const ZglVector *rotation, s32 index) {
  if (eftNo <= 0) return nullptr;
  EffectRequest r;
  // All other request fields are zero: a field effect has no acting unit or target until its
  // caller sets them on the scheduler.
  memset(&r, 0, sizeof r);
  r.eftNo = (s16)eftNo;
  const s32 i = create_from_script(&r, position, index);
  if (i < 0) return nullptr;
  EffectScheduler &s = _scheduler[i];
  // Without a rotation the scheduler keeps the one it was created with.
  if (rotation) s.rotation = *rotation;
  s.flags |= CF_FLAGS;
  return &s;
}

s32 sefLoadEffect(s32 eftNo, s32 unitId) {
  if (eftNo <= 0) return eftNo;
  // The number is turned into the unit's variant first, so the file loaded is the one that
  // sefIsFinishEffect2 later looks for.
  return svFileLoadScript(0, sefCnvEtEffectNo(eftNo, unitId));
}

s32 sefLoadEffectCf(s32 ignored, s32 eftNo) { return srsFileLoadCf(ignored, eftNo); }

s32 sefLoadEffectCfName(void *, const char *name) {
  // A null name and a name without a number both give 0, and no load is tried.
  const s32 n = name ? srsEffectNameToID(name) : 0;
  return n ? srsFileLoadCf(0, n) : 0;
}

s32 sefLoadMemoryEffectCf(const void *source, s32 eftNo, s32 length) { return srsMemoryLoadCf(source, eftNo, length); }

s32 sefLoadMemoryEffectCfName(const void *source, const char *name, s32 length) {
  const s32 n = name ? srsEffectNameToID(name) : 0;
  return n ? srsMemoryLoadCf(source, n, length) : 0;
}

void sefSetLoadQue(s32 eftNo) { _sefLoadEftQue = eftNo; }
s32 *sefGetLoadQue(void) { return &_sefLoadEftQue; }

void sefExecLoadQue(void) {
  if (_sefLoadEftQue > 0) svFileLoadScript(0, _sefLoadEftQue);
}

s32 sefCheckLoad(void) { return _sefLoadEftQue != 0 || srsLeaveCdRead() != 0; }

// Effects flagged as not busy are ignored even when their number is asked for; sefIsFinishEffect2
// does count them.
s32 sefIsFinishEffect(s32 eftNo) {
  if (bview_movie_is_playing()) return 0;
  for (const EffectScheduler &s : _scheduler)
    if (is_live(s) && !(s.flags & SEF_F_NOT_BUSY) && (eftNo == 0 || s.request.eftNo == eftNo)) return 0;
  return 1;
}

s32 sefIsFinishEffect2(s32 eftNo) {
  if (eftNo <= 0) return 1;
  // The number is converted anew for each scheduler, as the variant depends on who acts: asked for
  // 2024, a scheduler whose actor is unit 2 matches on 2027.
  for (const EffectScheduler &s : _scheduler)
    if (is_live(s) && s.request.eftNo == sefCnvEtEffectNo(eftNo, s.request.actorId)) return 0;
  return 1;
}

s32 sefIsHitActor(const void *actor) {
  const EffectBattleActor *e = sef_battle_actor(actor);
  return e && e->hits > 0;
}

s32 sefIsSeSignal(const void *actor) {
  const EffectBattleActor *e = sef_battle_actor(actor);
  return e && e->signals > 0;
}

// The flag lasts only until the end of the next sefExecEffect, so it has to be raised before that
// step.
void sefHitEffect(void) { _hitFlag = 1; }

// Freeing goes by number and not by unit, so every running copy of the effect ends.
s32 sefKillEffect(s32 eftNo) {
  s32 n = 0;
  for (s32 i = 0; i < SEF_SCHEDULERS; ++i) {
    const EffectScheduler &s = _scheduler[i];
    if (!is_live(s) || (eftNo != -1 && s.request.eftNo != eftNo)) continue;
    sefFreeScheduler(i);
    ++n;
  }
  return n;
}

void sefDeleteEffect2(void *scheduler) { sefFreeSchedulerCf(sef_scheduler_at((uintptr_t)scheduler)); }
void sefDeleteEffectCf(void *scheduler) { sefFreeSchedulerCf(sef_scheduler_at((uintptr_t)scheduler)); }

void sefDeleteEffectWait(s32 unitId) {
  EffectRequest r;
  memset(&r, 0, sizeof r);
  r.eftNo = (s16)SEF_REQ_WAIT;
  r.actorId = (s16)unitId;
  // Uses the same conversion as the start of the effect, so both arrive at the same number. The
  // test for 0 covers units that have no wait effect.
  sefCnvWaitEffectNo(&r);
  if (r.eftNo > 0) sefKillEffect(r.eftNo);
}

// The argument is returned as given, even when it is not a scheduler and no flag was set.
EffectScheduler *sefRewindEffectCf(EffectScheduler *scheduler) {
  if (EffectScheduler *s = sef_scheduler_at((uintptr_t)scheduler)) s->flags |= SEF_F_REWIND;
  return scheduler;
}

void sefClearEffectCf(EffectScheduler *scheduler) {
  const EffectScheduler *s = sef_scheduler_at((uintptr_t)scheduler);
  if (!s || !is_live(*s)) return;
  for (const EffectLine &l : s->lines)
    for (u8 emitter : l.instances)
      if (emitter != 0xFF) sefDestroyLocalData(emitter);
}

// An id of 0 would match an empty place, so it is refused in both loops and ends in the message.
void sefReleaseID(s32 id) {
  sBattlePrm &p = _battlePrm;
  for (s32 i = 0; i < 3; ++i) {
    if (p.party[i] != id || id == 0) continue;
    // A party member's memory is freed at once. The enemy branch below frees none and leaves
    // lastEnemy set, so the same enemy can come back without a load.
    sresFreeReloaderMemoryNo(i);
    p.party[i] = 0;
    memset(p.weapon[i], 0, sizeof p.weapon[i]);
    p.partyPending[i] = 0;
    return;
  }
  for (s32 i = 0; i < 3; ++i) {
    if (p.enemy[i] != id || id == 0) continue;
    p.enemy[i] = 0;
    p.enemyPending[i] = 0;
    return;
  }
  tracePrint(NO_SUCH_ID, id);
}

void sefSetupPlayer(s32 characterId, s32 weapon1, s32 weapon2, s32 weapon3) {
  sBattlePrm &p = _battlePrm;
  // This id takes up no place among the three, and a character already present is ignored, so
  // setting one up twice does no harm.
  if (characterId == NO_CHARACTER) return;
  for (s16 id : p.party)
    if (id == characterId) return;
  for (s32 i = 0; i < 3; ++i) {
    if (p.party[i]) continue;
    p.party[i] = (s16)characterId;
    p.weapon[i][0] = (s16)weapon1;
    p.weapon[i][1] = (s16)weapon2;
    p.weapon[i][2] = (s16)weapon3;
    // The pending mark has to be set before sefSetupEffect, which loads what is marked.
    p.partyPending[i] = 1;
    sefSetupEffect();
    return;
  }
  tracePrint("%s", PARTY_FULL);
}

void sefSetupEnemy(s32 enemyId) {
  sBattlePrm &p = _battlePrm;
  if (enemyId <= 0) return;
  // lastEnemy outlives a release: after enemy 40 has left, setting up 40 again only fills its
  // place, and its files are still in memory.
  for (s32 i = 0; i < 3; ++i)
    if (p.enemy[i] == enemyId || p.lastEnemy[i] == enemyId) {
      p.enemy[i] = (s16)enemyId;
      return;
    }
  // Places are tried in order, so an empty place that still holds another enemy's files may be
  // taken before one that holds none.
  for (s32 i = 0; i < 3; ++i) {
    if (p.enemy[i]) continue;
    // Memory numbers 0 to 2 belong to the party and 3 to 5 to the enemies, so enemy place 1 is
    // number 4. The old enemy's memory has to go before the new files are loaded.
    if (p.lastEnemy[i]) sresFreeReloaderMemoryNo(3 + i);
    // Releasing the boss does not clear this; it lasts until the whole cast is wiped.
    if (within(enemyId, 151, 186)) p.boss = 1;
    p.enemy[i] = p.lastEnemy[i] = (s16)enemyId;
    p.enemyPending[i] = 1;
    sefSetupEffect();
    return;
  }
  tracePrint(ENEMIES_FULL, enemyId);
}

void sefSetupEffect(void) { sresLoadBattleData(&_battlePrm); }

s32 sefIsEntryBoss(void) { return _battlePrm.boss; }

// The conversion works both ways: 2024 becomes 2027 for unit 2, and 2027 becomes 2024 for any
// other. Unit 1 has the pairs 2038 and 2040, 2039 and 2041. Converting a second time for the same
// unit changes nothing.
s32 sefCnvEtEffectNo(s32 eftNo, s32 unitId) {
  if (within(eftNo, 2024, 2026) && unitId == 2) return eftNo + 3;
  if (within(eftNo, 2027, 2029) && unitId != 2) return eftNo - 3;
  if (within(eftNo, 2038, 2039) && unitId == 1) return eftNo + 2;
  if (within(eftNo, 2040, 2041) && unitId != 1) return eftNo - 2;
  return eftNo;
}

// The number is always overwritten, with 0 for ids outside both ranges, so callers must test it
// afterwards.
void sefCnvWaitEffectNo(EffectRequest *request) {
  const s32 id = request->actorId;
  if (within(id, 1, 16))
    request->eftNo = steftTbl[id];
  else if (within(id, 151, 186))
    request->eftNo = (s16)srsGetBossWaitEftNo(id);
  else
    request->eftNo = 0;
}

void sefExecEffect(void) {
  scExecEffect();
  sdvExecAlters();
  // Cleared after both steps, so every effect of this frame sees the same hit. Clearing them first
  // would lose a hit raised since the last step.
  _hitFlag = _hitSignal = _seSignal = 0;
}

// Only the first of the steps sees a hit raised beforehand. A count of 0 or less does nothing.
void sefProgressEffect(s32 count) {
  for (s32 i = 0; i < count; ++i) sefExecEffect();
}

// Each effect is kept under its scheduler's index, and the entries of free schedulers stay zero.
// SEF_SCHEDULERS must not exceed the 128 entries of _savePrm.
void sefPushEffect(void) {
  memset(_savePrm, 0, sizeof _savePrm);
  for (s32 i = 0; i < SEF_SCHEDULERS; ++i) {
    const EffectScheduler &s = _scheduler[i];
    if (!is_live(s)) continue;
    SefSavedEffect &e = _savePrm[i];
    e.position = s.position;
    e.rotation = s.rotation;
    e.scale = s.scale;
    e.owner = s.owner;
    e.actor = s.actor;
    e.target = s.target;
    e.casterObject = s.casterObject;
    e.targetObject = s.targetObject;
    e.flags = s.flags;
    e.eftNo = s.request.eftNo;
    e.visible = s.visible;
  }
}

// Effects are started anew from their numbers, not resumed where they were. They return to the
// same scheduler index, so a pointer to that scheduler held elsewhere refers to the same effect
// again.
void sefPopEffect(void) {
  sefKillEffect(-1);
  for (s32 i = 0; i < SEF_SCHEDULERS; ++i) {
    const SefSavedEffect &e = _savePrm[i];
    // An entry without an owner is either empty or an effect that nobody claimed, and neither is
    // brought back.
    if (!e.owner) continue;
    EffectScheduler *s = (EffectScheduler *)sefCreateEffectCf2(e.eftNo, &e.position, &e.rotation, i);
    // A failed start, for instance when its script is not loaded, drops that one effect and the
    // rest still return.
    if (!s) continue;
    s->scale = e.scale;
    s->owner = e.owner;
    s->actor = e.actor;
    s->target = e.target;
    s->casterObject = e.casterObject;
    s->targetObject = e.targetObject;
    // Replaces the flags the creation call has just set, so changes made before the push survive.
    s->flags = e.flags;
    s->visible = e.visible;
  }
  // Emptied so that a second pop brings nothing back. The steps that follow run the restarted
  // effects past their first frames.
  memset(_savePrm, 0, sizeof _savePrm);
  sefProgressEffect(SEF_PROGRESS_AFTER_POP);
}

EffectScheduler *sefGetScheduler(void) { return _scheduler; }
EffectScheduler *sefGetNowScheduler(void) { return _nowScheduler; }
EffectContext *sefGetBattleData(void) { return &_battleData; }
// Kinds below 2 give 528 and all others 527.
s32 sefGetDmgNull(void) { return _battleData.request.actorKind < 2 ? DMG_NULL_PARTY : DMG_NULL_OTHER; }
void *sefGetLineAdr(s32 index) { return index < 0 ? nullptr : sef_emitter_at(index); }
void *sefGetParentLine(s32 line, s32 index) { return line < 0 || index < 0 ? nullptr : sef_emitter_particle(line, index); }

void sefDrawEffect3D(void) {
  if (drawing()) svDrawScheduler3D();
}

// Builds _invView from the camera's three angles before the schedulers are drawn, as it is the
// matrix that turns billboards to the viewer. Without a camera it stays the identity.
void sefDrawEffect(void) {
  if (!drawing()) return;
  zglMatrixStackUnit();
  if (const sCamera *c = zglStudioGetActiveCamera()) {
    zglMatrixStackRotY(c->angles.y);
    zglMatrixStackRotX(c->angles.x);
    zglMatrixStackRotZ(c->angles.z);
  }
  zglMatrixStackSave(&_invView);
  // The last row is reset so that the matrix only rotates: a translation left there would shift
  // the billboards.
  for (s32 k = 0; k < 3; ++k) _invView.m[3][k] = 0.0f;
  _invView.m[3][3] = 1.0f;
  svDrawScheduler();
}

void sefDrawEffect2D(void) {
  if (drawing()) svDrawScheduler2D();
}

// Text past 259 characters is cut off. The flush brings the line out at once, even if the program
// stops soon after.
void tracePrint(const char *format, ...) {
  char line[TRACE_CHARS + 1];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  printf("%s\n", line);
  fflush(stdout);
}

}  // extern "C"

// The range test comes before the lookup, so an unknown kind is treated like kind 0. Kind 4 gives
// 1, and kinds 6 and 8 give 2.
s32 sef_kind_offset(s32 kind) { return kind >= 0 && kind < 10 ? KIND_OFFSET[kind] : 0; }
