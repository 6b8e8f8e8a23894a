// Look-at control: the spine, head and eye hooks turn their joint toward the
// actor's target by a bounded step a frame, on top of the motion.
#include "game1/actors/look.h"

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/world/enemy_table.h"

extern "C" {

const LookEyeControl s_aEyeControl[LOOK_EYE_MODES] = {
    {0.0f, 0.0f, 0.010472f},              // 0
    {0.0f, 0.0f, 0.010472f},              // 1
    {0.0f, 0.087266f, 0.010472f},         // 2
    {0.139626f, 0.087266f, 0.010472f},    // 3
    {-0.139626f, 0.087266f, 0.010472f},   // 4
    {0.139626f, 0.0f, 0.010472f},         // 5
    {-0.139626f, 0.0f, 0.010472f},        // 6
    {0.139626f, 0.0f, 0.010472f},         // 7
    {0.139626f, -0.087266f, 0.010472f},   // 8
    {0.139626f, 0.087266f, 0.010472f},    // 9
    {0.0f, -0.087266f, 0.010472f},        // 10
    {0.139626f, -0.087266f, 0.010472f},   // 11
    {-0.139626f, -0.087266f, 0.010472f},  // 12
    {0.0f, 0.0f, 0.010472f},              // 13
    {0.0f, 0.017453f, 0.010472f},         // 14
};

// Small eye movements played row by row in mode 1, each eye keeping its own row number. The
// negative frame count of the last row is an end marker: on reaching it eye_offsets goes back to
// row 0.
const LookEyeIdling s_aEyeIdling[LOOK_IDLING_ROWS] = {
    {0.0f, 0.017453f, 30.0f, 0.005236f},      {0.0f, 0.0f, 45.0f, 0.005236f},
    {0.0f, 0.008727f, 50.0f, 0.005236f},      {0.0f, 0.0f, 40.0f, 0.005236f},
    {0.008727f, 0.0f, 20.0f, 0.005236f},      {0.0f, 0.001745f, 10.0f, 0.005236f},
    {0.0f, 0.0f, 10.0f, 0.005236f},           {0.001745f, 0.001745f, 25.0f, 0.005236f},
    {0.0f, 0.001745f, 10.0f, 0.005236f},      {0.001745f, 0.0f, 15.0f, 0.005236f},
    {0.0f, 0.003491f, 20.0f, 0.005236f},      {0.001745f, 0.001745f, 10.0f, 0.005236f},
    {0.0f, 0.0f, 10.0f, 0.005236f},           {0.0f, 0.034907f, 100.0f, 0.005236f},
    {0.0f, 0.008727f, 50.0f, 0.005236f},      {0.0f, 0.0f, 40.0f, 0.005236f},
    {0.008727f, 0.0f, 20.0f, 0.005236f},      {0.0f, 0.0f, 100.0f, 0.005236f},
    {0.0f, 0.034907f, 15.0f, 0.006981f},      {0.0f, 0.0f, 8.0f, 0.005236f},
    {0.0f, 0.0f, 150.0f, 0.005236f},          {0.0f, 0.0f, -1.0f, 0.000873f},
};

f32 s_fEyeOffset;

}  // extern "C"

