// Motion playback: choosing, queueing and blending motions, and the
// per-frame evaluation of each actor's skeleton into its matrix block.
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/actor_internal.h"
#include "game1/actors/actors_internal.h"
#include "game1/actors/look.h"
#include "game1/engine/matrix_stack.h"
#include "game1/world/enemy_table.h"
#include "game1/world/game_loop_state.h"

namespace {

constexpr f32 BLEND_TIME = 8.0f * ACT_FRAME;

// Shared look-at limits of the field's characters, in radians.
const ZglVector look_min = {-0.523599f, -1.396263f, 0.523599f, 0.0f};
const ZglVector look_max = {0.523599f, 1.396263f, 1.919862f, 0.0f};

const ZglMatrix identity4s = {{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}}};

// Bits 8 to 10 of a motion number choose the pack and the low byte the entry: 0x203 is entry 3 of
// pack 2.
void *pack_of(sActor *a, u32 motion) { return a->packs[(motion >> 8) & 7u]; }

bool evaluable(const sActor *a) { return a->matrices && act_model_ok(a->model) && act_joints_ok(a->joints); }

// The rest pose of every joint into one buffer, under its root matrix.
void rest_into(sActor *a, ZglMatrix *block, const ZglMatrix &root) {
  block[0] = root;
  // A temporary producer with a single consumer, so the actor's look and attachment consumers take
  // no part in the rest pose.
  JntProducer p;
  JNT_initProducer(&p);
  JNT_addConsumer(&p, 0, JNT_resetMatrix, nullptr);
  JNT_animSetFlags(0);
  JNT_setFlags(JNT_F_ALWAYS);
  JNT_setModel(a->model, a->joints);
  JNT_setMatrix(block);
  // Its own pose buffers: the last actor's may lie in a freed area.
  JNT_setCurve(a->pose[0], a->pose[1]);
  JNT_startProduction(0.0f, &p, nullptr);
  // Written again so that the block ends with the caller's root, whatever the production left in
  // joint 0.
  block[0] = root;
}

void rest_pose_once(sActor *a) {
  if (!evaluable(a)) return;
  JNT_setFlags(JNT_F_ALWAYS);
  JNT_setModel(a->model, a->joints);
  JNT_setMatrix(a->matrices);
  JNT_setModelMatrix();
}

void rest_motion(sActor *a) {
  // Fills both matrix blocks, so a later blend starts from the rest pose.
  ACT_resetMatrix(a);
  a->anim.entry = nullptr;
  a->anim.user = nullptr;
  a->anim.pack = nullptr;
  a->anim.flags &= ~(ANM_BLEND_IN | ANM_LOOP | ANM_END | ACT_A_RESTART);
  a->anim.step = ACT_FRAME;
  a->anim.motion = 0;
  a->anim.time = a->anim.start = a->anim.end = 0.0f;
  rest_pose_once(a);
}

// Shared by the paths of ACT_setMotion2 that switch now. The old number is saved before it is
// overwritten, any queued motion is dropped, and the restart bit is stripped from old and new
// flags so that it acts once.
void start(sActor *a, u32 m, u32 f, bool keep_blend_in) {
  a->previous_motion = a->anim.motion;
  a->anim.queued = ACT_NO_MOTION;
  a->anim.motion = (u16)(m & 0x7FFu);
  a->anim.flags &= ~(ANM_LOOP | ACT_A_RESTART | (keep_blend_in ? 0u : ANM_BLEND_IN));
  a->anim.flags |= f & ~ACT_A_RESTART;
  a->anim.queued_flags = 0;
  ANM_reset(&a->anim, pack_of(a, m));
}

u32 hidden_cut(const sActor *a) {
  return (a->flags & ACT_F_HIDDEN) && !(a->draw_flags & ACT_D_HIDDEN_CUT) ? JNT_F_CUT : 0u;
}

// 1 - (blend end - time) / blend time, held to 0..1; no blend time: 1.
f32 blend_weight(const sAnim &c) {
  // With a blend time of 8 ending at 8, time 2 gives 1 - 6/8 = 0.25. A zero or negative blend time
  // never reaches the division.
  if (!(c.blend_time > 0.0f)) return 1.0f;
  f32 w = 1.0f - (c.blend_end - c.time) / c.blend_time;
  return w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
}

}  // namespace

