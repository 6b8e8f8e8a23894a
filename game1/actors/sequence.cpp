/*
 * Plays scripted sequences on actors: moves, turns, motions and scalings, each a handler stored in
 * the actor's record in actSequence. Bits in request name the parts still running, bits in started
 * the parts whose first frame has set up its start and step. Once a frame an update function calls
 * the handlers in the order move, rotate, motion, scale; they change the actor and clear their own
 * request bits. When no bit is left, the update drops the handlers or, for an NPC, picks the next
 * sequence. Ground height follows the move, and ACT_updateMotion then advances the animation.
 */
#include "game1/actors/sequence.h"

#include <cmath>
#include <cstring>

#include "game1/actors/actors_internal.h"
#include "game1/actors/spline.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/play_clock.h"

extern "C" {
actSequenceRec actSequence[ACT_COUNT];
// SEQ_setMotion picks an entry with a random number masked to 0-3, so the length has to stay four
// or the mask has to change with it.
const s32 mtnIDLE[4] = {1, 6, 11, 9};
}

namespace {

constexpr f32 PI = 3.14159265f;
constexpr f32 TWO_PI = 6.2831853f;
constexpr f32 RUN_STEP = 1.0f / 12.0f;  // faster than this is a run
// Distances per frame, about 0.067 and 0.133. RUN_STEP, about 0.083, lies between them, so the two
// speeds select different motions.
constexpr f32 WALK_SPEED = 2.0f / 30.0f, RUN_SPEED = 4.0f / 30.0f;

// Headings of the d-pad's direction bits (up 1, right 2, left 4, down 8).
const f32 newsToDirection[16] = {0, PI, PI / 2, 3 * PI / 4, -PI / 2, -3 * PI / 4, 0, 0,
                                 0, 0,  PI / 4, 0,          -PI / 4, 0,           0, 0};

// The mask keeps the index inside the table only while ACT_COUNT is a power of two.
actSequenceRec &rec(const sActor *a) { return actSequence[a->slot & (ACT_COUNT - 1)]; }

// Goals, steps, home and wander_choice keep their old values; with request at zero they are not
// acted on until a new sequence sets its bits.
void reset_record(actSequenceRec &r) {
  r.started = r.request = r.update_mode = 0;
  r.script_method = nullptr;
  memset(r.reserved1, 0, sizeof r.reserved1);
  for (SeqHandler &h : r.handlers) h = nullptr;
}

f32 dist_xz(f32 dx, f32 dz) { return sqrtf(dx * dx + dz * dz); }

// A move or turn reached its goal: when only the motion (or nothing) is
// left, the whole sequence ends with it.
void part_done(actSequenceRec &r, u32 bits) {
  // With a move and a motion running, the end of the move leaves only the motion bit, so request
  // drops to 0 at once. With a turn still running, the motion bit stays as well.
  r.request &= ~bits;
  if ((r.request & ~SEQ_MOTION) == 0) r.request = 0;
}

void call_handlers(sActor *a) {
  actSequenceRec &r = rec(a);
  for (SeqHandler h : r.handlers)
    if (h) h(a);
}

void clear_handlers(sActor *a) {
  actSequenceRec &r = rec(a);
  for (SeqHandler &h : r.handlers) h = nullptr;
  a->flags &= ~ACT_F_WAIT;
  // Cleared so that the next sequence runs its first-frame setup again; a bit left set would make
  // a handler reuse the old start and step.
  r.started = 0;
}

void walk_motion(sActor *a, f32 step, u32 walk, u32 run) {
  a->anim.flags |= ANM_LOOP;
  ACT_setMotion(a, step <= RUN_STEP ? walk : run);
}

void move_xz(sActor *a, bool npc) {
  actSequenceRec &r = rec(a);
  ZglVector &p = a->position;
  if (!(r.started & SEQ_MOVE)) {
    r.started |= SEQ_MOVE;
    memcpy(r.move_start, &p.x, sizeof r.move_start);
    if (r.move_frames > 0) {
      const f32 n = (f32)r.move_frames;
      // Only a positive frame count derives the step; otherwise the caller's step is kept. A goal
      // 3 away in x and 4 in z over 10 frames gives 5 / 10 = 0.5 a frame.
      r.move_step = dist_xz((r.move_goal[0] - p.x) / n, (r.move_goal[2] - p.z) / n);
    }
    r.frame_counter = 0;
  }
  const f32 h = zglAtan2(r.move_goal[0] - p.x, r.move_goal[2] - p.z);
  // A requested y turn (0x4) owns the heading; without one the actor eases a tenth of the
  // remaining angle towards its path each frame.
  if (!(r.request & 0x4)) a->rotation[1] += nearDir(a->rotation[1], h) * 0.1f;
  if (!(r.request & SEQ_MOTION)) {
    a->anim.flags |= ANM_LOOP;
    if (npc) ACT_setMotion(a, r.move_step <= RUN_STEP ? 2 : 4);
  }
  // Tested before the step, which is still taken on the last frame, so the actor stops within one
  // step of the goal and is not snapped onto it.
  if (fabsf(r.move_step) >= dist_xz(r.move_goal[0] - p.x, r.move_goal[2] - p.z)) part_done(r, SEQ_MOVE);
  p.x += zglSin(h) * r.move_step;
  p.z += zglCos(h) * r.move_step;
  r.frame_counter++;
}

// The angle that points a at t around one axis. For axis 1, zero looks along +z, and a target
// straight along +x gives pi / 2.
f32 face_angle(const sActor *a, const sActor *t, int axis) {
  const ZglVector &p = a->position, &q = t->position;
  switch (axis) {
    case 0: return zglAtan2(q.y - p.y, q.z - p.z);
    case 1: return zglAtan2(q.x - p.x, q.z - p.z);
    default: return zglAtan2(q.x - p.x, q.y - p.y);
  }
}

// A spline move uses move_frames as two 16-bit halves, the running key first and the last key
// second, so it cannot hold a frame count at the same time.
const s16 *spline_counter(const actSequenceRec &r) { return (const s16 *)&r.move_frames; }

void ground_follow(sActor *a) {
  if (!(a->flags & ACT_F_GROUND)) return;
  // Off the ground the actor keeps its present height, unlike in ACT_updateDefault.
  const f32 h = UnduGet(a->position.x, a->position.z);
  if (h != UNDU_NO_GROUND) a->position.y = h;
}

sCamera *first_active_camera() {
  if (!pCurrentStudio) return nullptr;
  for (sCamera &c : pCurrentStudio->camera)
    if (c.active) return &c;
  return nullptr;
}

// A spline part: one key a frame into three values (the spline's units
// times unit); past its last frame its bits end.
void spline_part(actSequenceRec &r, u32 bits, s16 &counter, s16 last, const void *spline, f32 *out, f32 unit) {
  if ((r.started & bits) != bits) {
    r.started |= bits;
    counter = 0;
  }
  // Rotations are held in radians but keyed in degrees, so the values are divided by unit going in
  // and multiplied coming out.
  ZglVector v = {out[0] / unit, out[1] / unit, out[2] / unit, 0};
  SPL_getValueXYZ(&v, spline, (f32)counter);
  out[0] = v.x * unit;
  out[1] = v.y * unit;
  out[2] = v.z * unit;
  counter++;
  // The last key is played too: with last at 10, keys 0 to 10 take 11 frames.
  if (counter > last) r.request &= ~bits;
}

// Whole turns off an angle, so it stays within -2 pi to 2 pi.
f32 whole_turns_off(f32 a) { return fmodf(a, TWO_PI); }

}  // namespace

