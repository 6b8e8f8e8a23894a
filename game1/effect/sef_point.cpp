// Effect points: point codes resolved against the context of the scheduler
// being stepped, the nulls and weapon points of actors (accessory joints of
// their skeletons, read only within the joint array), and the parent
// matrices of followers.
#include "game1/effect/sef_point.h"

#include "game1/actors/actor.h"
#include "game1/actors/jnt.h"
#include "game1/actors/map_unit.h"
#include "game1/engine/mmath.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_line.h"
#include "game1/effect/sef_math.h"
#include "game1/effect/sef_particle.h"
#include "game1/engine/matrix_stack.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

namespace {

constexpr int NULL_ACCESSORY = 8;  // null n is accessory n + 8
// Caps the fallback log, since a missing joint can be asked for every frame.
constexpr int FALLBACK_LINES = 200;
constexpr s32 JOINT_ALONE = 0x8000;  // a caster's joint used without the root
constexpr s32 FOLLOWER_NULLS = 2049 - 257;  // 257-272 read as 2049-2064

// log has three states: -1 not read yet, 0 off, 1 on.
struct PointState {
  int logged = 0;
  int log = -1;  // ZORV_PC_LOG_CAM, read at the first fallback
};
PointState st;

const ZglVector ORIGIN = {0.0f, 0.0f, 0.0f, 1.0f};

// Both ends are included.
bool within(s32 v, s32 lo, s32 hi) { return v >= lo && v <= hi; }

// The joints the actor's matrix array holds.
s32 joint_count(const sActor *a) {
  const JntData *j = (const JntData *)a->joints;
  // Without matrices or a valid joint header the count is 0, which makes every joint index fail
  // its range test.
  if (!a->matrices || !j || j->magic != JNT_MAGIC) return 0;
  return j->total;
}

// The translation row of accessory `point`; false when it is missing.
bool accessory_point(sActor *a, s32 point, ZglVector *out, s32 *joint) {
  *joint = ACT_jointGetAccessories(a, point);
  // The unchecked joint goes back to the caller for its log line; only the checked one may index
  // the matrices.
  const s32 j = sef_accessory_joint(a, point);
  if (j < 0) return false;
  const f32 *t = a->matrices[j].m[3];
  *out = {t[0], t[1], t[2], 1.0f};
  return true;
}

bool is_zero(const ZglVector &v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// The offset turned by rows 0-2 of m and moved to the point.
ZglVector rotated(const ZglVector &point, const ZglMatrix &m, const ZglVector &offset) {
  // A zero offset needs no turning, so the point is returned as it is.
  if (is_zero(offset)) return point;
  ZglMatrix r;
  sefMergeMatrixPos(&r, &m, &point);
  r.m[3][3] = 1.0f;
  const ZglVector o = {offset.x, offset.y, offset.z, 1.0f};
  ZglVector out;
  MMathApplyMatrix(&out, &r, &o);
  return out;
}

// The full matrix applied to the offset as a point.
ZglVector applied(const ZglMatrix &m, const ZglVector &offset) {
  // w = 1 lets the matrix's translation act on the offset.
  const ZglVector o = {offset.x, offset.y, offset.z, 1.0f};
  ZglVector out;
  MMathApplyMatrix(&out, &m, &o);
  return out;
}

ZglVector plus(const ZglVector &a, const ZglVector &b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 1.0f}; }

// The position of the current parent particle, or the origin.
ZglVector parent_particle(void) {
  const SefParticle *p = (const SefParticle *)sef_emitter_particle(_parentLine, _nowParentLocal);
  // The origin stands in when no particle is current, so callers needn't test for one.
  return p ? ZglVector{p->position.x, p->position.y, p->position.z, 1.0f} : ORIGIN;
}

ZglMatrix actor_matrix(const sActor *a) {
  // Angles, position and scale come straight from the actor, not from its animated joints.
  const ZglVector angles = {a->rotation[0], a->rotation[1], a->rotation[2], 0.0f};
  ZglMatrix m;
  sefCalcRotTransSMatrix(&angles, &a->position, &a->scale, &m);
  return m;
}

// The motion has moved the root: the body's joints hang from joint 0.
bool root_transformed(const sActor *a) { return !is_zero(a->root_trans); }

// Joint matrix j of the actor with the fourth column of rows 0-2 cleared.
ZglMatrix joint_plain(const sActor *a, s32 j) {
  ZglMatrix m = a->matrices[j];
  // Clears whatever the joint matrices carry in that column so it can't enter the products of
  // caster_matrix.
  for (int r = 0; r < 3; ++r) m.m[r][3] = 0.0f;
  return m;
}

// A caster object's matrix, with the joint of the actor it hangs on.
void caster_matrix(const sMapUnit *u, ZglMatrix *out) {
  const ZglVector angles = {u->rotation[0], u->rotation[1], u->rotation[2], 0.0f};
  sefCalcRotTransSMatrix(&angles, &u->position, &u->scale, out);
  const sActor *owner = sef_actor_at(u->parent);
  // A caster that hangs on no actor keeps just its own matrix.
  if (!owner || u->parent_joint < 0) return;
  // The low 15 bits are the joint and bit 15 drops the root: 0x8003 uses joint 3 alone, 0x0003
  // joint 0 and then joint 3.
  const s32 j = u->parent_joint & 0x7FFF;
  if (j >= joint_count(owner)) return;
  const ZglMatrix joint = joint_plain(owner, j);
  if (u->parent_joint & JOINT_ALONE) {
    zglMatrixStackLoad(&joint);
  } else {
    const ZglMatrix root = joint_plain(owner, 0);
    zglMatrixStackLoad(&root);
    zglMatrixStackMul(&joint);
  }
  // out still holds the caster's own matrix here; it is multiplied in last and then overwritten
  // with the product.
  zglMatrixStackMul(out);
  zglMatrixStackSave(out);
}

void null_point(ZglVector *p, void *actor, s32 n) { sefGetNullPosition(p, sef_actor_at(actor), n); }

}  // namespace

