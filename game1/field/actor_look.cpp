/*
 * Decides where a character's head looks, which other character is nearest in view, and the light
 * direction for its shadow. A look-at is split in two: mode and target sit in the actor's field
 * area, the point and the look_at pointer in its enepc record, where null means no look-at.
 * Actor_LookAt_Set stores a point, and Actor_LookAt rewrites it from the target actor while the
 * mode is a following one. Both searches walk a slot mask.
 */
#include "game1/field/actor_look.h"

#include <cmath>

#include "game1/actors/actor.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"
#include "game1/field/geometry.h"

namespace {
constexpr f32 VIEW_DEGREES = 180.0f;
constexpr f32 VIEW_RANGE = 5.0f;
constexpr f32 NEAREST_LIMIT = 8.0f;
constexpr f32 LIGHT_RANGE = 5000.0f;
constexpr u8 KIND_FACE = 1;
constexpr s32 NO_SIGHT_TEST = -1;

// Only slots 0-15 have a record to hold a request.
sEnepc *record(const sActor *a) { return a && a->slot < ENEPC_COUNT ? &enepc[a->slot] : nullptr; }

// The s16 cast also shuts out ids with bit 15 set: 0x8000 reads as -32768.
bool other_character(const sActor &o, const sActor *self) {
  return &o != self && (s16)o.id > 0 && o.kind != KIND_FACE;
}
}  // namespace

s16 actor_look_mode(const sActor *a) { return a ? field_area(const_cast<sActor *>(a)).look_mode : 0; }
s16 actor_look_target(const sActor *a) { return a ? field_area(const_cast<sActor *>(a)).look_target : -1; }
void actor_look_set_target(sActor *a, s16 slot) {
  if (a) field_area(a).look_target = slot;
}

extern "C" {

void Actor_LookAt_Init(sActor *a) {
  if (!a) return;
  FieldActorArea &f = field_area(a);
  f.look_mode = 0;
  f.look_target = -1;
  if (sEnepc *r = record(a)) r->look_at = nullptr;
}

s32 Actor_LookAt_Set(sActor *a, s32 priority, const ZglVector *point) {
  sEnepc *r = record(a);
  if (!r || !point) return 0;
  FieldActorArea &f = field_area(a);
  // An equal priority replaces the current look-at: mode 1 accepts 1 and 2 and refuses 0.
  if (priority < f.look_mode) return 0;
  // Copied into the record, so look_at does not depend on the caller's storage.
  r->look_point = *point;
  r->look_at = &r->look_point;
  f.look_mode = (s16)priority;
  return 1;
}

s32 Actor_LookAt_Release(sActor *a, s32 priority) {
  if (!a) return 0;
  FieldActorArea &f = field_area(a);
  if (priority < f.look_mode) return 0;
  sEnepc *r = record(a);
  // With nothing to end, the mode and target stay as they are and the call still answers 1.
  if (r && r->look_at) {
    r->look_at = nullptr;
    f.look_mode = 0;
    f.look_target = -1;
  }
  return 1;
}

void Actor_LookAt(sActor *a) {
  sEnepc *r = record(a);
  if (!r) return;
  const FieldActorArea &f = field_area(a);
  // Mode 0 has no actor to follow, so its stored point stays fixed.
  if ((f.look_mode != 1 && f.look_mode != 2) || f.look_target < 0 || f.look_target >= ACT_COUNT) return;
  r->look_at = &r->look_point;
  const sActor &t = actor[f.look_target];
  if (t.look.head_valid) {
    r->look_point = ZglVector{t.look.head_point[0], t.look.head_point[1], t.look.head_point[2], 1.0f};
    return;
  }
  // Slots without a record have no eye height: their feet are looked at.
  const f32 eye = f.look_target < ENEPC_COUNT ? enemy_params(&actor[f.look_target]).eye_height : 0.0f;
  r->look_point = t.position;
  r->look_point.y += eye;
}

s32 Get_MostNear_Actor(sActor *a) { return most_near_actor(a, SLOTS_ALL); }

void Set_Shadow(sActor *a) { set_shadow(a, SLOTS_ALL); }

}  // extern "C"

s32 most_near_actor(sActor *a, u64 slots) {
  if (!a) return -1;
  s32 best = -1;
  f32 nearest = 0.0f;
  // The callback returns false even on a match, so the walk goes on and the nearest wins, not the
  // first.
  slot_mask_find(slots, [&](s32 i) {
    const sActor &o = actor[i];
    if (!other_character(o, a)) return false;
    if (!Check_InsideFan(a->rotation[1], VIEW_RANGE, VIEW_DEGREES, a->radius, &a->position, &o.position,
                         NO_SIGHT_TEST))
      return false;
    const f32 d = Get_Distance3D(&a->position, &o.position);
    // The best >= 0 test lets the first candidate in while nearest is still 0. On a tie the one
    // found earlier stays.
    if (d > NEAREST_LIMIT || (best >= 0 && d >= nearest)) return false;
    best = i;
    nearest = d;
    return false;
  });
  return best;
}

void set_shadow(sActor *a, u64 slots) {
  if (!a) return;
  const sActor *light = nullptr;
  f32 nearest = LIGHT_RANGE;
  // The mask drops slots without a record, which keeps enepc[i] in range.
  slot_mask_find(slots & ((1u << ENEPC_COUNT) - 1), [&](s32 i) {
    const sActor &o = actor[i];
    if (!other_character(o, a) || !enepc[i].light_flag) return false;
    const f32 d = Get_Distance(&a->position, &o.position);
    if (d < nearest) nearest = d, light = &o;
    return false;
  });
  // Without a light in range the old direction stays.
  if (!light) return;
  // x and z run from the actor to the light, y the other way, and the length is kept: a light at
  // (3, 10, 0) and an actor at (1, 2, 0) give (2, -8, 0).
  a->light_direction = ZglVector{light->position.x - a->position.x, a->position.y - light->position.y,
                                 light->position.z - a->position.z, 1.0f};
}