namespace {

// Steps are radians a frame at weight 1. The controllers multiply them by step_weight, so a weight
// of 0.5 halves the speed but not the angle finally reached.
constexpr f32 SPINE_STEP = 0.13962634f;  // 8 degrees
constexpr f32 HEAD_YAW_STEP = 0.17453294f;   // 10 degrees
constexpr f32 HEAD_PITCH_STEP = 0.08726647f;  // 5 degrees
constexpr f32 HEAD_YAW_MAX = 1.4835298f;     // 85 degrees
constexpr f32 HEAD_PITCH_MAX = 1.0471976f;   // 60 degrees
constexpr f32 EYE_STEP = 0.13962634f;
constexpr f32 EYE_RELAX = 0.0034906585f;   // 0.2 degrees
constexpr f32 EYE_SCRIPT = 0.005235988f;   // 0.3 degrees
constexpr f32 WEIGHT_OFF = 0.0001f;

// Below this magnitude a controller is off; zero or less counts as 1.
bool weight_off(f32 w) { return fabsf(w) < WEIGHT_OFF; }
// The callers have already left on weights near zero, so what takes the first branch is a negative
// one: -0.5 keeps the controller on at full speed.
f32 step_weight(f32 w) { return w <= 0.0f ? 1.0f : w; }

f32 clampf(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// An actor pointer from script data counts only when it names a slot.
sActor *table_actor(u32 addr) {
  // Compared as a number and not read through until it is known to be the start of a slot; the
  // remainder test turns away an address in the middle of a record.
  const uintptr_t p = addr, base = (uintptr_t)&actor[0];
  if (p < base || p >= base + sizeof actor || (p - base) % sizeof(sActor)) return nullptr;
  return (sActor *)p;
}

const sMapUnit *table_unit(u32 addr) {
  const uintptr_t p = addr, base = (uintptr_t)&MapUnit[0];
  if (p < base || p >= base + sizeof MapUnit || (p - base) % sizeof(sMapUnit)) return nullptr;
  return (const sMapUnit *)p;
}

int eye_mode(const sActor *a) { return (s32)a->look_words[1]; }

// The target point by the actor's target mode; false when there is none.
bool look_get_place(const sActor *a, ZglVector *out) {
  switch (a->look_kind) {
    case 1: {
      if (a->slot >= ENEPC_COUNT || !enepc[a->slot].look_at) return false;
      *out = *enepc[a->slot].look_at;
      return true;
    }
    case 2: {
      const sCamera *c = zglStudioGetActiveCamera();
      if (!c) return false;
      *out = c->position;
      return true;
    }
    case 3:
      *out = {a->look.target_point[0], a->look.target_point[1], a->look.target_point[2], 1.0f};
      return true;
    case 4: {
      const sActor *t = table_actor(a->look_words[0]);
      if (!t || !t->model) return false;
      // The head point is what LOOK_head_cont last stored for that actor; models with fewer than 8
      // joints are aimed at by their world position.
      if (t->model->joints >= 8)
        *out = {t->look.head_point[0], t->look.head_point[1], t->look.head_point[2], 1.0f};
      else
        *out = t->world_position;
      return true;
    }
    case 5: {
      const sMapUnit *u = table_unit(a->look_words[0]);
      if (!u || u->id < 0) return false;
      *out = u->position;
      return true;
    }
    default:
      return false;
  }
}

void clear_scales(ZglMatrix &m) { m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f; }

// The frame of the joint built just before the current one, in world space.
bool previous_frame(const JntWork *w, ZglMatrix *out) {
  // A hook runs before its own joint's matrix is made, so counter - 1 is the newest finished one.
  // At joint 0 there is none, and the controllers then act as if there were no target.
  if (!w->block || w->counter < 1) return false;
  ZglMatrix prev = w->block[w->counter - 1], world = w->world;
  // The fourth column of the 4s form holds axis scales; left in, they would enter the plain
  // product here and the inverse in local_target as if they were projection terms.
  clear_scales(prev);
  clear_scales(world);
  prev.m[3][3] = world.m[3][3] = 1.0f;
  zglMatrixMul(out, &world, &prev);  // the joint acts first
  return true;
}

// The target in the previous joint's frame.
bool local_target(const JntWork *w, const sActor *a, ZglVector *out) {
  ZglVector t;
  ZglMatrix f, inv;
  if (!look_get_place(a, &t) || !previous_frame(w, &f)) return false;
  t.w = 1.0f;
  zglMatrixInverse(&inv, &f);
  zglVectorMulMat(out, &inv, &t);
  return true;
}

JntValue &current_value(JntWork *w) { return w->values[w->counter]; }

bool hook_ready(const JntWork *w, const void *actor) {
  return actor && w && w->values && w->counter >= 0 && w->counter < JNT_JOINT_MAX;
}

bool named_player(const sActor *a) {
  const LexModel *m = a->model;
  if (!m) return false;
  // The text from byte 17 of the model on, within its name field.
  char name[LEX_NAME_BYTES];
  memcpy(name, m->name + 1, LEX_NAME_BYTES - 1);
  name[LEX_NAME_BYTES - 1] = 0;
  return strstr(name, "telma") || strstr(name, "vadrik") || strstr(name, "pilu");
}

void eye_offsets(sActor *look, ActEyeOffset &o, int eye, int mode, f32 weight) {
  const f32 amp = named_player(look) ? 0.4f : 1.0f;
  if (mode < 0 || mode > 14) mode = 0;
  switch (mode) {
    // Mode 0 lets a leftover offset die away at 0.2 degrees a frame; mode 13 freezes it where it
    // is.
    case 0:
      o.yaw = look_limit(o.yaw, EYE_RELAX);
      o.pitch = look_limit(o.pitch, EYE_RELAX);
      break;
    case 13:
      break;
    case 1: {
      if (o.idle_step >= LOOK_IDLING_ROWS) o.idle_step = 0;
      const LookEyeIdling &r = s_aEyeIdling[o.idle_step];
      o.yaw = look_limit_add(o.yaw, r.yaw, r.step);
      o.pitch = look_limit_add(o.pitch, r.pitch, r.step);
      // idle_frame counts calls from 0, so a row of 30 frames changes on its 30th call, whether or
      // not the offset has reached the row's goal.
      if ((f32)(o.idle_frame + 1) >= r.frames) {
        o.idle_frame = 0;
        ++o.idle_step;
        if (o.idle_step >= LOOK_IDLING_ROWS || s_aEyeIdling[o.idle_step].frames < 0.0f) o.idle_step = 0;
      } else {
        ++o.idle_frame;
      }
      break;
    }
    case 14:
      o.yaw = look_limit_add(o.yaw, look->look.eye_script_yaw, weight * EYE_SCRIPT);
      o.pitch = look_limit_add(o.pitch, look->look.eye_script_pitch, weight * EYE_SCRIPT);
      break;
    case 7:
    case 8:
    case 9: {
      const LookEyeControl &c = s_aEyeControl[mode];
      // Eye 1 gets the yaw mirrored. Rows 5 and 7 hold the same numbers, but with amp at 1 mode 5
      // turns both eyes by +8 degrees, while mode 7 turns one by +8 and the other by -8.
      const f32 yaw = eye ? -amp * c.yaw : amp * c.yaw;
      o.yaw = look_limit_add(o.yaw, yaw, c.step);
      o.pitch = look_limit_add(o.pitch, amp * c.pitch, c.step);
      break;
    }
    default: {
      const LookEyeControl &c = s_aEyeControl[mode];
      o.yaw = look_limit_add(o.yaw, amp * c.yaw, c.step);
      o.pitch = look_limit_add(o.pitch, amp * c.pitch, c.step);
      break;
    }
  }
}

}  // namespace

extern "C" {

f32 look_limit(f32 angle, f32 step) {
  if (angle > step) return angle - step;
  if (angle < -step) return angle + step;
  return 0.0f;
}

f32 look_limit_add(f32 angle, f32 goal, f32 step) {
  // Plain subtraction, with no wrap at half a turn: from 3.1 to -3.1 the angle runs back through
  // 0. Within one step the goal itself is returned, so the angle does not tremble around it.
  const f32 d = angle - goal;
  if (d > step) return angle - step;
  if (d < -step) return angle + step;
  return goal;
}

// The polynomial holds on 0..1; past +-1 it has no number, so the argument
// is held there (its values on -1..0 are kept as they are).
f32 zglAsin(f32 x) {
  x = clampf(x, -1.0f, 1.0f);
  return 1.5707964f - sqrtf(1.0f - x) * (1.5707288f + x * (-0.2121144f + x * (0.074261f - 0.0187293f * x)));
}

JntElement *LOOK_sebo_cont(JntWork *w, JntElement *e, void *data) {
  sActor *a = (sActor *)data;
  if (!hook_ready(w, a) || weight_off(a->look.body_weight)) return e;
  const f32 step = step_weight(a->look.body_weight) * SPINE_STEP;
  ZglVector p;
  if (local_target(w, a, &p))
    a->look.spine = look_limit_add(a->look.spine, zglAtan2(p.x, p.z), step);
  else
    a->look.spine = look_limit(a->look.spine, step);
  // The turn is kept in the actor between frames, and only a fifth of it is added to this frame's
  // motion value: a stored 90 degrees bends the joint by 18.
  current_value(w).rot.z += 0.2f * a->look.spine;
  return e;
}

JntElement *LOOK_head_cont(JntWork *w, JntElement *e, void *data) {
  sActor *a = (sActor *)data;
  if (!hook_ready(w, a)) return e;
  a->look.status &= ~0x80u;
  if (weight_off(a->look.body_weight)) return e;
  JntValue &v = current_value(w);
  // The head's own matrix this frame gives the point others look at.
  if (w->block && w->counter >= 1) {
    // The head's matrix does not exist yet, so it is made here from the previous joint's matrix
    // and the head's motion values, before the turn toward the target is added to them.
    ZglMatrix head, world, plain_world;
    CUR_MATRIX_Set(&w->block[w->counter - 1]);
    CUR_MATRIX_Txyz4s(&v.trans);
    CUR_MATRIX_Rzyx4s(&v.rot.x);
    CUR_MATRIX_Get(&head);
    MATRIX_convert4(&plain_world, &w->world);
    MATRIX_convert4MulMatrixRev(&world, &head, &plain_world);
    a->look.head_point[0] = world.m[3][0];
    a->look.head_point[1] = world.m[3][1] + 0.15f;
    a->look.head_point[2] = world.m[3][2];
    a->look.head_point[3] = 1.0f;
    a->look.head_valid = 1;
  }
  const f32 k = step_weight(a->look.body_weight);
  ZglVector p;
  if (local_target(w, a, &p)) {
    // Yaw is 0 for a target on the previous joint's +x axis. The limits act before the factor 0.7:
    // a target at 120 degrees is held at 85 and gives a goal of 59.5; the pitch goal stays within
    // 42.
    const f32 yaw = clampf(zglAtan2(p.z, p.x), -HEAD_YAW_MAX, HEAD_YAW_MAX);
    const f32 pitch = clampf(zglAtan2(p.y, sqrtf(p.z * p.z + p.x * p.x)), -HEAD_PITCH_MAX, HEAD_PITCH_MAX);
    a->look.head_yaw = look_limit_add(a->look.head_yaw, -0.7f * yaw, HEAD_YAW_STEP * k);
    a->look.head_pitch = look_limit_add(a->look.head_pitch, 0.7f * pitch, HEAD_PITCH_STEP * k);
  } else {
    a->look.head_yaw = look_limit(a->look.head_yaw, k * HEAD_YAW_STEP);
    a->look.head_pitch = look_limit(a->look.head_pitch, k * HEAD_PITCH_STEP);
  }
  ZglMatrix m;
  // The joint takes three angles, so pitch and yaw are combined into one matrix and read back from
  // its elements as x, y and z angles to add to the motion's.
  zglMatrixUnit(&m);
  zglMatrixRotX(&m, &m, a->look.head_pitch);
  zglMatrixRotY(&m, &m, a->look.head_yaw);
  v.rot.x += zglAtan2(m.m[1][2], m.m[2][2]);
  v.rot.y -= zglAsin(m.m[0][2]);
  v.rot.z += zglAtan2(m.m[0][1], m.m[0][0]);
  return e;
}

JntElement *LOOK_eye_cont(JntWork *w, JntElement *e, void *data, int eye) {
  sActor *face = (sActor *)data;
  if (!hook_ready(w, face)) return e;
  // Weight, target, mode and eye state are the parent's when there is one, while the joint turned
  // below belongs to the face's own work record.
  sActor *look = face->parent ? face->parent : face;
  if (weight_off(look->look.eye_weight)) return e;
  const f32 k = step_weight(look->look.eye_weight);
  eye &= 1;
  ActEyeOffset &o = look->look.eye_offset[eye];
  // The offset advances before the target is looked for, so idling and scripted movement go on
  // without one.
  eye_offsets(look, o, eye, eye_mode(look), k);

  f32 &yaw_state = look->look.eye[eye][0], &pitch_state = look->look.eye[eye][1];
  // The opposite shifts make the eyes aim differently at one point: a target at x = 2, z = 0 gives
  // yaws of about +0.02 and -0.02 radians.
  s_fEyeOffset = eye ? -0.04f : 0.04f;
  ZglVector p;
  if (local_target(w, look, &p)) {
    const f32 z = p.z + s_fEyeOffset;
    yaw_state = look_limit_add(yaw_state, zglAtan2(z, p.x), k * EYE_STEP);
    pitch_state = look_limit_add(pitch_state, zglAtan2(p.y, sqrtf(z * z + p.x * p.x)), k * EYE_STEP);
  } else {
    yaw_state = look_limit(yaw_state, k * EYE_STEP);
    pitch_state = look_limit(pitch_state, k * EYE_STEP);
  }
  JntValue &v = current_value(w);
  // Only part of the tracked angle reaches the joint: 45 degrees of yaw turns it by 8.1, the same
  // pitch by about 4. The offsets are added in full.
  v.rot.y -= 0.18f * yaw_state;
  v.rot.x += 0.09f * pitch_state;
  v.rot.y += o.yaw;
  v.rot.x += o.pitch;
  return e;
}

JntElement *LOOK_eyeL_cont(JntWork *w, JntElement *e, void *actor) { return LOOK_eye_cont(w, e, actor, 0); }
JntElement *LOOK_eyeR_cont(JntWork *w, JntElement *e, void *actor) { return LOOK_eye_cont(w, e, actor, 1); }

// Targets are found by each controller itself; nothing is kept between frames.
void LOOK_target_init(void) {}
void LOOK_target_doit(void) {}

}  // extern "C"
