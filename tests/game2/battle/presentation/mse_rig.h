// The programmed effects' test rig: the effect-object pool enabled in a
// battle's arena, the battle overlay current (the kinds' procedures are its
// code), camera 0 of the studio aimed so that the kinds' paths lie in view,
// the frame packet, and what one frame of the four passes sends.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/battle/mef_gp.h"
#include "game2/battle/presentation/mse.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/resource.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/mmath.h"
#include "platform/console/program.h"
#include "support/console_memory.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"

namespace mse_rig {

// World (x, y, z) to clip (x / 4, y / 4, z + 4, z + 5): the eye at z = -5
// looking along +z; a point behind it is outside.
inline const ZglMatrix CLIP = {{{0.25f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 1, 1}, {0, 0, 4, 5}}};

inline u32 frame_now;

struct Rig : testing::Test {
  GameResBlock arena[GAME_RES_BLOCKS];
  s32 overlay = 0;
  alignas(16) static inline u8 actors[4 * (sizeof(ZorvActor) + sizeof(void *)) + 64];

  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    memcpy(arena, gameResBlockTable, sizeof arena);
    GameResourceInit(0x1000000, 0xF00000);
    overlay = pc_ovl_current;
    pc_ovl_current = MSE_OVERLAY;
    frame_now = 1;
    mef_gp_bind({[] { return frame_now; }});
    MSeObjInit();
    ASSERT_EQ(MSeObjReady & 1, 1);
    ov01LastValue = 0;
    ov01TickCount = 0;
    MMathRandomSeed(4357);
    ZorvActorPoolInit(actors, 4);
    aim(0.0f);
    zglPacketInit(0xC00000, 0x400000, 50.0f);
  }
  void TearDown() override {
    MSeObjShutdown();
    mef_gp_bind({});
    pc_ovl_current = overlay;
    memcpy(gameResBlockTable, arena, sizeof arena);
    MEfCamParams = {};
  }

  // Camera 0 with the clip above, a 100-unit viewport about GS (2048, 2048),
  // turned by `yaw` (the facing of the quads), and the pass-0 copy of it.
  static void aim(f32 yaw) {
    sCamera *cam = zglStudioGetCamera2(0);
    cam->clipMatrix = CLIP;
    cam->viewportScale = {100, 100, 1000, 0};
    cam->viewportOffset = {2048, 2048, 0, 0};
    cam->shootAngle = {0, yaw, 0, 0};
    MEfCamParams.camera = (u32)(uintptr_t)cam;
    MEfCamParams.clipMatrix = cam->clipMatrix;
    MEfCamParams.shootAngle = cam->shootAngle;
    MMathRotateMatrixYXZ(&MEfCamParams.rotation, nullptr, &cam->shootAngle);
  }

  static s32 live() {
    s32 n = 0;
    for (s32 i = 0; i < MSE_OBJ_COUNT; ++i) n += MSeObjPool[i].flags & MSE_OBJ_LIVE;
    return n;
  }
  // Leaves `n` objects free.
  static void fill_but(s32 n) {
    for (s32 i = 0; i < MSE_OBJ_COUNT - n; ++i) ASSERT_NE(MSeObjAlloc(), nullptr);
  }
  static ZorvActor *actor(s32 i, f32 x, f32 y, f32 z, f32 yaw) {
    ZorvActor *a = ZorvActorPoolGet(i);
    a->position[0] = x, a->position[1] = y, a->position[2] = z, a->position[3] = 1.0f;
    a->rotation[0] = 0, a->rotation[1] = yaw, a->rotation[2] = 0, a->rotation[3] = 0;
    return a;
  }

  // The GIF words the run sent into the frame packet.
  template <typename F>
  static std::vector<u32> sent(F run) {
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    const u32 *from = pCurrentPacket->pk.pos;
    run();
    sceVif1PkEnd(&pCurrentPacket->pk, 0);  // closes a count tag left open
    return zt::vif_chain_direct(from, pCurrentPacket->pk.pos);
  }
  // One frame of the four passes (pass 0 refreshes the camera from camera 0).
  static void frame() {
    for (s32 pass = 0; pass < 4; ++pass) MSeObjProc(pass);
    ++frame_now;
  }
};

// A fire entry of a kind from actor a's origin to actor c's.
inline MSeFireEntry entry(s32 kind, void *a = nullptr, void *c = nullptr) {
  MSeFireEntry e;
  MSeFireEntryClear(&e);
  e.kind = kind;
  e.actorA = e.actorB = a;
  e.pointA = e.pointB = MSE_POINT_ORIGIN;
  e.actorC = c;
  e.pointC = MSE_POINT_ORIGIN;
  e.offset[3] = 1.0f;
  return e;
}

}  // namespace mse_rig
