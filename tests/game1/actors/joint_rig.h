// A fixture skeleton with a two-key motion, evaluated as the actor does, and
// double-precision references of the joint matrices.
#pragma once
#include <array>
#include <cmath>
#include <cstring>

#include "game1/actors/jnt.h"
#include "support/anim_data.h"
#include "support/console_memory.h"
#include "support/math_support.h"

namespace jt {

using Mat = zt::DMat;
using Vec = std::array<double, 3>;
using zt::dmat;
using zt::dmul;
using zt::fmat;

inline Mat identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

inline Mat rot_x(double a) {
  double c = cos(a), s = sin(a);
  return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}
inline Mat rot_y(double a) {
  double c = cos(a), s = sin(a);
  return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}
inline Mat rot_z(double a) {
  double c = cos(a), s = sin(a);
  return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}
inline Mat translate(const Vec &t) {
  Mat m = identity();
  m[3] = {t[0], t[1], t[2], 1};
  return m;
}
inline Mat scale(const Vec &s) {
  Mat m = identity();
  m[0][0] = s[0], m[1][1] = s[1], m[2][2] = s[2];
  return m;
}

// A joint as the evaluation forms it: scale, then the angles about x, y, z
// in that order of application, then the translation, then the parent.
inline Mat joint(const Mat &parent, const Vec &t, const Vec &r, const Vec &s = {1, 1, 1}) {
  return dmul(dmul(dmul(dmul(dmul(scale(s), rot_x(r[2])), rot_y(r[1])), rot_z(r[0])), translate(t)), parent);
}

// The plain form of a 4s matrix.
inline Mat plain(const ZglMatrix &m) {
  Mat p{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) p[r][c] = (double)m.m[r][c] * m.m[r][3];
  for (int c = 0; c < 4; ++c) p[3][c] = m.m[3][c];
  return p;
}

inline double max_diff(const Mat &a, const Mat &b) {
  double d = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) d = std::fmax(d, std::fabs(a[r][c] - b[r][c]));
  return d;
}