namespace {

// A root actor, then its children one level deep: skipped with it, or
// updated after it.
void update_family(sActor *a, int paused) {
  if (a->parent) return;
  // The root goes first because glued children read its matrices through their link records.
  ACT_updateMotionSub(a, paused);
  for (int i = 0; i < a->child_count && i < 4; ++i) {
    sActor *ch = a->children[i];
    if (!ch) continue;
    // The flag was just refreshed by the root's own update. A child that isn't evaluated must
    // carry it too, and loses it at its next evaluation.
    if (a->flags & ACT_F_SKIPPED)
      ch->flags |= ACT_F_SKIPPED;
    else
      ACT_updateMotionSub(ch, paused);
  }
}

}  // namespace

// Works through the shared current matrix, overwriting it: position, then rotation about x, y and
// z, then scale. The order of the calls decides the result.
void act_root_matrix(const sActor *a, ZglMatrix *out) {
  CUR_MATRIX_Set(&identity4s);
  CUR_MATRIX_SetT(&a->position);
  CUR_MATRIX_Rx4s(&a->rotation[0]);
  CUR_MATRIX_Ry4s(&a->rotation[1]);
  CUR_MATRIX_Rz4s(&a->rotation[2]);
  CUR_MATRIX_Sxyz4s(&a->scale);
  CUR_MATRIX_Get(out);
}

