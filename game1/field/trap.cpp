/*
 * Sets up trap and breakable map units and runs them until they are gone. InitMapTrap fills in
 * shape, size, sound and effect by unit id and installs MAP_updateUnitTrap, which waits for
 * uwa.signal. Signal 1, which a shot sets, starts the unit's own effect and, for a unit not marked
 * harmless, damage to enemies in range; signal 2 only breaks it. In both cases the unit is hidden
 * and the field script may be told, and a few updates later the slot is freed by setting id to -1
 * and update to null.
 */
#include "game1/field/trap.h"

#include <cstdio>

#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/engine/sound.h"
#include "game1/field/drill.h"
#include "game1/field/enepc.h"
#include "game1/field/field_script.h"
#include "game1/field/shoot.h"
#include "game1/field/uwamono.h"
#include "game1/field/vibration.h"
#include "game1/world/game_loop_state.h"

namespace {

constexpr s32 kChargedFirst = 0x7001, kChargedLast = 0x7004;
constexpr s32 kHiddenTrap = 0x7000, kNoShapeTrap = 0x7012;
constexpr s32 kDefaultEffect = 601;
constexpr s16 kGoneAfter = 4;

constexpr TrapKind row(u8 shape, f32 w, f32 h, f32 d, u32 flag, s32 effect) {
  TrapKind k{};
  k.shape = shape;
  k.half_size[0] = w;
  k.half_size[1] = h;
  k.half_size[2] = d;
  k.effect_flag = flag;
  k.effect = effect;
  return k;
}

// What each charged effect does to an enemy in range, and its sound.
struct TrapEffect {
  u32 flag;
  const char *line;
  u32 actor_flag;
  s32 sound;
};
const TrapEffect kEffects[] = {
    {UNIT_F_TRAP_ELECTRIC, "act[%d] Electric\n", ENE_F_HIT_ELECTRIC, 0x10004},
    {UNIT_F_TRAP_EXPLOSION, "act[%d] Explosion\n", ENE_F_HIT_EXPLOSION, 0x10005},
    {UNIT_F_TRAP_FALL, "act[%d] Fall\n", 0x4000000, 0x10003},
    {UNIT_F_TRAP_SLOT, "act[%d] Slot\n", 0, 0x10003},
    {UNIT_F_TRAP_SEAL, "act[%d] Seal\n", ENE_F_HIT_SEAL, 0x1000A},
};

// The first matching row wins, so a unit with several effect flags acts by table order. Null means
// none of these flags is set.
const TrapEffect *effect_of(const sMapUnit *u) {
  for (const TrapEffect &e : kEffects)
    if (u->flags & e.flag) return &e;
  return nullptr;
}

void free_trap(sMapUnit *u) {
  if (printflg) printf("unit trap delete id=0x%x serial=%d\n", (u32)u->id, u->index);
  u->uwa.shape = UWA_SHAPE_NONE;
  u->id = -1;
  u->update = nullptr;
  EXM_ClearWindStruct();
}

// Used for the unit without a shape: it goes at once, with no break sound, effect or script call.
void free_quietly(sMapUnit *u) {
  ClearUwamonoEffect(u);
  u->id = -1;
  u->update = nullptr;
}

void effect_at(const sMapUnit *u, s32 effect) {
  const ZglVector rot = {u->rotation[0], u->rotation[1], u->rotation[2], 0};
  sefCreateEffectCf(effect, &u->position, &rot);
}

// A callback_arg of -1 means no script call, and battleRequest is then left alone as well. The
// request is cleared before the call, so one made during the call is not wiped.
void broken(sMapUnit *u, bool clear_battle) {
  u->flags |= UNIT_F_GONE | UNIT_F_HIDDEN;
  ClearUwamonoEffect(u);
  SetUwaWind(u);
  if (u->uwa.callback_arg == -1) return;
  if (clear_battle) GameLoopState.battleRequest = 0;
  field_call_method_i("broken", u->uwa.callback_arg);
}

void show_first_effect(sMapUnit *u, bool on) {
  if (u->effects[0]) ((EffectScheduler *)u->effects[0])->visible = on ? 1 : 0;
}

}  // namespace

