/*
 * Keeps a fixed pool of map units: places them, runs their update and think functions, moves them
 * by sequences and enters their models for drawing. Each unit shares its index with a record in
 * unitSequence, where the request bits tell what is still to be done and the started bits what has
 * already taken its start values. run_sequence calls the record's handlers and clears them once
 * request is 0. MAP_initUnit has to run before units are created, since a free slot is one with a
 * negative id and zeroed memory reads as id 0, in use.
 */
#include "game1/actors/map_unit.h"

#include <cmath>
#include <cstring>

#include "game1/actors/align.h"
#include "game1/actors/sequence.h"
#include "game1/actors/spline.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/scalar.h"
#include "game1/nml/nml.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/play_clock.h"
#include "platform/console/log.h"

// A unit's sequence record is read by the same steps as an actor's.
#define UNIT_SAME_PLACE(field) \
  static_assert(offsetof(sUnitSequence, field) == offsetof(actSequenceRec, field), #field)
UNIT_SAME_PLACE(request);
UNIT_SAME_PLACE(update_mode);
UNIT_SAME_PLACE(script_method);
UNIT_SAME_PLACE(handlers);
UNIT_SAME_PLACE(move_target);
UNIT_SAME_PLACE(move_frames);
UNIT_SAME_PLACE(move_options);
UNIT_SAME_PLACE(move_start);
UNIT_SAME_PLACE(move_step);
UNIT_SAME_PLACE(rotate_last);
UNIT_SAME_PLACE(rotate_frames);
UNIT_SAME_PLACE(face_options);
UNIT_SAME_PLACE(rotate_goal);
UNIT_SAME_PLACE(rotate_step);
UNIT_SAME_PLACE(motion_id);
UNIT_SAME_PLACE(motion_start);
UNIT_SAME_PLACE(blend_frames);
UNIT_SAME_PLACE(motion_flags);
UNIT_SAME_PLACE(motion_speed);
UNIT_SAME_PLACE(scale_last);
UNIT_SAME_PLACE(scale_frames);
UNIT_SAME_PLACE(scale_goal);
UNIT_SAME_PLACE(scale_step);
UNIT_SAME_PLACE(home);
#undef UNIT_SAME_PLACE

namespace {
constexpr s16 kAnyGroup = -1;
constexpr u32 kGroupMask = 0x7F00;  // the group whose dummy model stands in
// Flag in parent_joint beside the joint number in the low 15 bits: the joint's matrix is used
// without the root's in front of it. A negative parent_joint means no joint.
constexpr s32 kJointAsIs = 0x8000;
constexpr f32 kPi = 3.14159265f;
// Texture mapping codes of modes 5 to 10.
constexpr s32 kTexMapCodes[6] = {0x1, 0x40003, 0x10001, 0x20001, 0x30000, 0x40001};

// What the field gives the units at start-up.
struct UnitHooks {
  UnitFn picture_screen;
};
UnitHooks mu;

// The mask works as a bound only while MAP_UNIT_COUNT is a power of two.
sUnitSequence &seq_of(const sMapUnit *u) { return unitSequence[u->index & (MAP_UNIT_COUNT - 1)]; }
f32 dist_xz(f32 dx, f32 dz) { return sqrtf(dx * dx + dz * dz); }

// T(position) RotX RotY RotZ S(scale) onto the stack top.
void place_on_stack(const sMapUnit *u, bool scaled = true) {
  zglMatrixStackTrans(&u->position);
  zglMatrixStackRotX(u->rotation[0]);
  zglMatrixStackRotY(u->rotation[1]);
  zglMatrixStackRotZ(u->rotation[2]);
  if (scaled) zglMatrixStackScale(&u->scale);
}

void build_world(sMapUnit *u) { map_unit_matrix(u, &u->world, true); }

void run_sequence(sMapUnit *u) {
  sUnitSequence &r = seq_of(u);
  // Handlers run before the test, so the pass in which the last request bit goes also ends the
  // sequence. started is cleared with it, or the next sequence would skip taking its start values.
  for (UnitFn h : r.handlers)
    if (h) h(u);
  if (r.request == 0) {
    u->flags &= ~UNIT_F_BUSY;
    r.started = 0;
    memset(r.handlers, 0, sizeof r.handlers);
  }
}

// A move reached its goal: with only the motion (or nothing) left, the
// whole sequence ends.
void move_done(sUnitSequence &r) {
  if (r.request & ~(SEQ_MOVE | SEQ_MOTION))
    r.request &= ~SEQ_MOVE;
  else
    r.request = 0;
}

// Angles wrap: the short way round. Scales do not.
void step_axes(sUnitSequence &r, u32 first_bit, f32 *value, f32 *start, const f32 *goal, f32 *step,
               const s32 *frames, bool angles) {
  for (int k = 0; k < 3; ++k) {
    // One bit per axis, counted up from first_bit: 0x2, 0x4 and 0x8 for a rotation, 0x20, 0x40 and
    // 0x80 for a scale.
    const u32 bit = first_bit << k;
    if (!(r.request & bit)) {
      step[k] = 0.0f;
      continue;
    }
    if (!(r.started & bit)) {
      r.started |= bit;
      start[k] = value[k];
      // Without a frame count the step already in the record serves as the speed. Scaling from 1
      // to 2 in 4 frames gives 0.25 a call; the fourth call finds 0.25 left and sets the goal
      // itself, so no rounding error stays behind.
      if (frames[k] > 0) step[k] = (angles ? nearDir(start[k], goal[k]) : goal[k] - start[k]) / (f32)frames[k];
    }
    const f32 left = angles ? nearDir(goal[k], value[k]) : goal[k] - value[k];
    if (fabsf(step[k]) >= fabsf(left)) {
      value[k] = goal[k];
      r.request &= ~bit;
    } else {
      value[k] += step[k];
    }
  }
}

// One key a frame into three values (the spline's units times unit); past
// its last frame its bits end.
void spline_part(sUnitSequence &r, u32 bits, s16 &counter, s16 last, const void *spline, f32 *out, f32 unit) {
  if ((r.started & bits) != bits) {
    r.started |= bits;
    counter = 0;
  }
  // Starting from the current values lets a null spline leave them as they are; dividing by unit
  // first balances the multiplication that follows.
  ZglVector v = {out[0] / unit, out[1] / unit, out[2] / unit, 0};
  if (spline) SPL_getValueXYZ(&v, spline, (f32)counter);
  out[0] = v.x * unit;
  out[1] = v.y * unit;
  out[2] = v.z * unit;
  counter++;
  if (counter > last) r.request &= ~bits;
}

s32 joint_count(const sActor *a) {
  if (!a->matrices) return 0;
  return a->joints ? ((const JntData *)a->joints)->total : 1;
}

// The joint's matrix x (local point, 1); false when the actor or joint is
// not there.
bool constraint_point(const void *actor_ptr, s32 joint, const f32 local[3], ZglVector *out) {
  const sActor *a = (const sActor *)actor_ptr;
  if (!a || joint < 0 || joint >= joint_count(a)) return false;
  const ZglVector l = {local[0], local[1], local[2], 1};
  zglVectorMulMat(out, &a->matrices[joint], &l);
  return true;
}

const ZglMatrix *parent_joint(sMapUnit *u) {
  if (!u->parent || u->parent_joint < 0) return nullptr;
  const s32 j = u->parent_joint & 0x7FFF;
  if (j >= joint_count(u->parent)) {
    static u32 noted;
    if (!noted++) pc_log("map: unit %d follows joint %d of an actor of %d; drawn unattached", u->index, j,
                         joint_count(u->parent));
    return nullptr;
  }
  return &u->parent->matrices[j];
}

// Joint matrices keep their axis scales in these words, which must be 0 before a plain matrix
// product.
void clear_column(ZglMatrix &m) { m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f; }

void enter_model(sMapUnit *u, const ZglMatrix *place) {
  if (u->textures) nmlModelSetTexture((const ZtxTexture *)u->textures);
  MDL_partsSetVisible(&u->model_record);
  nmlModelSetPlace(place);
  nmlModelSetRenderLevel((u32)u->render_level);
  nmlModelSetSortOffset((f32)u->sort_offset);
  if (u->flags & UNIT_F_CLIP) nmlModelSetMapClip(1);
  const s32 parts = u->shadow_count < 0 ? 0 : (u->shadow_count > 8 ? 8 : u->shadow_count);
  for (s32 i = 0; i < parts; ++i) nmlModelSetMapShadowParts(u->shadow_parts[i]);
  if (u->mapping_mode >= 5 && u->mapping_mode <= 10)
    nmlModelSetTexMap(kTexMapCodes[u->mapping_mode - 5], (s32)u->mapping[0], pc_bits_f32(u->mapping[1]));
  if (u->filter) {
    nmlModelSetToumei(1);
    nmlModelSetZwrite(1);
    nmlModelSetStencil(1);
    nmlModelSetFilter(u->filter, u->filter_param[1], u->filter_param[2]);
    nmlModelSetTransparency(u->filter_param[0]);
    nmlModelSetReflTransparency(u->filter_param[3]);
  }
  if (u->flags & UNIT_F_MAP_SHADOW) nmlModelSetShadowMapEntry();
  nmlModelEntry(u->model);
  nmlModelGetGblPosition(&u->model_position);
}
}  // namespace

extern "C" {

sMapUnit MapUnit[MAP_UNIT_COUNT];
sUnitSequence unitSequence[MAP_UNIT_COUNT];

void MAP_initUnit(void) {
  for (sMapUnit &u : MapUnit) {
    memset(&u, 0, sizeof u);
    u.id = -1;
    u.position = {0, 0, 0, 1};
    u.scale = {1, 1, 1, 1};
    u.velocity = {0, 0, 0, 1};
    u.mapping[0] = 16;
    u.mapping[1] = pc_f32_bits(0.5f);
  }
}

sMapUnit *MAP_createUnit(s32 index, s32 id) {
  if (index == -1) {
    // Only -1 searches for a free slot; a full pool ends the search at MAP_UNIT_COUNT and yields
    // null below. A given index is taken over even when its unit is in use.
    for (index = 0; index < MAP_UNIT_COUNT && MapUnit[index].id >= 0;) index++;
  }
  if (index < 0 || index >= MAP_UNIT_COUNT) return nullptr;
  sMapUnit &u = MapUnit[index];
  u.index = (u8)index;
  u.id = (s16)id;
  u.scale = {1, 1, 1, 1};
  u.velocity = {0, 0, 0, 1};
  // MAP_updateUnit passes over a null update, so world stays as it was until the caller gives one.
  // Drawing does not need it, as it builds its own place.
  u.update = u.draw = nullptr;
  u.state = 0;
  u.break_flags = 0;
  u.key = 0;
  memset(u.effects, 0, sizeof u.effects);
  u.think = id == MAP_UNIT_PICTURE_SCREEN ? mu.picture_screen : nullptr;
  return &u;
}

sMapUnit *MAP_createUnitPeer(s32 index, s32 id) {
  sMapUnit *u = MAP_createUnit(index, id);
  if (!u) return nullptr;
  u->anim.curve_mask = 511;
  u->anim.step = 1.0f / 30.0f;
  u->signal = 0;
  u->counter = 0;
  u->script_object = nullptr;
  map_unit_fresh_sequence(u);
  return u;
}

void map_unit_fresh_sequence(const sMapUnit *u) {
  sUnitSequence &r = unitSequence[u->index & (MAP_UNIT_COUNT - 1)];
  r.group = kAnyGroup;
  r.started = r.request = r.update_mode = 0;
  memset(r.handlers, 0, sizeof r.handlers);
  r.pivot = {0, 0, 0, 1};
  r.axis[0] = 1;
  r.axis[1] = r.axis[2] = 0;
  r.axis[3] = 1;
}

void MAP_loadUnitResource(sMapUnit *unit, s32 id) {
  if (!unit) return;
  unit->model = nullptr;
  unit->owner = nullptr;
  unit->textures = nullptr;
  const u32 *rec = (const u32 *)RES_loadFile(-1, RES_KIND_BARE_MODEL, (u32)id, nullptr);
  // Id 0x1234 falls back to 0x1200. This happens only when no record is found, not when the record
  // found has no model.
  if (!rec) rec = (const u32 *)RES_loadFile(-1, RES_KIND_BARE_MODEL, (u32)id & kGroupMask, nullptr);
  if (!rec || !rec[0]) {
    pc_log("map: unit %d: no model for id 0x%x nor its group's dummy; nothing drawn", unit->index, (u32)id);
    return;
  }
  unit->model = (LexModel *)(uintptr_t)rec[0];
  unit->textures = (void *)(uintptr_t)rec[1];
  // This is the address of the resource record, not of an actor, whatever the type says.
  // MAP_updateUnitPartsSequence takes it as the sign that the unit has a model of its own and
  // leaves the map's part alone.
  unit->owner = (sActor *)(uintptr_t)rec;
  MDL_create(&unit->model_record, unit->model);
}

void MAP_callUnitGroup(s32 group, UnitFn fn) {
  if (!fn) return;
  for (int i = 0; i < MAP_UNIT_COUNT; i++)
    if (unitSequence[i].group == group) fn(&MapUnit[i]);
}

void MAP_setUnitMotion(sMapUnit *unit, s32 motion) {
  unit->anim.motion = (u16)motion;
  if (unit->motion_pack) ANM_resetDefault(&unit->anim, unit->motion_pack);
}

void MAP_getHeight(ZglVector *point) {
  const f32 h = UnduGet(point->x, point->z);
  if (h != UNDU_NO_GROUND) point->y = h;
}

void MAP_initUnitSequance(void) {
  for (int i = 0; i < MAP_UNIT_COUNT; i++) {
    sUnitSequence &r = unitSequence[i];
    r.started = r.request = r.update_mode = 0;
    r.script_method = nullptr;
    memset(r.handlers, 0, sizeof r.handlers);
    sMapUnit &u = MapUnit[i];
    u.flags = 0;
    u.update = MAP_updateUnitDefault;
    u.signal = 0;
    u.counter = 0;
    u.script_object = nullptr;
  }
}

void map_unit_matrix(const sMapUnit *u, ZglMatrix *out, bool scaled) {
  zglMatrixStackPushUnit();
  place_on_stack(u, scaled);
  zglMatrixStackSave(out);
  zglMatrixStackPop(1);
}

ZglMatrix *map_part_matrix(s32 id) {
  const sMapResource *m = (const sMapResource *)GameLoopState.mapResource;
  if (!m || !m->model || id < 0 || id >= m->model->parts || id >= m->model->nodes) return nullptr;
  // The model's own matrix and no copy: writing to it moves that part of the map.
  return &lex_matrices(m->model)[id];
}

void MAP_updateUnitDefault(sMapUnit *unit) {
  // Height comes before the matrix, or world would show the unit at its old height.
  if (unit->flags & UNIT_F_GROUND) MAP_getHeight(&unit->position);
  build_world(unit);
}

void MAP_updateUnitSequence(sMapUnit *unit) {
  run_sequence(unit);
  if (unit->flags & UNIT_F_GROUND) MAP_getHeight(&unit->position);
  build_world(unit);
}

void MAP_updateUnitPartsSequence(sMapUnit *unit) {
  run_sequence(unit);
  if (unit->flags & UNIT_F_GROUND) unit->position.y = UnduGet(unit->position.x, unit->position.z);
  if (unit->owner || !GameLoopState.mapResource) return;
  ZglMatrix *part = map_part_matrix(unit->id);
  if (!part) return;
  zglMatrixStackPushUnit();
  place_on_stack(unit);
  zglMatrixStackSave(part);
  zglMatrixStackPop(1);
}

void MAP_updateUnitPartsSequence2(sMapUnit *unit) {
  run_sequence(unit);
  if (unit->flags & UNIT_F_GROUND) unit->position.y = UnduGet(unit->position.x, unit->position.z);
  ZglMatrix *part = map_part_matrix(unit->id);
  if (!part) return;
  const sUnitSequence &r = seq_of(unit);
  const ZglMatrix &w = unit->world;
  // Here unit->world is the part's rest place: it is read and not rebuilt, so the turn below
  // starts from the same pose on each call and does not add up.
  ZglMatrix r0 = w;
  r0.m[3][0] = r0.m[3][1] = r0.m[3][2] = 0;
  r0.m[3][3] = 1;
  const ZglVector axis = {r.axis[0], r.axis[1], r.axis[2], 0};
  ZglMatrix a, ai;
  const s32 mode = (s32)r.axis[3];
  if (mode == 2)
    alignYAxis(&axis, &a);
  else if (mode == 3)
    alignZAxis(&axis, &a);
  else
    alignXAxis(&axis, &a);
  zglMatrixInverse(&ai, &a);
  const f32 d[3] = {r.pivot.x - w.m[3][0], r.pivot.y - w.m[3][1], r.pivot.z - w.m[3][2]};
  f32 t[3], s[3];
  for (int i = 0; i < 3; i++) {
    // t is the pivot in the rest pose's own axes. An axis row along a world axis sums to 1 or -1,
    // so s then holds signs: after a half turn about y it is -1, 1, -1, and the x and z rotations
    // below change sign while y keeps its own.
    t[i] = r0.m[i][0] * d[0] + r0.m[i][1] * d[1] + r0.m[i][2] * d[2];
    s[i] = r0.m[i][0] + r0.m[i][1] + r0.m[i][2];
  }
  const ZglVector tv = {t[0], t[1], t[2], 1}, back = {-t[0], -t[1], -t[2], 1};
  // Read from the last call to the first, as a point meets them: pivot to the origin, into the
  // aligned axes, rest rotation, scale, the turns, out of the aligned axes, pivot back in place.
  zglMatrixStackPushUnit();
  zglMatrixStackTrans(&tv);
  zglMatrixStackMul(&ai);
  zglMatrixStackRotX(unit->rotation[0] * s[1] * s[2]);
  zglMatrixStackRotY(unit->rotation[1] * s[0] * s[2]);
  zglMatrixStackRotZ(unit->rotation[2] * s[0] * s[1]);
  zglMatrixStackScale(&unit->scale);
  zglMatrixStackMul(&r0);
  zglMatrixStackMul(&a);
  zglMatrixStackTrans(&back);
  ZglMatrix m;
  zglMatrixStackSave(&m);
  zglMatrixStackPop(1);
  const ZglVector &p = unit->position;
  for (int i = 0; i < 3; i++) part->m[i][0] = m.m[i][0], part->m[i][1] = m.m[i][1], part->m[i][2] = m.m[i][2],
                              part->m[i][3] = m.m[i][3];
  // The unit's position is an offset along the aligned axes, so ai turns it back before it is
  // added to the rest place.
  for (int c = 0; c < 3; c++)
    part->m[3][c] = p.x * ai.m[0][c] + p.y * ai.m[1][c] + p.z * ai.m[2][c] + m.m[3][c] + w.m[3][c];
  part->m[3][3] = m.m[3][3];
}

void MAP_updateUnitMPack(sMapUnit *unit) {
  MAP_updateUnitDefault(unit);
  SEQ_motionUnit(unit);
  // Comes after SEQ_motionUnit, which may set the time when a motion starts; while there is a
  // current play its clock overrides that, so the unit keeps step with it.
  if (const sPlayControl *play = PLAY_getCurrent()) unit->anim.time = play->time;
}

void MAP_updateUnitMotion(sMapUnit *) {}

void MAP_updateUnit(void) {
  for (sMapUnit &u : MapUnit) {
    if (u.id < 0 || (u.flags & UNIT_F_SUSPENDED)) continue;
    if (u.update) u.update(&u);
    // The update may have freed the unit.
    if (u.think && u.id >= 0) u.think(&u);
  }
}

void MAP_drawUnitAt(sMapUnit *unit) {
  zglMatrixStackPushUnit();
  place_on_stack(unit);
  ZglMatrix place;
  zglMatrixStackSave(&place);
  if (const ZglMatrix *joint = parent_joint(unit)) {
    ZglMatrix j = *joint;
    clear_column(j);
    if (unit->parent_joint & kJointAsIs) {
      zglMatrixStackLoad(&j);
    } else {
      ZglMatrix root = unit->parent->matrices[0];
      clear_column(root);
      zglMatrixStackLoad(&root);
      zglMatrixStackMul(&j);
    }
    // The place acts first, then the joint, then the root unless kJointAsIs is set. The product
    // also stays on the stack top for the draw function.
    zglMatrixStackMul(&place);
    zglMatrixStackSave(&place);
  }
  if (!unit->model) {
    zglMatrixStackPop(1);
    return;
  }
  // Hiding skips only the model; the unit's draw function still runs. Without a model neither
  // does.
  if (!(unit->flags & UNIT_F_HIDDEN)) enter_model(unit, &place);
  if (unit->draw) {
    zglMatrixStackPush();
    unit->draw(unit);
    zglMatrixStackPop(1);
  }
  zglMatrixStackPop(1);
}

void MAP_drawUnit(void) {
  for (sMapUnit &u : MapUnit)
    if (u.id >= 0) MAP_drawUnitAt(&u);
}

void SEQ_moveUnitXZ(sMapUnit *unit) {
  sUnitSequence &r = seq_of(unit);
  ZglVector &p = unit->position;
  if (!(r.started & SEQ_MOVE)) {
    r.started |= SEQ_MOVE;
    memcpy(r.move_start, &p.x, sizeof r.move_start);
    if (r.move_frames > 0) {
      const f32 n = (f32)r.move_frames;
      // Without a frame count the record's move_step is the speed. A distance of 5 in 10 frames
      // gives 0.5; the tenth call finds 0.5 left, ends the move and still takes that last step
      // below, which brings the unit to its goal.
      r.move_step = fabsf(dist_xz((r.move_goal[0] - p.x) / n, (r.move_goal[2] - p.z) / n));
    }
    r.frame_counter = 0;
  }
  const f32 h = zglAtan2(r.move_goal[0] - p.x, r.move_goal[2] - p.z);
  // 0x4 is the y axis bit of SEQ_rotateUnit; while that turn is requested, the move leaves the
  // heading to it.
  if (!(r.request & 0x4)) unit->rotation[1] = h;
  if (r.move_step >= dist_xz(r.move_goal[0] - p.x, r.move_goal[2] - p.z)) move_done(r);
  p.x += zglSin(h) * r.move_step;
  p.z += zglCos(h) * r.move_step;
  r.frame_counter++;
}

void SEQ_moveUnitChr(sMapUnit *unit) {
  sUnitSequence &r = seq_of(unit);
  const sActor *t = (const sActor *)r.move_target;
  if (!t) {
    move_done(r);
    return;
  }
  ZglVector &p = unit->position;
  if (!(r.started & SEQ_MOVE)) {
    r.started |= SEQ_MOVE;
    memcpy(r.move_start, &p.x, sizeof r.move_start);
    if (r.move_frames > 0) r.move_step = dist_xz(t->position.x - p.x, t->position.z - p.z) / (f32)r.move_frames;
    r.frame_counter = 0;
  }
  const f32 h = zglAtan2(t->position.x - p.x, t->position.z - p.z);
  if (!(r.request & 0x4)) unit->rotation[1] = h;
  // The distance is to where the target is now, while the step keeps its first value. The unit
  // stops once it is nearer than one step plus 0.5 and is not put on the target's position.
  if (fabsf(r.move_step + 0.5f) > dist_xz(t->position.x - p.x, t->position.z - p.z)) {
    move_done(r);
    return;
  }
  p.x += zglSin(h) * r.move_step;
  p.z += zglCos(h) * r.move_step;
  r.frame_counter++;
}

void SEQ_moveUnitSPL(sMapUnit *unit) {
  sUnitSequence &r = seq_of(unit);
  // The two halves of move_frames serve here as the next key and the last key, so it holds no
  // plain frame count during a spline move. Keys 0 to c[1] are all used: a last key of 10 takes 11
  // calls.
  s16 *c = (s16 *)&r.move_frames;
  if (!(r.started & SEQ_MOVE)) {
    r.started |= SEQ_MOVE;
    c[0] = 0;
  }
  ZglVector v = unit->position;
  if (r.move_target) SPL_getValueXYZ(&v, r.move_target, (f32)c[0]);
  // Must come before the position is written, as the heading runs from the old point to the new
  // one.
  if (!(r.request & 0x4) && (r.move_options & SEQ_FACE_PATH))
    unit->rotation[1] = zglAtan2(v.x - unit->position.x, v.z - unit->position.z);
  unit->position.x = v.x;
  unit->position.y = v.y;
  unit->position.z = v.z;
  c[0]++;
  if (c[0] > c[1]) r.request &= ~SEQ_MOVE;
}

void SEQ_transCNSUnitChr(sMapUnit *unit) {
  sUnitSequence &r = seq_of(unit);
  // Set anew on each call, so the constraint does not end by itself and other requests are
  // dropped. move_start holds the point in the joint's space here, not a start position.
  r.request = SEQ_MOVE;
  ZglVector p;
  if (!constraint_point(r.move_target, r.constraint_joint, r.move_start, &p)) return;
  // w is set to 1 and not taken from p, where the scale words of the joint matrix end up.
  unit->position = {p.x, p.y, p.z, 1};
}

void SEQ_rotYCNSUnitChr(sMapUnit *unit) {
  sUnitSequence &r = seq_of(unit);
  r.request = SEQ_MOVE;
  ZglVector p;
  // The turn's fields are reused: rotate_frames[1] is the joint number and rotate_goal the point
  // in that joint's space.
  if (!constraint_point(r.rotate_target, r.rotate_frames[1], r.rotate_goal, &p)) return;
  unit->rotation[1] = zglAtan2(p.x - unit->position.x, p.z - unit->position.z);
}

void SEQ_rotateUnit(sMapUnit *unit) {
  sUnitSequence &r = seq_of(unit);
  step_axes(r, 0x2, unit->rotation, r.rotate_start, r.rotate_goal, r.rotate_step, r.rotate_frames, true);
}

void SEQ_scaleUnit(sMapUnit *unit) {
  sUnitSequence &r = seq_of(unit);
  step_axes(r, 0x20, &unit->scale.x, r.scale_start, r.scale_goal, r.scale_step, r.scale_frames, false);
}

void SEQ_rotateUnitSPL(sMapUnit *unit) {
  sUnitSequence &r = seq_of(unit);
  spline_part(r, SEQ_ROTATE, r.rotate_counter, r.rotate_last, r.rotate_target, unit->rotation, kPi / 180.0f);
}

void SEQ_scaleUnitSPL(sMapUnit *unit) {
  sUnitSequence &r = seq_of(unit);
  spline_part(r, SEQ_SCALE, r.scale_counter, r.scale_last, r.scale_spline, &unit->scale.x, 1.0f);
}

void SEQ_motionUnit(sMapUnit *unit) {
  sUnitSequence &r = seq_of(unit);
  sAnim &c = unit->anim;
  if (!(r.started & SEQ_MOTION)) {
    r.started |= SEQ_MOTION;
    MAP_setUnitMotion(unit, r.motion_id);
    c.flags = r.motion_flags;
    // Motion frames become seconds at 30 a second: frame 45 starts at 1.5. A negative start leaves
    // the times as they are after MAP_setUnitMotion.
    if (r.motion_start >= 0) {
      c.start = c.time = (f32)r.motion_start / 30.0f;
      c.end = (f32)r.motion_end / 30.0f;
    }
    c.step = r.motion_speed / 30.0f;
  }
  // A finished motion ends the sequence only when nothing else is requested.
  if ((r.request & ~SEQ_MOTION) == 0 && (c.flags & ANM_END)) r.request = 0;
}


}  // extern "C"

// MAP_createUnit copies this into the unit, so it has to be set before a picture screen is
// created; units already there are not changed.
void map_unit_set_picture_screen(UnitFn think) { mu.picture_screen = think; }
