// The move effects' test rig: the effect-object pool enabled, camera 0 of
// studio 0 at (0, 0, 20) looking down -z, fresh frame packets, actors with
// skeletons, and the frame packet's GIF data of a callback.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/battle/presentation/mef.h"
#include "game1/battle/presentation/mefobj.h"
#include "game1/effect/sef.h"
#include "game1/engine/packet.h"
#include "game1/engine/scalar.h"
#include "support/actor_skeleton.h"
#include "support/gif_told.h"
#include "support/nml_rig.h"
#include "support/vif_chain.h"

namespace zt_mef {

using Skeleton = zt::ActorSkeleton;
constexpr int JOINTS = zt::ActorSkeleton::JOINTS;

inline bool near3(const ZglVector &a, const ZglVector &b, f32 eps = 1e-4f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

class MefRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    camera_ = zt::nml_rig_camera(0, {0, 0, 20, 1});
    memset(actor, 0, sizeof actor);
    MEfObjInit();
    MEfObjEnabled(1);
    MEfObjExec1st();  // the camera for the quads
    _hitFlag = 0;
    zglRandSeedInit();
  }
  void TearDown() override {
    MEfObjInit();
    mefObjSysFlags = 0;
    memset(actor, 0, sizeof actor);
    _hitFlag = 0;
  }
  // An actor at `at` turned `yaw` about Y.
  static sActor *place(int slot, ZglVector at, f32 yaw = 0.0f) {
    sActor *a = &actor[slot];
    a->id = 1;
    a->position = {at.x, at.y, at.z, 1.0f};
    a->rotation[1] = yaw;
    a->scale = {1, 1, 1, 1};
    return a;
  }
  // The GIF data `run` puts into a fresh frame packet.
  template <typename F>
  static std::vector<u32> sent(F run) {
    zglPacketInit();
    ZglPacket *p = zglPacketGetCurrent();
    const u32 *from = p->pk.pos;
    run();
    return zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos);
  }
  static s32 alive() {
    s32 n = 0;
    for (const MEfObj &o : mefObjBuff) n += (o.flags & MEFOBJ_ALIVE) ? 1 : 0;
    return n;
  }
  sCamera *camera_ = nullptr;
};

}  // namespace zt_mef
