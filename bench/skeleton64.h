// The benchmarks' 64-joint character: root, move joint, a body of plain and
// rigid joints and two legs of a chain start, two bones and a reaching end,
// with a motion that drives every channel a joint's type reads.
#pragma once
#include <vector>

#include "game1/actors/jnt.h"
#include "support/anim_data.h"

namespace bench64 {

constexpr int kJoints = 64;

// Root, move joint, a body of plain and rigid joints, two legs of a chain
// start, two bones and an end that reaches for a foot target.
inline zt::Skeleton skeleton() {
  zt::Skeleton s;
  s.group_a = kJoints;
  s.elements.push_back({JNT_PLAIN, 0});
  s.elements.push_back({JNT_PLAIN, 0, {0, 1, 0}});
  for (int i = 2; i < kJoints - 8; ++i)
    s.elements.push_back({(u16)(i % 4 == 0 ? JNT_RIGID : JNT_PLAIN), (u16)(i < 6 ? i - 1 : 2 + i % 4), {0, 0.1f, 0}});
  for (int leg = 0; leg < 2; ++leg) {
    u16 start = (u16)(kJoints - 8 + 4 * leg);
    s.elements.push_back({JNT_CHAIN_START, 1, {leg ? -0.2f : 0.2f, 0, 0}});
    s.elements.push_back({JNT_BONE, start});
    s.elements.push_back({JNT_BONE, (u16)(start + 1), {0.45f, 0, 0}});
    s.elements.push_back({JNT_CHAIN_END, (u16)(start + 2), {0.4f, 0, 0}});
  }
  return s;
}

inline std::vector<u8> motion() {
  const zt::Skeleton sk = skeleton();
  zt::CurveStream c;
  for (int i = 0; i < kJoints; ++i) {
    u16 flags = i == 1 ? JNT_ATTR_MOVE : 0;
    u16 type = sk.elements[i].type;
    // Chain ends reach for joint 3; every joint reads the channels its type takes.
    if (type == JNT_CHAIN_END) {
      c.joint(JNT_ATTR_FROM_A, 0, 3);
      continue;
    }
    u16 mask = type == JNT_BONE ? 0x1F8 : type == JNT_CHAIN_START ? 0x3F : 0x1FF;
    c.joint(flags, mask);
    for (int ch = 0; ch < 9; ++ch)
      if (mask >> ch & 1) {
        f32 from = ch >= 6 ? 1.0f : 0.01f * (f32)(i + ch), to = ch >= 6 ? 1.1f : 0.02f * (f32)(i + ch);
        c.keyed({{0, 0, from}, {0, 65535, to}});
      }
  }
  c.end_joints();
  zt::CurveSet set;
  set.duration = set.end = 60;
  set.attrs = {zt::attr_name("SKELETON")};
  set.stream = c.data();
  return zt::curve_set(set);
}

}  // namespace bench64
