#include "support/game2_motion.h"

namespace zt {

ZhrDesc game2_motion_skeleton() {
  ZhrDesc d;
  d.joints = 6;
  d.faces = 1;
  d.dynamics = 2;
  d.locator_ids = {7};
  return d;
}

ZacDesc game2_motion_anim(int entry) {
  const bool sway = entry == 0;
  ZacDesc d;
  d.start = 0;
  d.end = sway ? 60 : 30;
  const ZhrDesc skeleton = game2_motion_skeleton();
  const float swing = sway ? 0.6f : 0.4f;
  // Channels: translate x y z, rotate x y z, scale x y z.
  for (unsigned j = 0; j < skeleton.joints; ++j) {
    ZacBlock b;
    b.mask = sway ? 0x010 : 0x008;  // rotate y, or rotate x
    const float amp = swing * (float)(j + 1) / (float)skeleton.joints;
    const int16_t half = (int16_t)(d.end / 2), end = (int16_t)d.end;
    // Out and back: smooth, packed and split-tangent keys into a flat end.
    b.curves.push_back({{2, 0, 0, 0.3f}, {3, half, amp, 0.0f, 0.0f}, {5, end, 0, -0.3f, 0.0f}});
    if (j == 0) {
      // The first joint also rises and settles: linear keys and a flat one.
      b.mask |= 0x002;
      b.curves.insert(b.curves.begin(), ZacCurve{{1, 0, 0}, {1, half, 0.5f}, {0, end, 0}});
    }
    d.joints.push_back(b);
  }
  d.faces = {{}};
  d.dynamics = {{}, {}};
  d.visibility = {{{{0, 1}, {(float)d.end, 1}}}};
  return d;
}

std::vector<ArcFile> game2_motion_entries() {
  std::vector<std::string> anims;
  for (int e = 0; e < GAME2_MOTION_ENTRIES; ++e) anims.push_back(zac_file(game2_motion_anim(e)));
  return {{GAME2_MOTION_HRC, zhr_file(game2_motion_skeleton()), false, 0},
          {GAME2_MOTION_ANIM, anims[0], false, 0},
          {GAME2_MOTION_PACKAGE, anim_table(anims), false, 0}};
}

}  // namespace zt
