// What the move-effect files share: the constructors of the type table, the
// lifetime rule, the work areas' bound, histories and the GIF writers of
// the packet-draw callbacks.
#pragma once
#include <cstring>

#include "game1/battle/presentation/mef.h"
#include "game1/effect/sef.h"

extern "C" {
s32 MEfCreate_MSP00(MEfObj *object);
s32 MEfCreate_BP00(MEfObj *object);
s32 MEfCreate_SMP01(MEfObj *object);
s32 MEfCreate_EAC00(MEfObj *object);
s32 MEfCreate_AMP02(MEfObj *object);
s32 MEfCreate_MSP02(MEfObj *object);
s32 MEfCreate_SOLB(MEfObj *object);
s32 MEfCreate_ECM01(MEfObj *object);
s32 MEfCreate_ECM02(MEfObj *object);
s32 MEfCreate_GRAVON(MEfObj *object);
s32 MEfCreate_EAD00(MEfObj *object);
s32 MEfCreate_SO14(MEfObj *object);
s32 MEfCreate_DORA(MEfObj *object);
s32 MEfCreate_VELBW02(MEfObj *object);
}

constexpr f32 MEF_PI = 3.1415927f;
constexpr f32 MEF_TWO_PI = 6.2831855f;

// A family's work, checked against the object's room when it is compiled.
template <typename W>
W &mef_work(MEfObj *o) {
  static_assert(sizeof(MEfParams) + sizeof(W) <= MEF_WORK_LIMIT, "a move effect's work passes its object");
  static_assert(alignof(W) <= 16);
  return *reinterpret_cast<W *>(o->work);
}
template <typename W>
W &mef_work(MEfParams *p) {
  return mef_work<W>(reinterpret_cast<MEfObj *>(reinterpret_cast<u8 *>(p) - offsetof(MEfObj, params)));
}

// The lifetime rule: the counter (the work's first field) counts up; the
// hit frame raises the hit, a counter past the last frame ends the object.
template <typename Counter, s32 HIT, s32 LAST>
void mef_lifetime(MEfObj *o, MEfParams *) {
  Counter &c = *reinterpret_cast<Counter *>(o->work);
  c = (Counter)(c + 1);
  if (c == HIT) sefHitEffect();
  if (c > LAST) MEfObjDestroy(o);
}

// A constructor's last step: its callbacks (any may be null).
inline void mef_set_callbacks(MEfObj *o, MEfObjFunc move, MEfObjFunc model, MEfObjFunc packet, MEfObjFunc life) {
  o->move = move;
  o->modelDraw = model;
  o->packetDraw = packet;
  o->lifetime = life;
}

// Histories keep the newest entry first: every entry moves one older and
// the oldest is dropped.
template <typename T, size_t N>
void mef_shift(T (&h)[N]) {
  memmove(&h[1], &h[0], sizeof(T) * (N - 1));
}

// A script value as a float; anything not finite is 0.
inline f32 mef_finite(f32 v) { return __builtin_isfinite(v) ? v : 0.0f; }

// ---- GIF writers over a packet context (common/battle/mef_gp.h); the
// strips project through the first pass's camera.
const MefGpView &mef_view(void);
// The half diagonal MEfMake4Vertex2 turns its corners at.
constexpr f32 MEF_CORNER_REACH = 1.414f;
class MefStrip : public MefGpStrip {
 public:
  MefStrip(MGsGP *gp, u32 prim, u64 regs, u32 nreg, s32 hold) : MefGpStrip(mef_view(), gp, prim, regs, nreg, hold) {}
};

// Tests: loops the writers dropped for want of room since the start.
u32 mef_dropped_for_tests(void);

// Tests: a smoke-trail missile's path points, and its live puffs in the
// order they are drawn (false, 0 for another kind of object).
struct MefMissileView {
  ZglVector start, aim, current;
  s32 counter;
};
struct MefPuffView {
  ZglVector at;
  f32 half, angle;
  s32 step;
};
bool mef_missile_for_tests(MEfObj *o, MefMissileView *out);
s32 mef_puffs_for_tests(MEfObj *o, MefPuffView *out, s32 max);

// Tests: a stream's control points and spins, its head and live entries.
struct MefStreamView {
  ZglVector points[4];
  f32 spins[4];
  ZglVector head;
  s32 live;
  s32 counter;
};
bool mef_stream_for_tests(MEfObj *o, MefStreamView *out);

// Tests: a bolt's second counter and its particles' heads and steps; a
// spiral's colour and start angle.
struct MefBoltView {
  s32 n;
  ZglVector head[5], velocity[5];
  s32 live[5];
};
bool mef_bolt_for_tests(MEfObj *o, MefBoltView *out);
bool mef_spiral_for_tests(MEfObj *o, u8 *rgb, f32 *angle);