extern "C" {

f32 nearDir(f32 a, f32 b) {
  f32 d = whole_turns_off(b - a);
  const f32 n = truncf(d / PI);
  return d - 2.0f * n * PI;
}

// Puts every record and actor into the idle state; ACT_updateDefault runs no handlers, so
// sequences start only once another update is installed.
void ACT_initSequence(void) {
  for (actSequenceRec &r : actSequence) reset_record(r);
  for (sActor &a : actor) {
    a.script_object = 0;
    a.flags = ACT_F_SHADOW;
    a.signal = 0;
    a.sequence_word = 0;
    a.update = ACT_updateDefault;
    a.pre_draw = nullptr;
    // Every actor loses its links at once, so none is left half linked.
    a.child_count = 0;
    for (sActor *&c : a.children) c = nullptr;
    a.parent = nullptr;
    a.attach_count = 0;
    a.attached_at = -1;
    memset(a.attach_used, 0, sizeof a.attach_used);
    UnduParamInit(&a.ground);
    a.shadow_type = 1;
    a.shadow_size = 80;
  }
}

void ACT_initSequenceAt(sActor *a) { reset_record(rec(a)); }

// A given actor only loses its script object. Null stands for actor 0, which gets the default
// flags and shadow as well.
void ACT_initVMObject(sActor *a) {
  if (a) {
    a->script_object = 0;
    return;
  }
  sActor &z = actor[0];
  z.flags = ACT_F_SHADOW;
  z.shadow_type = 1;
  z.shadow_size = 80;
  z.script_object = 0;
}

sActor *ACT_createChr(int slot, int word) {
  sActor *a = ACT_create(slot, word);
  if (!a) return nullptr;
  a->shadow_type = 1;
  a->shadow_size = 80;
  a->signal = 0;
  a->script_object = 0;
  a->flags = ACT_F_SHADOW;
  a->update = ACT_updateSequence;
  a->sequence_word = 0;
  a->scale = {1.0f, 1.0f, 1.0f, 1.0f};
  reset_record(rec(a));
  return a;
}

// Unlike ACT_createChr, this leaves flags, shadow and scale as ACT_create set them. The record has
// no request yet, so the first ACT_updateNPC picks a sequence itself.
sActor *ACT_createNPC(int slot, int word) {
  sActor *a = ACT_create(slot, word);
  if (!a) return nullptr;
  UnduParamInit(&a->ground);
  a->update = ACT_updateNPC;
  a->signal = 0;
  a->sequence_word = 0;
  a->script_object = 0;
  reset_record(rec(a));
  return a;
}

void SEQ_setMotion(sActor *a) {
  actSequenceRec &r = rec(a);
  r.request |= SEQ_MOTION;
  r.motion_flags = 1;
  // A negative start tells SEQ_motion to set no range of its own.
  r.motion_start = r.motion_end = -1;
  r.motion_id = mtnIDLE[zglSRand() & 3u];
  r.motion_speed = 1.0f;
  r.blend_frames = 8;
}

void SEQ_setPositionRAND(sActor *a) {
  actSequenceRec &r = rec(a);
  r.move_step = 1.0f / 24.0f;
  r.request |= SEQ_MOVE;
  r.move_frames = -1;
  // Offsets run from -4 to 3 around home. Only the axis with the smaller one is used, so the walk
  // is along x or z: rx 1 and rz -4 give a goal at home x + 1 with z unchanged.
  const int rx = (int)(zglSRand() & 7u) - 4;
  const int rz = (int)(zglSRand() & 7u) - 4;
  if (std::abs(rz) > std::abs(rx)) {
    r.move_goal[0] = r.home[0] + (f32)rx;
    r.move_goal[2] = a->position.z;
  } else {
    r.move_goal[0] = a->position.x;
    r.move_goal[2] = r.home[2] + (f32)rz;
  }
}

void SEQ_setRotY2Player(sActor *a) {
  actSequenceRec &r = rec(a);
  r.handlers[1] = SEQ_rotate;
  r.request |= 0x4;
  r.rotate_target = GameLoopState.player;
  r.rotate_frames[1] = 10;
  // Bit 1 selects the y axis, so SEQ_rotate works out the goal from the target each frame and none
  // has to be set here.
  r.face_options = 0x2;
  ACT_setMotion(a, 7);
}

void ACT_updateDefault(sActor *a) {
  // No ground parks the actor at the no-ground height, as the field expects.
  if (a->flags & ACT_F_GROUND) a->position.y = UnduGet(a->position.x, a->position.z);
  ACT_updateMotion(a);
}

void ACT_updateSequence(sActor *a) {
  call_handlers(a);
  // Checked after the handlers, so a sequence that ends this frame also releases ACT_F_WAIT this
  // frame.
  actSequenceRec &r = rec(a);
  if (r.request == 0) {
    r.handlers[3] = nullptr;
    clear_handlers(a);
  }
  ground_follow(a);
  ACT_updateMotion(a);
}

void ACT_updateNPC(sActor *a) {
  actSequenceRec &r = rec(a);
  const ZglVector p0 = a->position;
  call_handlers(a);
  if (r.request == 0) {
    clear_handlers(a);
    // The choice drawn at the last change decides now: 0, one case in four, idles and the rest
    // walk. The new handler first runs next frame.
    if (r.wander_choice != 0) {
      SEQ_setPositionRAND(a);
      r.handlers[0] = SEQ_moveNPC_XZ;
    } else {
      r.handlers[2] = SEQ_motion;
      SEQ_setMotion(a);
    }
    r.wander_choice = zglSRand() & 3u;
  }
  ZglVector &p = a->position;
  a->frame_move = {p.x - p0.x, 0.0f, p.z - p0.z, 0.0f};
  const f32 aim_x = p.x, aim_z = p.z;
  // The handlers' move is taken back and passed to UnduCheck as a displacement from the old point,
  // so that walls and edges can limit it.
  p.x = p0.x;
  p.z = p0.z;
  a->ground.flags = (u16)((a->ground.flags & ~UNDU_EDGE_MASK) | UNDU_EDGE_SLIDE);
  const f32 h = UnduCheck(&a->position, &a->frame_move, &a->ground);
  if (h != UNDU_NO_GROUND) p.y = h;
  // Blocked by a wall: the point reached is not the one aimed at.
  if ((a->frame_move.x != 0.0f || a->frame_move.z != 0.0f) && dist_xz(aim_x, aim_z) != dist_xz(p.x, p.z))
    r.request &= ~SEQ_MOVE;
  ACT_updateMotion(a);
}

void ACT_updatePlayer(sActor *a) {
  sCamera *cam = first_active_camera();
  const sPadData &pad = PadData[0];
  const u16 held = pad.word1.held, pressed = pad.word1.pressed;
  ZglVector &p = a->position;
  if (held & 0x100) {
    if (pressed & 0x1) p.x = p.z = 0.0f;
    if (pressed & 0x4) a->ground_switch ^= 1;
  }
  // These height changes last only while ground_switch is nonzero; otherwise the ground height
  // replaces y further down.
  if (pressed & 0x8) p.y += 0.5f;
  if (pressed & 0x2) p.y -= 0.25f;

  ZglVector v = {0, 0, 0, 0};
  f32 speed = 0.0f;
  bool walk = true;
  const s8 sx = pad.stick_dz[ZGL_PAD_LX], sy = pad.stick_dz[ZGL_PAD_LY];
  if (sx != 0 || sy != 0) {
    v = {(f32)sx, 0.0f, (f32)sy, 0.0f};
    // The stick's deflection picks the speed: (50, 50) is about 71 and walks, (60, 60) is about 85
    // and runs.
    speed = dist_xz(v.x, v.z) < 80.0f ? WALK_SPEED : RUN_SPEED;
  } else if (held < 0x1000) {
    ACT_setMotion(a, 0);
    walk = false;
  } else {
    // Bits 12 to 15 are reordered to the table's up, right, left, down; the last two swap places.
    // Up with right, 0x3000, gives index 3 and the heading 3 pi / 4.
    const u32 i = ((held >> 12) & 1u) + 2u * ((held >> 13) & 1u) + 4u * ((held >> 15) & 1u) + 8u * ((held >> 14) & 1u);
    const f32 d = newsToDirection[i];
    v = {128.0f * zglSin(d), 0.0f, 128.0f * zglCos(d), 0.0f};
    speed = (held & 0x40) ? RUN_SPEED : WALK_SPEED;
  }
  if (walk) {
    if (cam) {
      ZglMatrix m = cam->camera_matrix;
      // Works on a copy without translation, so the camera turns the direction but its place adds
      // nothing. Only the angle of the result is used; the speed is already fixed.
      m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
      ZglVector t;
      zglVectorMulMat(&t, &m, &v);
      v = t;
    }
    const f32 aim = zglAtan2(v.x, v.z);
    const f32 d = nearDir(a->rotation[1], aim);
    f32 along = aim;
    // Above 50 degrees off, the actor turns by a quarter of the gap, below that by an eighth. It
    // walks straight along the aim until within 10 degrees, then along its own heading.
    if (fabsf(d) > 0.872665f) {
      a->rotation[1] += d / 4.0f;
    } else {
      a->rotation[1] += d / 8.0f;
      if (fabsf(d) <= 0.174533f) along = a->rotation[1];
    }
    p.x += zglSin(along) * speed;
    p.z += zglCos(along) * speed;
    ACT_setMotion(a, speed > RUN_STEP ? 3 : 1);
  }
  // Whole turns only: taking odd multiples of pi off would turn the actor round.
  if (fabsf(a->rotation[1] / PI) >= 2.0f) a->rotation[1] = whole_turns_off(a->rotation[1]);
  if (a->ground_switch == 0) p.y = UnduGet2(&a->ground, p.x, p.z);
  ACT_updateMotion(a);
}

void ACT_updateMPack(sActor *a) {
  zglMatrixStackUnit();
  SEQ_motion(a);
  ACT_updateMotion(a);
  // Set after ACT_updateMotion, so the play clock's time replaces whatever the update left there.
  a->anim.time = playControl.time;
  a->ground.tri = nullptr;
  // The returned height is dropped, so the actor's position is not changed.
  if (a->matrices) UnduGet2(&a->ground, a->matrices[0].m[3][0], a->matrices[0].m[3][2]);
}

void ACT_updateRECTRand(sActor *a) { ACT_updateMotion(a); }

void SEQ_moveXZ(sActor *a) { move_xz(a, false); }
void SEQ_moveNPC_XZ(sActor *a) { move_xz(a, true); }

// Follows a target that may move: heading and distance are taken anew each frame, while the step
// comes from the distance on the first frame.
void SEQ_moveChr(sActor *a) {
  actSequenceRec &r = rec(a);
  const sActor *t = (const sActor *)r.move_target;
  if (!t) {
    part_done(r, SEQ_MOVE);
    return;
  }
  ZglVector &p = a->position;
  if (!(r.started & SEQ_MOVE)) {
    r.started |= SEQ_MOVE;
    memcpy(r.move_start, &p.x, sizeof r.move_start);
    r.move_goal[0] = t->position.x;
    r.move_goal[2] = t->position.z;
    if (r.move_frames > 0) {
      const f32 n = (f32)r.move_frames;
      r.move_step = dist_xz((r.move_goal[0] - p.x) / n, (r.move_goal[2] - p.z) / n);
    }
    r.frame_counter = 0;
  }
  const f32 h = zglAtan2(t->position.x - p.x, t->position.z - p.z);
  if (!(r.request & 0x4)) a->rotation[1] = h;
  // Stops short of the target by half a unit plus one step: with a step of 0.1, once it is nearer
  // than 0.6.
  if (fabsf(r.move_step + 0.5f) > dist_xz(t->position.x - p.x, t->position.z - p.z)) {
    part_done(r, SEQ_MOVE);
    return;
  }
  p.x += zglSin(h) * r.move_step;
  p.z += zglCos(h) * r.move_step;
  if (!(r.request & SEQ_MOTION)) walk_motion(a, r.move_step, 1, 3);
  r.frame_counter++;
}

void SEQ_moveSPL(sActor *a) {
  actSequenceRec &r = rec(a);
  s16 *c = (s16 *)&r.move_frames;
  if (!(r.started & SEQ_MOVE)) {
    r.started |= SEQ_MOVE;
    c[0] = 0;
  }
  ZglVector v = a->position;
  SPL_getValueXYZ(&v, r.move_target, (f32)c[0]);
  // The heading comes from the old position to the new key, so it has to be set before the
  // position is overwritten.
  if (!(r.request & 0x4) && (r.move_options & SEQ_FACE_PATH))
    a->rotation[1] = zglAtan2(v.x - a->position.x, v.z - a->position.z);
  if (!(r.request & SEQ_MOTION)) a->anim.flags |= ANM_LOOP;
  a->position.x = v.x;
  a->position.y = v.y;
  a->position.z = v.z;
  c[0]++;
  // Clears only its own bit, not through part_done, so a motion in the same sequence plays on to
  // its end.
  if (c[0] > spline_counter(r)[1]) r.request &= ~SEQ_MOVE;
}

void SEQ_rotate(sActor *a) {
  actSequenceRec &r = rec(a);
  const sActor *t = (const sActor *)r.rotate_target;
  for (int k = 0; k < 3; ++k) {
    const u32 bit = 0x2u << k;
    if (r.started & bit) continue;
    if (r.request & bit) {
      r.rotate_start[k] = a->rotation[k];
      if ((r.face_options >> k) & 1u && t) r.rotate_goal[k] = face_angle(a, t, k);
      // Divides the shortest turn: from 0 to 3 pi / 2 over 10 frames the step is -pi / 20. A count
      // of 0 or less keeps the step given.
      if (r.rotate_frames[k] > 0) r.rotate_step[k] = nearDir(r.rotate_start[k], r.rotate_goal[k]) / (f32)r.rotate_frames[k];
      r.frame_counter = 0;
    } else {
      r.rotate_step[k] = 0.0f;
    }
    r.started |= bit;
  }
  for (int k = 0; k < 3; ++k) {
    const u32 bit = 0x2u << k;
    if (!(r.request & bit)) continue;
    // The goal follows a moving target but the step stays as first computed, so the turn may take
    // more or fewer frames than asked.
    if ((r.face_options >> k) & 1u && t) r.rotate_goal[k] = face_angle(a, t, k);
    const f32 d = nearDir(r.rotate_goal[k], a->rotation[k]);
    if (fabsf(r.rotate_step[k]) >= fabsf(d)) {
      a->rotation[k] = r.rotate_goal[k];
      part_done(r, bit);
      if (r.request == 0) return;
    } else {
      a->rotation[k] += r.rotate_step[k];
    }
  }
}

void SEQ_rotateSPL(sActor *a) {
  actSequenceRec &r = rec(a);
  spline_part(r, SEQ_ROTATE, r.rotate_counter, r.rotate_last, r.rotate_target, a->rotation, PI / 180.0f);
}

void SEQ_motion(sActor *a) {
  actSequenceRec &r = rec(a);
  sAnim &c = a->anim;
  if (!(r.started & SEQ_MOTION)) {
    r.started |= SEQ_MOTION;
    c.flags &= ~ANM_BLEND_IN;
    c.blend_time = (f32)r.blend_frames / 30.0f;
    r.motion_flags |= ACT_A_RESTART;
    // Speed 1 advances the animation by 1/30 second a frame; frame numbers below are converted to
    // seconds the same way.
    c.step = r.motion_speed / 30.0f;
    ACT_setMotion2(a, (u32)r.motion_id, r.motion_flags);
    if (r.motion_start >= 0) {
      c.start = (f32)r.motion_start / 30.0f;
      c.end = (f32)r.motion_end / 30.0f;
      // A motion played backwards starts from the end of its range. Frames 15 to 45 give 0.5 to
      // 1.5 seconds, and a negative step starts at 1.5.
      c.time = c.step < 0.0f ? c.end : c.start;
    }
  }
  // The motion's end counts only when no other part is running; a move or turn still under way
  // keeps the sequence alive.
  if ((r.request & ~SEQ_MOTION) == 0 && (c.flags & ANM_END)) r.request = 0;
  r.motion_time += c.step;
}

void SEQ_scale(sActor *a) {
  actSequenceRec &r = rec(a);
  f32 *s = &a->scale.x;
  for (int k = 0; k < 3; ++k) {
    // Bits 0x20, 0x40 and 0x80 stand for x, y and z. Axes not requested are marked started with a
    // zero step.
    const u32 bit = 0x20u << k;
    if (r.started & bit) continue;
    if (r.request & bit) {
      r.scale_start[k] = s[k];
      if (r.scale_frames[k] > 0) r.scale_step[k] = (r.scale_goal[k] - r.scale_start[k]) / (f32)r.scale_frames[k];
      r.frame_counter = 0;
    } else {
      r.scale_step[k] = 0.0f;
    }
    r.started |= bit;
  }
  for (int k = 0; k < 3; ++k) {
    const u32 bit = 0x20u << k;
    if (!(r.request & bit)) continue;
    if (fabsf(r.scale_step[k]) >= fabsf(r.scale_goal[k] - s[k])) {
      // Set exactly to the goal, so rounding in the steps leaves no remainder.
      s[k] = r.scale_goal[k];
      r.request &= ~bit;
    } else {
      s[k] += r.scale_step[k];
    }
  }
}

void SEQ_scaleSPL(sActor *a) {
  actSequenceRec &r = rec(a);
  spline_part(r, SEQ_SCALE, r.scale_counter, r.scale_last, r.scale_spline, &a->scale.x, 1.0f);
}

}  // extern "C"