extern "C" {

void ACT_initMotion(sActor *a) {
  sAnim &c = a->anim;
  // Neither is a playable number, so the first motion asked for counts as a change.
  c.motion = ACT_NO_MOTION;
  c.queued = ACT_NO_MOTION;
  c.flags = ANM_LOOP;
  c.curve_mask = 0x1FF;
  c.step = ACT_FRAME;
  c.blend_time = BLEND_TIME;
  c.entry = nullptr;
  memset(a->motion_words, 0, sizeof a->motion_words);
  a->clip_radius = 0.0f;
  memset(&a->look.spine, 0, 32);  // the angle states
  // The count follows the slots really in use: a face attached before this
  // call keeps its slot, and detaching it must not take the count below 0.
  a->attach_count = 0;
  for (u8 used : a->attach_used) a->attach_count += used ? 1 : 0;

  // ACT_resetParent uses this same call to unglue a child, so attach a child after its own
  // ACT_initMotion, not before.
  JNT_initProducer(&a->producer);
  JNT_addConsumer(&a->producer, 0, JNT_computeMatrix, nullptr);
  // Face models get only the eye consumers; the spine and head ones, and the enemy look record,
  // are for bodies.
  if (act_model_named(a->model, "_face")) {
    JNT_addConsumer(&a->producer, LOOK_JOINT_EYE_L, LOOK_eyeL_cont, a);
    JNT_addConsumer(&a->producer, LOOK_JOINT_EYE_R, LOOK_eyeR_cont, a);
    return;
  }
  if (a->slot < ENEPC_COUNT) {
    sEnepc &e = enepc[a->slot];
    memset(e.look, 0, sizeof e.look);
    e.look_min = &look_min;
    e.look_max = &look_max;
  }
  JNT_addConsumer(&a->producer, LOOK_JOINT_SPINE, LOOK_sebo_cont, a);
  JNT_addConsumer(&a->producer, LOOK_JOINT_HEAD, LOOK_head_cont, a);
}

// Switches at once, dropping any queued motion. The motion already playing is left alone unless
// the restart flag is set.
void ACT_setMotion(sActor *a, u32 m) {
  if (m == ACT_MOTION_REST) {
    rest_motion(a);
    return;
  }
  if (m == a->anim.motion && !(a->anim.flags & ACT_A_RESTART)) return;
  a->anim.motion = (u16)(m & 0x7FFu);
  a->anim.queued = ACT_NO_MOTION;
  a->anim.queued_flags = 0;
  ANM_reset(&a->anim, pack_of(a, m));
  a->anim.flags &= ~(ANM_BLEND_IN | ANM_LOOP | ACT_A_RESTART);
  // Tells the next ACT_updateMotionSub to swap buffers, so the last pose becomes the one to blend
  // from.
  a->anim.flags |= ACT_A_STARTED;
}

// Asking for the playing motion only adds flags, unless a restart is asked. A new motion starts at
// once when no blend is running; during a blend it is queued, or replaces the blend if the replace
// flag is set.
void ACT_setMotion2(sActor *a, u32 m, u32 f) {
  sAnim &c = a->anim;
  if (m == ACT_MOTION_REST) {
    rest_motion(a);
    return;
  }
  if (m == c.motion) {
    if (f & ACT_A_RESTART) {
      start(a, m, f, false);
      return;
    }
    c.flags |= f & ~ACT_A_RESTART;
    return;
  }
  if (!(c.flags & ANM_BLENDING)) {
    start(a, m, f | ACT_A_STARTED, false);
    return;
  }
  // The queue holds one motion, so a second request during a blend drops the queued one and starts
  // now.
  if (c.queued != ACT_NO_MOTION) {
    start(a, m, f, false);
    return;
  }
  if (!(c.flags & ACT_A_REPLACE)) {
    c.queued = (u16)m;
    c.queued_flags = (u16)f;
    // Cuts the current motion short at the end of its blend; ACT_updateMotionSub starts the queued
    // one once it sees the end flag.
    c.end = c.blend_end;
    return;
  }
  // Replace the blending motion at once: blend on from its current pose.
  if (a->matrices && a->previous) {
    // The half-blended pose becomes the previous one here, without waiting for the started flag.
    // The root is carried over because the swapped-in block holds an older one.
    const ZglMatrix root = a->matrices[0];
    act_swap_buffers(a);
    a->matrices[0] = root;
  } else {
    // Keeps the toggle in step with the path that swaps.
    a->anim.toggle ^= 1u;
  }
  start(a, m, f, true);
}

void ACT_updateMotionSub(sActor *a, int paused) {
  sAnim &c = a->anim;
  // Taken before the queue is looked at: a motion started below keeps its started flag until the
  // next update, which does the swap and clears it.
  const u32 s = c.flags;
  if (!paused && a->blend_hold) a->blend_hold--;
  if ((a->flags & (ACT_F_HIDDEN | ACT_F_FREEZE)) == (ACT_F_HIDDEN | ACT_F_FREEZE)) return;

  // The delay runs out first, then the window. A delay of 2 and a window of 3 give two updates
  // with the flag clear, three with it set, then clear again with the window resting at -1.
  if (a->flag_delay != 0) {
    a->flag_delay--;
    c.flags &= ~ACT_A_TIMED;
  } else if (a->flag_window >= 0) {
    a->flag_window--;
    if (a->flag_window >= 0)
      c.flags |= ACT_A_TIMED;
    else
      c.flags &= ~ACT_A_TIMED;
  }

  if ((c.flags & ANM_END) && c.queued != ACT_NO_MOTION) {
    // The player's queued motion waits while the first enemy record is in use.
    const bool held = a == GameLoopState.player && enepc[0].state != 0;
    if (!held) ACT_setMotion2(a, c.queued, c.queued_flags);
  }

  if (!evaluable(a)) return;
  act_root_matrix(a, &a->matrices[0]);
  a->flags &= ~ACT_F_SKIPPED;
  if ((s & ACT_A_STARTED) && a->previous) {
    act_swap_buffers(a);
    // The root was computed into the block that is now the previous one, so it is copied across.
    a->matrices[0] = a->previous[0];
  }

  FCV2_setStep(c.step);
  JNT_animSetFlags(c.flags);
  const bool face = a->kind == 1;
  // While blend_hold is counting, the new motion is evaluated without blending.
  if ((s & ANM_BLENDING) && a->blend_hold == 0) {
    u32 jf = face ? 0x8082u : 0x8002u;
    if (a->flags & ACT_F_JNT_100) jf |= JNT_F_NO_CUT;
    jf |= hidden_cut(a);
    if (act_model_named(a->model, "quorin")) jf |= JNT_F_RAW_36_48;
    if (act_model_named(a->model, "boss_016") || act_model_named(a->model, "boss_019")) jf |= JNT_F_KEEP_SCALE;
    JNT_setFlags(jf);
    JNT_setInterpMatrix(a->previous, blend_weight(c));
    JNT_setCurve(a->pose[0], a->pose[1]);
  } else {
    u32 jf = JNT_F_ALWAYS | ((a->flags & ACT_F_JNT_100) ? JNT_F_NO_CUT : 0u) | hidden_cut(a);
    JNT_setFlags(jf);
  }

  JNT_setClipR(a->clip_radius);
  // Curve data failing its check is dropped for good, not just for this update.
  if (c.entry && FCV2_checkData(c.entry) != 0) c.entry = nullptr;
  JNT_setModel(a->model, a->joints);
  JNT_setFCurve(c.entry, c.curve_mask);
  JNT_setMatrix(a->matrices);
  JNT_setCurve(a->pose[0], a->pose[1]);

  f32 t = c.time;
  // Only the bound ahead is held: the end when playing forwards, the start when backwards. The
  // stored time isn't changed.
  if (c.step >= 0.0f) {
    if (t > c.end) t = c.end;
  } else if (t < c.start) {
    t = c.start;
  }
  JNT_startProduction(t, &a->producer, a);
  JNT_getRootTrans(&a->root_trans);

  const u32 r = a->producer.result;
  if (r & 0x10) a->flags |= ACT_F_SHAPES;
  // A clipped actor is marked skipped and its shapes dropped, so neither it nor its children are
  // drawn.
  if ((c.flags & ACT_A_REPORT_CULL) && (r & JNT_F_CLIPPED))
    a->flags = (a->flags & ~(ACT_F_SHAPES | ACT_F_SKIPPED)) | ACT_F_SKIPPED;

  if (s & ACT_A_STARTED) c.flags &= ~ACT_A_STARTED;
  // Comes last, so the pose above was made from the time as it stood on entry.
  ANM_update(&c);
}

void ACT_updateMotion(sActor *a) { update_family(a, 0); }
// The skeleton is still evaluated; the pause only stops blend_hold from counting down.
void ACT_updateMotionPause(sActor *a) { update_family(a, 1); }

void ACT_resetMatrix(sActor *a) {
  if (!a->matrices || !a->previous || !act_joints_ok(a->joints)) return;
  ZglMatrix root;
  act_root_matrix(a, &root);
  rest_into(a, a->matrices, root);
  rest_into(a, a->previous, root);
}

const void *ACT_animGetData(sActor *a, u32 m) { return PACK_getEntry(pack_of(a, m), (int)(m & 0xFFu)); }
const void *ACT_animGetCurrent(sActor *a) { return ANM_getEntry(&a->anim, pack_of(a, a->anim.motion)); }
const void *ACT_animGetUserData(sActor *a) { return a->anim.user; }
int ACT_animCheckData(sActor *a) { return FCV2_checkData(a->anim.entry); }

f32 *MotTransXYZ(f32 *v) {
  ZglMatrix m;
  zglMatrixStackSave(&m);
  // Moves along the matrix's own axes: each of the three values scales one row, and the sum is
  // added to the translation. The result points past the values read, so calls can walk a packed
  // list.
  for (int i = 0; i < 3; ++i) m.m[3][i] += v[0] * m.m[0][i] + v[1] * m.m[1][i] + v[2] * m.m[2][i];
  zglMatrixStackLoad(&m);
  return v + 3;
}

void MotInit(void) {}
void MotCalc(void) {}
void MotSetEx(void) {}
void GetMdlFileName(void) {}

}  // extern "C"

// Only pointers change hands, no pose is copied. Matrices and pose buffers must swap together, or
// a blend would pair one pose's matrices with the other's curves.
void act_swap_buffers(sActor *a) {
  ZglMatrix *m = a->matrices;
  a->matrices = a->previous;
  a->previous = m;
  JntPose *p = a->pose[0];
  a->pose[0] = a->pose[1];
  a->pose[1] = p;
  a->anim.toggle ^= 1u;
}
