// What the joint modules (evaluation, chain consumers) share.
#pragma once
#include "game1/actors/jnt.h"

inline JntWork *jnt_work() { return (JntWork *)(uintptr_t)JNT_WORK_ADDR; }

inline int jnt_total(const JntWork *w) { return w->joints ? w->joints->total : 0; }
inline int jnt_group_end(const JntWork *w, int groups) {
  const JntData *j = w->joints;
  int end = 0;
  if (groups > 0) end += j->group_a;
  if (groups > 1) end += j->group_b;
  if (groups > 2) end += j->group_c;
  if (groups > 3) end += j->group_d;
  return end < j->total ? end : j->total;
}

// Sets the three axis-row scale words of a joint matrix to 1.
inline void jnt_unit_scales(ZglMatrix *m) { m->m[0][3] = m->m[1][3] = m->m[2][3] = 1.0f; }

extern const ZglMatrix jnt_identity4s;

// Runs `step` from the counter up to `end` (exclusive).
inline JntElement *jnt_run(JntWork *w, int end, JntElement *(*step)(JntWork *, JntElement *)) {
  JntElement *e = w->first + w->counter;
  while (w->counter < end) e = step(w, e);
  return w->first + w->counter;
}

// Blends joints [from, end) with the previous motion, leaving the counter at end.
void jnt_blend(JntWork *w, int from, int end);

// Movement follow of the hair and cloth secondary motion, on the actor's
// follow fields (flags, gain, last x, velocity, last z, amount).
struct JntFollow {
  u8 flags;
  f32 gain;
  f32 last_x, velocity, last_z, amount;
};
void jnt_follow_step(JntFollow *f, f32 x, f32 z, f32 facing, u32 working_flags);
