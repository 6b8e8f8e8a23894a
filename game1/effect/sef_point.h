// Effect points: where on actors, weapons and field objects effects are
// placed, and the parent matrices of the effects that follow them.
#pragma once
#include "game1/engine/math.h"

struct EffectScheduler;
struct sActor;

// Point codes with a meaning of their own; the rest are ranges (see
// sefGetPoint).
constexpr s32 SEF_PT_PARENT_PARTICLE = 4;
constexpr s32 SEF_PT_ALL_TARGETS = 5;
constexpr s32 SEF_PT_ACTOR = 256;
constexpr s32 SEF_PT_TARGET = 512;
constexpr s32 SEF_PT_DAMAGE = 529;
constexpr s32 SEF_PT_FOLLOW_NULL = 0x1000;  // spawn codes: follow null (code - 0x1000)
constexpr s32 SEF_NULLS = 16, SEF_WEAPON_POINTS = 8;
constexpr f32 SEF_NULL_FALLBACK_Y = 20.0f;

extern "C" {
// The point of code `code` with `offset` against the context of the
// scheduler being stepped: origin, parent particle, centre of the targets,
// the actor's, target's and weapon's matrices, nulls and weapon points.
void sefGetPoint(ZglVector *out, const ZglVector *offset, s32 code);
// sefGetPoint with a null offset read as zero; w = 1.
void sefGetPosition(ZglVector *out, const ZglVector *offset, s32 code);
// Null 0-15 of the actor; a missing one sets only y, to 20.
void sefGetNullPosition(ZglVector *out, sActor *actor, s32 null);
// Weapon point 0-7 of the actor, with the same fallback.
void sefGetWeaponPosition(ZglVector *out, sActor *actor, s32 point);
// The null's joint matrix, or the actor's own matrix when it has none;
// identity without an actor.
void sefGetMotionNullMatrix(ZglMatrix *out, sActor *actor, s32 null);
// The direction matrix of from - to.
void sefGetVecMatrix(ZglMatrix *out, const ZglVector *from, const ZglVector *to);
// The matrix a follower (flag 0x2) is placed with, from its actor (or its
// null `null`) or its caster object, into `out` and the context's parent
// matrix and scale; nothing for a scheduler that does not follow.
void sefGetParentMatrix(EffectScheduler *scheduler, s32 null, ZglMatrix *out);
}

// A point code as the context reads it: the damage null of the request,
// and for followers the actor's nulls in the parent's space.
s32 sef_point_code(s32 code);
// The joint of accessory `point` (0-40) of the actor's skeleton, or -1 when
// the skeleton lacks it or it lies past the actor's joint matrices.
s32 sef_accessory_joint(sActor *a, s32 point);
// How many fallback lines sefGetNullPosition has written this run.
int sef_point_logged_for_tests(void);