extern "C" {

const TrapKind TrapKind_t[4] = {
    row(UWA_SHAPE_BOX, 0.25f, 1.0f, 0.25f, UNIT_F_TRAP_ELECTRIC, 730),
    row(UWA_SHAPE_CIRCLE, 0.25f, 1.0f, 0.25f, UNIT_F_TRAP_EXPLOSION, 731),
    row(UWA_SHAPE_BOX, 0.25f, 1.0f, 0.25f, UNIT_F_TRAP_SEAL, 732),
    row(UWA_SHAPE_BOX, 0.5f, 0.8f, 0.5f, UNIT_F_TRAP_SLOT, 733),
};

// Parameters at -1 count as not given and take defaults from the unit's id or kind. The order
// matters: the default size comes first, an explicit size replaces it, and margins are added to
// the result.
void InitMapTrap(sMapUnit *unit) {
  UwaParam &p = unit->uwa;
  ZglVector &h = unit->half_size;
  unit->update = MAP_updateUnitTrap;
  if (unit->id >= kChargedFirst && unit->id <= kChargedLast) {
    // The id's distance from 0x7001 indexes the kind, model and texture tables alike: 0x7003 gives
    // row 2, the seal trap.
    const int k = unit->id - kChargedFirst;
    const TrapKind &r = TrapKind_t[k];
    unit->model = uwares_tbl[k];
    unit->textures = ztxres_tbl[k];
    if (unit->model) MDL_create(&unit->model_record, unit->model);
    if (p.shape == -1) p.shape = (s8)r.shape;
    unit->flags |= r.effect_flag;
    h = {r.half_size[0], r.half_size[1], r.half_size[2], r.half_size[3]};
    p.range = 3.0f;
    if (p.break_sound == -1) p.break_sound = 0;
    if (p.effect == -1) p.effect = r.effect;
  } else if (unit->id >= CONTAINER_FIRST && unit->id <= CONTAINER_LAST) {
    SetContainerParam(unit);
  } else {
    // Crates and barrels: harmless, with the breakable row's shape.
    unit->flags |= UNIT_F_HARMLESS;
    h = {0.5f, 1.0f, 0.5f, h.w};
    p.range = 3.0f;
    if (p.kind >= 0 && p.kind < KOWARE_KINDS) {
      const KowareKind &k = KowareKind_t[p.kind];
      p.shape = p.shape == -1 ? (s8)k.shape : (s8)UWA_SHAPE_BOX;
      // A kind without a positive first size keeps the 0.5, 1, 0.5 set above.
      if (k.half_size[0] > 0.0f) h = {k.half_size[0], k.half_size[1], k.half_size[2], k.half_size[3]};
      if (p.effect == -1) p.effect = k.effect;
      if (p.break_sound == -1) p.break_sound = (s8)k.break_sound;
    } else {
      if (p.kind >= 0) printf("Illegal Koware Kind = %d\n", p.kind);
      if (p.shape == -1) p.shape = UWA_SHAPE_BOX;
    }
    // Here an effect of 0 also takes the default, while a charged trap keeps a 0 it was given.
    if (p.effect == -1 || p.effect == 0) p.effect = kDefaultEffect;
  }
  if (p.size[0] > 0.0f) {
    // x and z are halved but y is not: a size of 1, 2, 1 gives 0.5, 2, 0.5, so the y of half_size
    // is the full height. The margins below follow the same rule.
    h = {p.size[0] / 2, p.size[1], p.size[2] / 2, h.w};
    if (printflg) printf("SetTrapSize\nx=%f y=%f z=%f\n", h.x, h.y, h.z);
  }
  h.x += p.margin[0] / 2;
  h.y += p.margin[1];
  h.z += p.margin[2] / 2;
  if (p.aimable == -1) p.aimable = 1;
  // These two ids are hidden and cannot be aimed at, whatever their parameters say, because this
  // runs after the aimable default.
  if (unit->id == kHiddenTrap || unit->id == kNoShapeTrap) {
    unit->flags |= UNIT_F_HIDDEN;
    p.aimable = 0;
    if (unit->id == kNoShapeTrap) p.shape = UWA_SHAPE_NONE;
  }
  CreateUwamonoCommon(unit);
  map_unit_matrix(unit, &unit->world, false);
  // The collision matrix is the unit's own world matrix, so the pointer holds only while the unit
  // stays at this address.
  unit->collision = &unit->world;
  SetHideObject(unit);
  if (printflg)
    printf("Create Trap pos=x=%f, y=%f, z=%f, rotY=%f\n", unit->position.x, unit->position.y, unit->position.z,
           unit->rotation[1] * 57.29578f);
}

// State 0 waits for a signal, state 1 is a plain break and state 3 a unit set off. The cursor is
// drawn before the signal is handled, and the states after 0 do not look at the signal again.
void MAP_updateUnitTrap(sMapUnit *unit) {
  UwaParam &p = unit->uwa;
  if (p.aimable > 0) DrawActiveCursol(unit);
  UwamonoCommonFunc(unit);
  const bool harmless = unit->flags & UNIT_F_HARMLESS;
  switch (unit->state) {
    case 0:
      if (!harmless && (unit->flags & UNIT_F_TRAP_EFFECTS)) show_first_effect(unit, p.aimable > 0);
      if (p.signal == 1) {
        if (unit->id == kNoShapeTrap) {
          free_quietly(unit);
          return;
        }
        unit->state = 3;
        // A harmless unit gets no trap effect here, so it plays its own break sound and shakes the
        // pad for 30 instead of 90.
        const TrapEffect *e = harmless ? nullptr : effect_of(unit);
        if (e)
          zglSoundEffectNormalID(e->sound, unit->index + 1);
        else
          UwamonoBrokenSe(unit);
        Vibration_Set_Strong(255, 32, harmless ? 30 : 90);
        effect_at(unit, p.effect);
        broken(unit, false);
      } else if (p.signal == 2) {
        if (unit->id == kNoShapeTrap) {
          free_quietly(unit);
          return;
        }
        unit->state = 1;
        UwamonoBrokenSe(unit);
        effect_at(unit, kDefaultEffect);
        broken(unit, true);
        Vibration_Set_Strong(255, 32, 30);
      }
      break;
    case 1:
      // From a counter of 0, the slot is freed on the fifth update in this state.
      if (++unit->counter > kGoneAfter) free_trap(unit);
      break;
    case 3:
      unit->counter++;
      if (unit->counter > kGoneAfter) {
        p.shape = UWA_SHAPE_NONE;
        EXM_ClearWindStruct();
      }
      // With linger 10 and the counter starting at 0, enemies are hit on counts 1 to 9, nothing
      // happens at 10, and the slot is freed at 11. The shape goes at count 5, while the damage
      // still runs.
      if (unit->counter < p.linger) GivesEnemyDamage(unit);
      if (unit->counter > p.linger) free_trap(unit);
      break;
    default: break;
  }
}

// Runs on each lingering update, so an enemy that walks into range late is still hit. One that
// already has ENE_F_HIT is skipped, which prevents a second hit while that flag stays set.
void GivesEnemyDamage(sMapUnit *unit) {
  if (unit->flags & UNIT_F_HARMLESS) return;
  const TrapEffect *e = effect_of(unit);
  for (int i = 0; i < ACT_COUNT; i++) {
    sActor &a = actor[i];
    if (!(a.flags & ENE_F_ACTIVE) || (a.flags & (ENE_F_HIT | ACT_F_HIDDEN))) continue;
    if (i < ENEPC_COUNT) enepc[i].damage_source = unit->position;
    // An enemy exactly at the range is not hit. Written as a negated less-than, the test also
    // skips a distance that is not a number.
    if (!(zglPointLength(&a.position, &unit->position) < unit->uwa.range)) continue;
    // Without a matching effect row the enemy gets only the general hit flag; the slot trap's row
    // adds no flag either.
    a.flags |= ENE_F_HIT | (e ? e->actor_flag : 0);
    if (printflg && e) printf(e->line, i);
  }
}

}  // extern "C"
