// An actor's skeleton for tests of effect points: joint matrices (joint j a
// move to (j, 100 + j, -j)), weapon point n (0-7) at joint 1 + n, and the
// nulls missing until a test places them.
#pragma once
#include "game1/actors/actor.h"
#include "game1/actors/jnt.h"

namespace zt {

struct ActorSkeleton {
  static constexpr int JOINTS = 24;
  JntData joints = {};
  s32 accessories[8 + 41];
  ZglMatrix matrices[JOINTS];

  void attach(sActor &a) {
    joints.magic = JNT_MAGIC;
    joints.total = JOINTS;
    for (s32 &j : accessories) j = -1;
    for (int n = 0; n < 8; ++n) accessories[8 + n] = 1 + n;
    for (int j = 0; j < JOINTS; ++j) {
      zglMatrixUnit(&matrices[j]);
      matrices[j].m[3][0] = (f32)j;
      matrices[j].m[3][1] = 100.0f + (f32)j;
      matrices[j].m[3][2] = -(f32)j;
    }
    a.joints = &joints;
    a.matrices = matrices;
    a.producer.accessories = accessories;
  }
  // Null n (accessory point 8 + n) at `joint`.
  void null_at(int n, s32 joint) { accessories[16 + n] = joint; }
};

}  // namespace zt
