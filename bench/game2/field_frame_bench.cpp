// One field frame's game work at its fullest, drawing and the frame's
// sleep left out: sbRunAll with 80 script threads each running a short
// loop and yielding, DispMapObject over 256 records (the player, 32 enemies
// chasing him, 223 map objects each with running tweens and box
// collision, every one tested for reach and selection), the walking
// player's frame (stick, ground, slide against the objects, locators) and
// the camera's frame with its obstacle probes. Its pair in the same run:
// the same four calls with the player alone and no threads, what any field
// frame costs. Target: the full frame at most 3.3 ms natively.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/game2/field_rig.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "game2/field/enemy.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_work.h"
#include "game2/field/map.h"
#include "game2/field/player.h"
#include "game2/field/resource.h"
#include "game2/field/uwamono.h"
#include "game2/field/uwamono_interact.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/runtime_natives.h"
#include "game2/script/sb_image.h"
#include "game2/script/sb_interp.h"
#include "game2/script/sb_thread.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/pxy_model.h"
#include "support/sb_asm.h"

namespace {

constexpr u32 ARENA = 0x1000000;
constexpr s32 ARENA_BYTES = 0x200000;
constexpr s32 MAP_ID = 0x20001;
constexpr s32 kCells = 32;
constexpr s32 kEnemies = 32;
constexpr f32 kWalk = 0.00051f;

// Each pass: 16 steps of a counted loop, one count into global 0, yield.
const char *const kThread =
    ".globals 1\n"
    " const0\n"
    " top: const0\n push 0\n stl\n"
    " loop: push 0\n incl\n pushl 0\n push 16\n lt\n jnz loop\n"
    " push 0\n incg\n yield\n jmp top\n";

// 32 x 32 flat unit cells; the camera surface at y 3 over the same area.
zt::Undu2Block ground() {
  zt::Undu2Block b;
  zt::Undu2Group g, surface;
  g.meshes.emplace_back();
  zt::undu2_add_cells(g.meshes[0], 0, 0, 1, kCells, kCells, [](int, int) { return 0.0f; }, [](int, int) { return 0; });
  surface.key = CAMERA_SURFACE_KEY;
  surface.meshes.emplace_back();
  zt::undu2_add_cells(surface.meshes[0], 0, 0, 1, kCells, kCells, [](int, int) { return 3.0f; },
                      [](int, int) { return 0; });
  b.groups = {g, surface};
  return b;
}

class Frame {
 public:
  // full: 256 records and 80 threads; otherwise the player alone.
  explicit Frame(bool full) : ground_(ground()) {
    zt::StderrCapture quiet;
    ok_ = zt::console_windows() && map_up() && player_up() && (!full || (records_up() && threads_up()));
    // The map's placing bits go over two frames.
    for (int i = 0; ok_ && i < 3; ++i) run();
    said_ = quiet.take();
  }
  ~Frame() {
    map_reset_for_tests();
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
    player_reset_for_tests();
    sbInit();
  }
  bool ok() const { return ok_; }
  const std::string &said() const { return said_; }

  // The stick turned a little each frame: the player walks a circle.
  void run() {
    const f32 a = 0.02f * (f32)frame_++;
    PadData[0].padX = (s16)(100.0f * std::sin(a));
    PadData[0].padY = (s16)(-100.0f * std::cos(a));
    sbRunAll();
    uwamonoTransitionStep();
    DispMapObject();
    uwamonoPlayerUpdate();
    cameraUpdateFrame();
    ZorvActorDoit();
  }
  s32 passes() const { return image_ ? ((const s32 *)(const void *)(script_.data() + globals_))[0] : 0; }
  ZglVector player_at() const { return uwamonoRecords[uwamonoCurrentIndex].position; }
  s32 chasing() const {
    s32 n = 0;
    for (const UwamonoRecord &r : uwamonoRecords)
      n += r.state == UWAMONO_CHARACTER && r.aiState && r.aiState->state == ENEPC_CHASE;
    return n;
  }
  // The enemies' places in x and z, summed: it changes as they move.
  f32 enemy_places() const {
    f32 sum = 0;
    for (const UwamonoRecord &r : uwamonoRecords)
      if (r.state == UWAMONO_CHARACTER) sum += r.position.x + r.position.z;
    return sum;
  }

