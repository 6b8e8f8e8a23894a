// The game camera's frame in follow mode with the obstacle probe sliding
// along the camera surface's far edge every frame, the player walking to
// and fro, against one ground query walking 10 triangles on the same block
// (target: at most 4 times it).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "support/console_memory.h"
#include "support/game2_collision.h"

namespace {

// Ground of 16 x 16 unit cells; the camera surface at y 3 ends at z 10, so
// the eye behind a player at z 7 lies past its edge.
class Map {
 public:
  Map() {
    zt::Undu2Block b;
    zt::Undu2Group ground, surface;
    ground.meshes.emplace_back();
    zt::undu2_add_cells(ground.meshes[0], 0, 0, 1, 16, 16, [](int, int) { return 0.0f; }, [](int, int) { return 0; });
    surface.key = CAMERA_SURFACE_KEY;
    surface.meshes.emplace_back();
    zt::undu2_add_cells(surface.meshes[0], 0, 0, 1, 16, 10, [](int, int) { return 3.0f; }, [](int, int) { return 0; });
    b.groups = {ground, surface};
    const std::string bytes = zt::undu2_block(b);
    words_.reset(new u32[bytes.size() / 4]);
    memcpy(words_.get(), bytes.data(), bytes.size());
    mapLoadBlock(words_.get(), (u32)bytes.size());
  }
  ~Map() { mapLoadBlock(nullptr, 0); }

 private:
  std::unique_ptr<u32[]> words_;
};

ZorvActor *camera_up() {
  if (!zt::console_windows()) return nullptr;
  zglRenderSetReso(1);
  zglStudioInit();
  memset(&gameWork, 0, sizeof gameWork);
  ZorvActorPoolInitDefault();
  uwamono_reset_for_tests();
  camera_reset_for_tests();
  uwamonoCurrentIndex = uwamono_take_record();
  if (uwamonoCurrentIndex < 0) return nullptr;
  ZorvActor *player = uwamonoRecords[uwamonoCurrentIndex].actor = ZorvActorAlloc();
  if (!player) return nullptr;
  player->position[0] = 4, player->position[2] = 7, player->position[3] = 1;
  GameCameraReset();
  for (CameraCfSlot &s : cameraCfSlots) {
    s.surfaceId = 0;
    s.setup.obstacleMode = 0x21;
  }
  return player;
}

void BM_GameCameraFollowSlidingAlongTheEdge(benchmark::State &state) {
  Map map;
  ZorvActor *player = camera_up();
  if (!player) return state.SkipWithError("no console memory");
  cameraUpdateFrame();
  int f = 0;
  for (auto _ : state) {
    // To and fro along x, the eye kept at the edge.
    player->position[0] = 4.0f + (f32)((f % 20) - 10) * 0.05f;
    cameraUpdateFrame();
    ++f;
  }
  if (cameraBlock().live.camera[2] > 10.01f) state.SkipWithError("the eye passed the edge");
  uwamono_reset_for_tests();
  zorv_actor_reset_for_tests();
}
BENCHMARK(BM_GameCameraFollowSlidingAlongTheEdge);

// One ground query walking 5 cells (10 triangles) on the same block.
void BM_GameCameraOneWalkingUnduCheck(benchmark::State &state) {
  Map map;
  sUnduParam q;
  UnduParamInit(&q);
  const ZglVector there = {5.0f, 0.0f, 0.0f, 0.0f}, back = {-5.0f, 0.0f, 0.0f, 0.0f};
  ZglVector p = {5.5f, 0.0f, 5.25f, 1.0f};
  UnduCheck(&p, nullptr, &q);
  int f = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(UnduCheck(&p, (f++ & 1) ? &back : &there, &q));
  }
  if (!q.current) state.SkipWithError("the walk lost the ground");
}
BENCHMARK(BM_GameCameraOneWalkingUnduCheck);

}  // namespace
