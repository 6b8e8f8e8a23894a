// The field camera's frame in mesh follow with a boundary walk against one
// walking ground query on the same block (target: at most 4 times it), and
// the screen post-effects with the camera's depth-of-field layers against
// writing the same GIF words by hand (target: at most 2 times it).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/defocus_layers.h"
#include "game1/actors/actor.h"
#include "game1/engine/camera.h"
#include "game1/engine/packet.h"
#include "game1/engine/studio.h"
#include "game1/effect/defocus.h"
#include "game1/field/game_camera.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/vu0.h"
#include "support/console_memory.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

// Ground from -8 to 8 in cells of 1; the camera mesh from -2 to 2, so the
// eye behind a player near +z lies past its edge.
zt::CollisionData block() {
  zt::CollisionData d;
  d.ground = {ur::flat(-8, -8, 1, 16, 16, 0)};
  d.camera = {ur::flat(-2, -2, 1, 4, 4, 5)};
  return d;
}

sActor player;

bool field_camera_up() {
  if (!zt::console_windows()) return false;
  memset(&pc_vu0, 0, sizeof pc_vu0);
  pc_vu0.vf[0][3] = 1.0f;
  zglStudioChange(0);
  memset(&player, 0, sizeof player);
  player.position = {0, 0, 0, 1};
  GameLoopState.player = &player;
  GameLoopState.mapResource = &player;
  GameLoopState.cameraFlags = 0;
  GameCameraReset();
  zglStudioGetCamera2(0)->clip_range = {0.1f, 1000.0f, 512, 448};
  return true;
}

void field_camera_down() {
  GameLoopState.player = nullptr;
  GameLoopState.mapResource = nullptr;
  GameDefocusSet(-1, 0, nullptr);
}

void BM_FieldCameraMeshFollowWithABoundaryWalk(benchmark::State &state) {
  if (!field_camera_up()) return state.SkipWithError("no console memory");
  ur::Current map(block());
  if (!map.ok) return state.SkipWithError("no block");
  GameLoopState.flags = GAME_FLAG_MAP_RESET;
  GameLoopState.cameraFlags |= CF_CAMERA_NO_AREAS;
  GameCamera();
  GameLoopState.flags = 0;
  int f = 0;
  for (auto _ : state) {
    // The player walks to and fro along x near the mesh's +z edge.
    player.position.x = (f32)((f % 20) - 10) * 0.1f;
    player.position.z = 1.0f;
    GameLoopState.cameraFlags |= CF_CAMERA_NO_AREAS;
    GameCamera();
    ++f;
  }
  if (GameLoopState.cameraMode != CF_MODE_MESH || zglStudioGetCamera2(0)->position.z > 2.0f)
    state.SkipWithError("the eye is not kept inside the mesh");
  field_camera_down();
}
BENCHMARK(BM_FieldCameraMeshFollowWithABoundaryWalk);

// One ground query walking 5 cells (10 triangles) on the same block.
void BM_FieldCameraOneWalkingUnduCheck(benchmark::State &state) {
  ur::Current map(block());
  if (!map.ok) return state.SkipWithError("no block");
  sUnduParam q;
  UnduParamInit(&q);
  ZglVector p = {-4.5f, 0.0f, 0.25f, 1.0f};
  UnduCheck(&p, nullptr, &q);
  ZglVector move = {5.0f, 0.0f, 0.0f, 0.0f};
  for (auto _ : state) {
    benchmark::DoNotOptimize(UnduCheck(&p, &move, &q));
    move.x = -move.x;
  }
  if (q.height == UNDU_NO_GROUND) state.SkipWithError("the walk lost its ground");
}
BENCHMARK(BM_FieldCameraOneWalkingUnduCheck);

// The camera's four depth-of-field layers as a field frame sets them.
bool four_layers() {
  if (!zt::console_windows()) return false;
  zglPacketInit();
  defocus_four_layers(GameDefocusSet);
  return true;
}

void BM_DefocusMainWithTheCamerasFourLayers(benchmark::State &state) {
  if (!four_layers()) return state.SkipWithError("no console memory");
  defocus_time_main(state, zglPacketGetCurrent(), DefocusMain);
  GameDefocusSet(-1, 0, nullptr);
}
BENCHMARK(BM_DefocusMainWithTheCamerasFourLayers);

// The same layers with the near copy's depth changed every frame, so
// nothing built before can be sent again.
void BM_DefocusMainBuiltEveryFrame(benchmark::State &state) {
  if (!four_layers()) return state.SkipWithError("no console memory");
  ZglPacket *packet = zglPacketGetCurrent();
  const Vif1Pk at = packet->pk;
  size_t words = 0;
  s32 depth = 0x400000;
  for (auto _ : state) {
    GameDefocusParam[6].p[2] = ++depth;
    DefocusMain(packet);
    words = (size_t)(packet->pk.pos - at.pos);
    packet->pk = at;
  }
  state.counters["words"] = (double)words;
  GameDefocusSet(-1, 0, nullptr);
}
BENCHMARK(BM_DefocusMainBuiltEveryFrame);

// The same words written one by one into the same packet.
void BM_DefocusSameWordsByHand(benchmark::State &state) {
  if (!four_layers()) return state.SkipWithError("no console memory");
  defocus_copy_by_hand(state, zglPacketGetCurrent(), DefocusMain);
  GameDefocusSet(-1, 0, nullptr);
}
BENCHMARK(BM_DefocusSameWordsByHand);

}  // namespace
