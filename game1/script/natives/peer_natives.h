// What the character and map-unit natives share: filling a sequence record
// (both tables keep the actors' layout), the wait on a busy peer, argument
// checks and the Vector4f results. The two classes differ only in what
// PeerRules and the callers' handlers say.
#pragma once
#include "game1/actors/sequence.h"
#include "game1/actors/spline.h"
#include "game1/engine/math.h"
#include "game1/script/vm.h"

struct PeerRules {
  u8 own_thread;      // the kind of the peer's own script thread
  u8 wait_kind;       // the thread wait on a busy peer
  bool wait_mask;     // characters note which parts a wait covers
  bool chr_motion;    // motion numbers below 0x1000000 minus 1; a whole motion blends 8 frames
};

constexpr f32 PEER_PI = 3.1415927f;
constexpr u32 PEER_BUSY = 0x2;  // the flag both actors and units wait on

inline f32 peer_f(u32 word) { return pc_bits_f32(word); }
inline void *peer_obj(u32 word) { return (void *)(uintptr_t)word; }
inline f32 peer_radians(f32 degrees) { return degrees / 180.0f * PEER_PI; }
inline f32 peer_degrees(f32 radians) { return radians * 180.0f / PEER_PI; }
// Degrees a second as radians a frame.
inline f32 peer_angle_step(f32 degrees_per_second) { return degrees_per_second / 180.0f * PEER_PI / 30.0f; }
inline void peer_flag(u32 &word, u32 bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

// Only a wait argument of 1 waits: the peer is busy, and its own thread (or
// a thread that waits for peers) yields until the peer's sequence ends.
void peer_wait(ScriptThread *t, u32 *flags, const void *peer, u32 wait, const PeerRules &rules);

// The families below store what their forms ask for and answer the wait
// argument. Forms: 0 frames, 1 speed; move and rotate also 2 frames and 3
// speed toward target (an actor).
template <class Peer, class Rec, class Step>
u32 peer_seq_move(Peer &p, Rec &r, int form, const u32 *args, bool relative, Step step, const void *target,
                  const PeerRules &rules) {
  r.handlers[0] = step;
  r.request |= SEQ_MOVE;
  if (rules.wait_mask) r.wait_mask = 1;
  if (form <= 1) {
    r.move_frames = form == 0 ? (s32)args[1] : -1;
    r.move_goal[0] = peer_f(form == 0 ? args[2] : args[1]) + (relative ? p.position.x : 0.0f);
    r.move_goal[2] = peer_f(form == 0 ? args[3] : args[2]) + (relative ? p.position.z : 0.0f);
    if (form == 1) r.move_step = peer_f(args[3]) / 30.0f;
    return args[4];
  }
  r.move_frames = form == 2 ? (s32)args[1] : -1;
  r.move_target = target;
  if (form == 3) r.move_step = peer_f(args[2]) / 30.0f;
  return args[3];
}

template <class Peer, class Rec, class Step>
u32 peer_seq_rotate(Peer &p, Rec &r, int axis, int form, const u32 *args, bool relative, Step step,
                    const void *target) {
  const u32 face = 1u << axis;
  r.handlers[1] = step;
  r.request |= 2u << axis;
  if (form <= 1) {
    r.rotate_frames[axis] = form == 0 ? (s32)args[1] : -1;
    r.face_options &= ~face;
    r.rotate_goal[axis] = peer_radians(peer_f(form == 0 ? args[2] : args[1])) + (relative ? p.rotation[axis] : 0.0f);
  } else {
    r.rotate_frames[axis] = form == 2 ? (s32)args[1] : -1;
    r.face_options |= face;
    r.rotate_target = target;
  }
  if (form == 1 || form == 3) r.rotate_step[axis] = peer_angle_step(peer_f(args[2]));
  return args[3];
}

template <class Peer, class Rec, class Step>
u32 peer_seq_scale(Peer &p, Rec &r, int axis, int form, const u32 *args, bool relative, Step step) {
  const f32 now[3] = {p.scale.x, p.scale.y, p.scale.z};
  r.handlers[3] = step;
  r.request |= 0x20u << axis;
  r.scale_frames[axis] = form == 0 ? (s32)args[1] : -1;
  r.scale_goal[axis] = peer_f(form == 0 ? args[2] : args[1]) + (relative ? now[axis] : 0.0f);
  if (form == 1) r.scale_step[axis] = peer_f(args[2]) / 30.0f;
  return args[3];
}

// Form 0: motion, flags, rate; form 1: motion, first, last, blend, flags, rate.
template <class Rec, class Step>
u32 peer_seq_motion(Rec &r, int form, const u32 *args, Step step, const PeerRules &rules) {
  const u32 motion = args[1];
  r.handlers[2] = step;
  r.request |= SEQ_MOTION;
  r.motion_id = (s32)(rules.chr_motion && motion < 0x1000000u ? motion - 1 : motion);
  if (form == 0) {
    r.motion_flags = args[2];
    r.motion_speed = peer_f(args[3]);
    r.motion_start = r.motion_end = -1;
    if (rules.chr_motion) r.blend_frames = 8;
    return args[4];
  }
  r.motion_start = (s16)args[2];
  r.motion_end = (s16)args[3];
  r.blend_frames = (u8)args[4];
  r.motion_flags = args[5];
  r.motion_speed = peer_f(args[6]);
  return args[7];
}

// Spline parts: 0 move (mode: its options), 1 rotate, 3 scale.
template <class Rec, class Step>
void peer_seq_spline(Rec &r, int part, const SplineRec *sp, u32 mode, Step step, const PeerRules &rules) {
  r.handlers[part] = step;
  const u32 bits = part == 0 ? SEQ_MOVE : part == 1 ? SEQ_ROTATE : SEQ_SCALE;
  r.request |= bits;
  if (rules.wait_mask) r.wait_mask = bits;
  if (part == 0) {
    r.move_target = sp;
    // The counter in the low half, the last frame in the high half.
    r.move_frames = (s32)((u32)(u16)sp->length << 16);
    r.move_options = (u16)mode;
  } else if (part == 1) {
    r.rotate_target = sp;
    r.rotate_last = sp->length;
  } else {
    r.scale_spline = sp;
    r.scale_last = sp->length;
  }
}

// Arguments. Each null answer is logged once per native through noted.
// A zorv/util/Spline object.
const SplineRec *peer_spline_arg(u32 word, const char *native, u32 *noted);
// The characters of a String object.
const ScriptArray *peer_string_chars(u32 word);
// A primitive array of the element letter, its elements inside the heap.
const ScriptArray *peer_primitive_array(u32 word, char letter);
// A zorv/util/Vector4f object: the class word, then z, y, x, w.
u32 *peer_vector_arg(u32 word, const char *native, u32 *noted);
void peer_vector_set(u32 *vector, f32 x, f32 y, f32 z, f32 w);

// One static Vector4f a native answers, overwritten by its next call.
struct PeerVector {
  u32 words[5];
  bool registered;
};
// The vector filled, as a result word; 0 while no Vector4f class is loaded.
u32 peer_vector_result(PeerVector &v, f32 x, f32 y, f32 z, f32 w);

// n of 1 to 4 bytes at offset of an area of size bytes: all inside it.
inline bool peer_bytes_inside(u32 offset, u32 n, u32 size) { return offset <= size && n <= size - offset; }
// The n low bytes of value, least significant first.
void peer_args_set(u8 *area, u32 offset, u32 value, u32 n);
u32 peer_args_get(const u8 *area, u32 offset, u32 n);

// Start mode 1: the receiver's method of the String's name and "()V", or
// null, and the receiver's own thread set to run it.
ScriptMethod *peer_find_method(void *receiver, u32 name_word);
void peer_run_thread(void *receiver, ScriptMethod *method, JThreadStep step);

// "px".."pz" from a position; "rx".."rz" from radians, in degrees or not.
void peer_translate_to_fields(void *object, const ZglVector &position);
void peer_rotate_to_fields(void *object, const f32 rotation[3], bool degrees);
void peer_translate_from_fields(const void *object, ZglVector &position);
void peer_rotate_from_fields(const void *object, f32 rotation[3]);