inline Vec pos(const ZglMatrix &m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }
inline Vec axis_x(const ZglMatrix &m) { return {m.m[0][0], m.m[0][1], m.m[0][2]}; }
inline Vec sub(const Vec &a, const Vec &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const Vec &a, const Vec &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double len(const Vec &a) { return sqrt(dot(a, a)); }
inline double dist(const Vec &a, const Vec &b) { return len(sub(a, b)); }
// 1 - cos of the angle between two directions: 0 when parallel.
inline double off_parallel(const Vec &a, const Vec &b) { return 1.0 - dot(a, b) / (len(a) * len(b)); }

constexpr u32 JOINTS_AT = 0x01200000u;
constexpr u32 MOTION_AT = 0x01210000u;

// Joint indexes of the fixture.
enum : int { ROOT, HIPS, SPINE, TARGET, LEG, THIGH, SHIN, FOOT, HAND, JOINTS };

constexpr double A_LEN = 0.5, B_LEN = 0.4;

// Two keys at 0 and 1 s, linear.
inline std::vector<zt::PackedKey> ramp(f32 from, f32 to) { return {{0, 0, from}, {0, 65535, to}}; }
inline double at(double from, double to, double t) { return from + (to - from) * t; }

// The motion's channels.
struct Motion {
  f32 hips_x0 = 0.0f, hips_x1 = 2.0f;
  f32 spine_r0[3] = {0.0f, 0.2f, 0.0f}, spine_r1[3] = {0.6f, 0.2f, -0.4f};
  f32 spine_sx0 = 1.0f, spine_sx1 = 2.0f;
  f32 target0[3] = {0.5f, 0.5f, 0.2f}, target1[3] = {0.55f, 0.45f, 0.1f};
  bool leg_moves = false;  // the chain start's translation is animated
  const char *name = "SKELETON";
};

inline zt::Skeleton skeleton() {
  zt::Skeleton s;
  s.group_a = 8;
  s.group_d = 1;
  s.elements = {
      {JNT_PLAIN, 0},
      {JNT_PLAIN, ROOT, {0, 1, 0}},
      {JNT_PLAIN, HIPS, {0, 0.5f, 0}, {0.1f, 0, 0}},
      {JNT_PLAIN, ROOT},
      {JNT_CHAIN_START, HIPS, {0.2f, 0, 0}},
      {JNT_BONE, LEG},
      {JNT_BONE, THIGH, {(f32)A_LEN, 0, 0}},
      {JNT_CHAIN_END, SHIN, {(f32)B_LEN, 0, 0}},
      {JNT_PLAIN, SPINE, {0, 0.3f, 0}},
  };
  return s;
}

inline std::vector<u8> motion_bytes(const Motion &m) {
  zt::CurveStream c;
  c.joint(0, 0);
  c.joint(JNT_ATTR_MOVE, 0x7).keyed(ramp(m.hips_x0, m.hips_x1)).constant(1.0f).constant(0.0f);
  c.joint(0, 0x78)
      .keyed(ramp(m.spine_r0[0], m.spine_r1[0]))
      .keyed(ramp(m.spine_r0[1], m.spine_r1[1]))
      .keyed(ramp(m.spine_r0[2], m.spine_r1[2]))
      .keyed(ramp(m.spine_sx0, m.spine_sx1));
  c.joint(0, 0x7)
      .keyed(ramp(m.target0[0], m.target1[0]))
      .keyed(ramp(m.target0[1], m.target1[1]))
      .keyed(ramp(m.target0[2], m.target1[2]));
  if (m.leg_moves)
    c.joint(0, 0x1).keyed(ramp(0.9f, 0.9f));
  else
    c.joint(0, 0);
  c.joint(0, 0).joint(0, 0);
  c.joint(JNT_ATTR_FROM_A, 0, TARGET).end_joints();
  zt::CurveSet set;
  set.duration = 30;
  set.end = 30;
  set.attrs = {zt::attr_name(m.name)};
  set.stream = c.data();
  return zt::curve_set(set);
}

// A curve set for the fixture's name around a stream.
inline const void *motion_for(const zt::CurveStream &stream) {
  zt::CurveSet set;
  set.duration = set.end = 30;
  set.attrs = {zt::attr_name("SKELETON")};
  set.stream = stream.data();
  return (const void *)(uintptr_t)zt::place(MOTION_AT, zt::curve_set(set));
}

// A motion for the fixture's name whose stream holds no joints: every joint
// takes its rest pose.
inline const void *rest_motion() { return motion_for(zt::CurveStream().end_joints()); }

struct Rig {
  // Room for the largest skeleton a test builds.
  static constexpr int SLOTS = JNT_JOINT_MAX;
  alignas(16) ZglMatrix block[SLOTS];
  alignas(16) ZglMatrix previous[SLOTS];
  JntProducer producer;
  const void *joints = nullptr;
  const void *motion = nullptr;
  alignas(16) Mat world;

  // Back to a fresh rig with consumer 0 = JNT_computeMatrix.
  void reset() {
    // The actor's world matrix: a quarter turn about y, then a move.
    world = dmul(rot_y(M_PI / 2), translate({10, 0, 5}));
    JNT_initProducer(&producer);
    JNT_addConsumer(&producer, 0, JNT_computeMatrix, nullptr);
    memset(block, 0, sizeof block);
    memset(previous, 0, sizeof previous);
    weight = 1.0f;
  }

  void place(const zt::Skeleton &s = skeleton(), const Motion &m = Motion()) {
    joints = (const void *)(uintptr_t)zt::place(JOINTS_AT, zt::joint_data(s));
    motion = (const void *)(uintptr_t)zt::place(MOTION_AT, motion_bytes(m));
  }
  // Joint data in its rest pose.
  void place_rest(const zt::Skeleton &s) {
    joints = (const void *)(uintptr_t)zt::place(JOINTS_AT, zt::joint_data(s));
    motion = rest_motion();
  }

  void fill(f32 v) {
    for (ZglMatrix &m : block)
      for (auto &row : m.m)
        for (f32 &x : row) x = v;
  }

  // One evaluation as the actor runs it.
  u32 evaluate(f32 t, u32 flags = JNT_F_ALWAYS, u32 anim = 0, int curve_mask = 0x1FF) {
    block[0] = world_4s();
    JNT_setFlags(flags);
    JNT_animSetFlags(anim);
    JNT_setClipR(1.0f);
    JNT_setModel(nullptr, joints);
    JNT_setFCurve(motion, curve_mask);
    JNT_setMatrix(block);
    JNT_setInterpMatrix(previous, weight);
    JNT_setCurve(nullptr, nullptr);
    JNT_startProduction(t, &producer, nullptr);
    return producer.result;
  }

  ZglMatrix world_4s() const {
    ZglMatrix z = fmat(world);
    for (int r = 0; r < 3; ++r) z.m[r][3] = 1.0f;
    return z;
  }

  f32 weight = 1.0f;
};

// Rigs live in static storage: the matrices want their 16-byte alignment,
// which a test fixture on the heap need not get.
inline Rig &fresh_rig(int which = 0) {
  static Rig rigs[2];
  rigs[which].reset();
  return rigs[which];
}

// References of the fixture's plain joints at time t (model space).
struct Expected {
  Mat hips, spine, target, leg, hand_world;
  Vec origin, target_pos;
};

inline Expected expected(double t, const Mat &world, const Motion &m = Motion()) {
  Expected e;
  e.hips = translate({at(m.hips_x0, m.hips_x1, t), 1, 0});
  e.spine = joint(e.hips, {0, 0.5, 0},
                  {at(m.spine_r0[0], m.spine_r1[0], t), at(m.spine_r0[1], m.spine_r1[1], t),
                   at(m.spine_r0[2], m.spine_r1[2], t)},
                  {at(m.spine_sx0, m.spine_sx1, t), 1, 1});
  e.target_pos = {at(m.target0[0], m.target1[0], t), at(m.target0[1], m.target1[1], t),
                  at(m.target0[2], m.target1[2], t)};
  e.target = translate(e.target_pos);
  e.leg = joint(e.hips, {0.2, 0, 0}, {0, 0, 0});
  e.origin = {e.leg[3][0], e.leg[3][1], e.leg[3][2]};
  e.hand_world = dmul(joint(e.spine, {0, 0.3, 0}, {0, 0, 0}), world);
  return e;
}

}  // namespace jt