extern "C" {

void sefGetPoint(ZglVector *out, const ZglVector *offset, s32 code) {
  const EffectContext &c = _battleData;
  // Copied at the start, and out is written only at the end, so both may be the same vector.
  const ZglVector o = offset ? *offset : ZglVector{0.0f, 0.0f, 0.0f, 0.0f};
  code = sef_point_code(code);
  // The null and weapon lookups can return without writing, so p must already hold a usable point.
  ZglVector p = ORIGIN;
  if (code == SEF_PT_PARENT_PARTICLE) {
    p = plus(parent_particle(), o);
  } else if (code == SEF_PT_ALL_TARGETS) {
    p = plus(_battleActor.centre, o);
  } else if (code == SEF_PT_ACTOR) {
    p = sef_actor_at(c.request.actor) ? applied(c.actorMatrix, o) : plus(ORIGIN, o);
  } else if (within(code, SEF_PT_ACTOR + 1, SEF_PT_ACTOR + SEF_NULLS)) {
    null_point(&p, c.request.actor, code - (SEF_PT_ACTOR + 1));
    p = rotated(p, c.actorMatrix, o);
  } else if (code == SEF_PT_TARGET) {
    p = sef_actor_at(c.request.target) ? applied(c.targetMatrix, o) : plus(ORIGIN, o);
  } else if (within(code, 0x200, 0x3FF)) {
    // This code range is wider than the number of nulls. A number past the last null leaves p at
    // the origin.
    null_point(&p, c.request.target, code - (SEF_PT_TARGET + 1));
    p = rotated(p, c.targetMatrix, o);
  } else if (within(code, 0x400, 0x7FF)) {
    sefGetWeaponPosition(&p, sef_actor_at(c.request.weapon), code - 0x400);
    // The offset turns with the acting actor's matrix, even though the point comes from the
    // weapon's joints.
    p = rotated(p, c.actorMatrix, o);
  } else if (within(code, 0x801, 0xFFF)) {
    null_point(&p, c.request.actor, code - 0x801);
    // For followers sefGetParentMatrix stores the inverse of the parent's matrix in actorMatrix,
    // so this brings the null into the parent's space. The offset is added afterwards, unturned.
    p = plus(applied(c.actorMatrix, p), o);
  } else {
    // Code 0 and codes that no branch handles give the offset from the origin.
    p = plus(ORIGIN, o);
  }
  p.w = 1.0f;
  *out = p;
}

void sefGetPosition(ZglVector *out, const ZglVector *offset, s32 code) {
  sefGetPoint(out, offset, code);
  out->w = 1.0f;
}

// out is input as well as output: with no actor or a bad null it is left alone, and with a missing
// joint only y changes. Callers must fill it first.
void sefGetNullPosition(ZglVector *out, sActor *a, s32 null) {
  if (!a || null < 0 || null >= SEF_NULLS) return;
  s32 joint = -1;
  if (accessory_point(a, null + NULL_ACCESSORY, out, &joint)) return;
  out->y = SEF_NULL_FALLBACK_Y;
  // The environment is read once, at the first fallback.
  if (st.log < 0) st.log = pc_env_flag("ZORV_PC_LOG_CAM") ? 1 : 0;
  if (st.log && st.logged < FALLBACK_LINES) {
    ++st.logged;
    pc_log("sefGetNullPosition: actor %p null %u: joint %d matrices %p -> fallback y=20", (void *)a, (unsigned)null,
           joint, (void *)a->matrices);
  }
}

void sefGetWeaponPosition(ZglVector *out, sActor *a, s32 point) {
  // A weapon point is used directly as the accessory number, without the shift that nulls get.
  if (!a || point < 0 || point >= SEF_WEAPON_POINTS) return;
  s32 joint = -1;
  if (!accessory_point(a, point, out, &joint)) out->y = SEF_NULL_FALLBACK_Y;
}

void sefGetMotionNullMatrix(ZglMatrix *out, sActor *a, s32 null) {
  if (!a) {
    zglMatrixUnit(out);
    return;
  }
  const s32 j = null >= 0 && null < SEF_NULLS ? sef_accessory_joint(a, null + NULL_ACCESSORY) : -1;
  if (j >= 0) {
    const f32 *t = a->matrices[j].m[3];
    // A joint at exactly (0, 0, 0) is taken as not placed, and the actor's own matrix is used
    // instead.
    if (t[0] != 0.0f || t[1] != 0.0f || t[2] != 0.0f) {
      *out = a->matrices[j];
      return;
    }
  }
  *out = actor_matrix(a);
}

void sefGetVecMatrix(ZglMatrix *out, const ZglVector *from, const ZglVector *to) {
  // Points from `to` back to `from`: from (0, 0, 5) and to (0, 0, 2) give (0, 0, 3). The matrix
  // also stays current for sefGetDirVector.
  const ZglVector d = {from->x - to->x, from->y - to->y, from->z - to->z, 0.0f};
  sefGetDirMatrix(out, &d);
}

void sefGetParentMatrix(EffectScheduler *s, s32 null, ZglMatrix *out) {
  // When the scheduler doesn't follow, out and the context keep their values.
  if (!s || !out || !(s->flags & SEF_F_FOLLOW)) return;
  EffectContext &c = _battleData;
  sActor *a = sef_actor_at(s->actor);
  const sMapUnit *caster = sef_field_object_at(s->casterObject);
  // A living actor takes precedence over the caster object.
  if (a) {
    if (s->flags & SEF_F_MOTION)
      sefGetMotionNullMatrix(out, a, null);
    else
      *out = actor_matrix(a);
    if (root_transformed(a) && joint_count(a) > 0) {
      ZglMatrix root;
      // The product goes back into out, so the actor's matrix is copied first.
      const ZglMatrix m = *out;
      MATRIX_convert4(&root, &a->matrices[0]);
      zglMatrixMul(out, &root, &m);
    }
  } else if (caster) {
    caster_matrix(caster, out);
  } else {
    // With nothing to follow, the parent becomes the unit matrix with scale 1, and actorMatrix is
    // left as it was.
    zglMatrixUnit(out);
    zglMatrixUnit(&c.parentMatrix);
    c.parentScale = 1.0f;
    return;
  }
  // Particles copy this matrix and scale, at creation or in sefMoveParticle.
  c.parentMatrix = *out;
  c.parentScale = sefGetMatrixScale(out);
  // From here on actorMatrix takes world points into the parent's space, as the follower codes of
  // sefGetPoint expect.
  zglMatrixInverse(&c.actorMatrix, out);
}

}  // extern "C"

s32 sef_accessory_joint(sActor *a, s32 point) {
  const s32 j = ACT_jointGetAccessories(a, point);
  // Gives -1 for a missing accessory and for a joint outside the array, so callers need only test
  // for a negative result.
  return j >= 0 && j < joint_count(a) ? j : -1;
}

s32 sef_point_code(s32 code) {
  // Returned before the follower shift, so a damage null is never moved into the follower range.
  if (code == SEF_PT_DAMAGE) return sefGetDmgNull();
  // Under a follower code 257 becomes 2049, which sefGetPoint reads as null 0 in the parent's
  // space.
  if (_battleData.follow && within(code, SEF_PT_ACTOR + 1, SEF_PT_ACTOR + SEF_NULLS)) return code + FOLLOWER_NULLS;
  return code;
}

int sef_point_logged_for_tests(void) { return st.logged; }