 private:
  bool map_up() {
    GameResourceInit(ARENA, ARENA_BYTES);
    map_reset_for_tests();
    uwamono_reset_for_tests();
    memset(&gameWork, 0, sizeof gameWork);
    gameWork.battleRequest = -1;
    gameWork.nextSceneId = -1;
    gameWork.entryPoint = -1;
    gameWork.mapDataBuffer = GameResBufferAlloc(MAP_DATA_BUFFER_BYTES);
    const std::string model = zt::pxy_with_second_model(zt::pxy_model(zt::PxyModelDesc{}), zt::pxy_box_model());
    const std::string texture = zt::txy_box_texture();
    const s32 bytes = ZGL_SET_HEADER + 0x4000;
    const s32 index = GameResBlockAlloc(MAP_ID, bytes);
    if (index <= 0 || !gameWork.mapDataBuffer) return false;
    const u32 block = gameResBlockTable[index].address;
    memset(zt::bytes_at(block), 0, (size_t)bytes);
    memcpy(zt::bytes_at(block + 1024), texture.data(), texture.size());
    memcpy(zt::bytes_at(block + 2048), model.data(), model.size());
    u32 *words = (u32 *)zt::bytes_at(block);
    words[ZGL_SET_TXY] = block + 1024;
    words[ZGL_SET_PXY] = block + 2048;
    mapResourceLoadCallback(index, block, 0, 0);
    return mapResource.model && mapResource.texture;
  }
  bool player_up() {
    zglRenderSetReso(1);
    zglStudioInit();
    memset(PadData, 0, sizeof PadData);
    ZorvActorPoolInitDefault();
    player_reset_for_tests();
    camera_reset_for_tests();
    uwamonoResetRecords(-1, 0);
    uwamonoCurrentIndex = uwamono_take_record();
    if (uwamonoCurrentIndex < 0) return false;
    UwamonoRecord &p = uwamonoRecords[uwamonoCurrentIndex];
    p.state = UWAMONO_PERSISTENT;
    p.source = 0x10001;
    p.sizeClass = UWAMONO_HUMAN_SIZE;
    p.collisionSize = {0.3f, 1.8f, 0.3f, 1.0f};
    p.parent = -1;
    p.actor = ZorvActorAlloc();
    if (!p.actor) return false;
    UnduParamInit(&p.actor->ground);
    bench_field::place(uwamonoCurrentIndex, {16, 0, 16, 1});
    gameWork.walkSpeed.current = kWalk;
    GameCameraReset();
    zglStudioGetCamera2(0)->travelMode = CAMERA_STUDIO_TYPE;
    for (CameraCfSlot &s : cameraCfSlots) {
      s.surfaceId = 0;
      s.setup.obstacleMode = 0x21;
    }
    return true;
  }
  // 32 enemies on a ring about the player chasing him, then map objects
  // on a grid up to the last record, each moving and turning slowly (30,000
  // frames: longer than any run).
  bool records_up() {
    for (s32 k = 0; k < kEnemies; ++k) {
      const f32 angle = 6.2831853f * (f32)k / (f32)kEnemies, r = 6.0f + (f32)(k % 4);
      const s32 i = uwamono_take_record();
      if (i < 0) return false;
      bench_field::character(i, {16 + r * std::sin(angle), 0, 16 + r * std::cos(angle), 1});
      EnepcRecord *e = uwamonoRecords[i].aiState;
      if (!e) return false;
      e->algorithm = 8;
      e->walkSpeed = 0.05f;
      e->chaseSpeed = 0.04f;
      e->target = (s16)uwamonoCurrentIndex;
      e->home = uwamonoRecords[i].position;
      Enemy_ActionReady(i, ENEPC_CHASE);
    }
    for (s32 n = 0;; ++n) {
      const s32 i = uwamono_take_record();
      if (i < 0) break;
      UwamonoRecord &r = uwamonoRecords[i];
      r.state = UWAMONO_MAP_OBJECT;
      r.source = -1;
      r.parent = -1;
      r.collisionShape = 1;
      r.collisionSize = {0.4f, 1, 0.4f, 1};
      r.position = {1.0f + 2.0f * (f32)(n % 15), 0, 1.0f + 2.0f * (f32)(n / 15), 1};
      r.scale = {1, 1, 1, 1};
      r.matrixSource = &r.matrix;
      r.moveFrom = r.position;
      r.moveTo = {r.position.x + 0.5f, 0, r.position.z, 1};
      r.moveFrame = 0;
      r.moveFrames = 30000;
      r.rotateFrom = r.rotation;
      r.rotateTo = {0, 6.2831853f, 0, 0};
      r.rotateFrame = 0;
      r.rotateFrames = 30000;
    }
    s32 used = 0;
    for (const UwamonoRecord &r : uwamonoRecords) used += r.state != 0;
    return used == UWAMONO_RECORDS;
  }
  bool threads_up() {
    const zt::SbAsmImage a = zt::sb_assemble(kThread);
    script_ = a.bytes;
    globals_ = a.globals_offset;
    sbInit();
    image_ = (SbImage *)(void *)script_.data();
    if (sbLinkImage(image_, (u32)script_.size()) != 1) return false;
    for (int i = 0; i < SB_THREADS; ++i)
      if (!sbStartImage(image_)) return false;
    return true;
  }

  bench_field::Ground ground_;
  std::vector<uint8_t> script_;
  u32 globals_ = 0;
  SbImage *image_ = nullptr;
  bool ok_ = false;
  int frame_ = 0;
  std::string said_;
};

void measure(benchmark::State &state, bool full) {
  Frame f(full);
  if (!f.ok()) return state.SkipWithError(("the field did not come up: " + f.said()).c_str());
  const ZglVector from = f.player_at();
  const s32 before = f.passes();
  const f32 enemies = f.enemy_places();
  s64 frames = 0;
  for (auto _ : state) {
    f.run();
    ++frames;
  }
  const ZglVector to = f.player_at();
  if (std::fabs(to.x - from.x) + std::fabs(to.z - from.z) == 0.0f) state.SkipWithError("the player did not walk");
  if (full && f.passes() - before != (s32)(frames * SB_THREADS)) state.SkipWithError("a thread missed its pass");
  if (full && f.enemy_places() == enemies) state.SkipWithError("the enemies stood still");
  state.counters["chasing"] = (double)f.chasing();
  state.counters["battle"] = (double)gameWork.battleRequest;
}

void BM_FieldFrameFullest(benchmark::State &state) { measure(state, true); }
BENCHMARK(BM_FieldFrameFullest)->Unit(benchmark::kMicrosecond);

void BM_FieldFramePlayerAlone(benchmark::State &state) { measure(state, false); }
BENCHMARK(BM_FieldFramePlayerAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
