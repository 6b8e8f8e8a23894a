// The leader's field frame on open ground against the ground query it is
// built around: one GameCfPlayerMove of a running player should cost at
// most 6 times one walking UnduCheck of the same step, in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "game1/actors/map_unit.h"
#include "game1/engine/pad.h"
#include "game1/field/player.h"
#include "game1/stage/undu.h"
#include "support/collision_data.h"
#include "tests/game1/field/player_rig.h"

namespace {

constexpr int kCells = 32;
constexpr f32 kRun = 127 * 0.0008f;

class OpenGround {
 public:
  explicit OpenGround(bool areas, bool ladder_far = false) {
    zt::ColMesh m;
    zt::add_flat(m, -16, -16, 1, kCells, kCells, 0.0f);
    if (ladder_far) {
      // A ladder's strip in the far corner: the look under the feet is kept.
      m.attributes = {{0, 0}, {0x100000, 0}};
      m.tris[m.tris.size() - 1].attr = m.tris[m.tris.size() - 2].attr = 1;
    }
    zt::CollisionData d;
    d.ground = {m};
    if (areas) {
      // The enemy areas and the lighting areas: coarse meshes, as maps have.
      zt::ColMesh coarse;
      zt::add_flat(coarse, -16, -16, 32, 1, 1, 0.0f);
      d.mesh_groups = {{m}, {}, {}, {}, {coarse}, {}, {coarse}};
    }
    buf_ = std::make_unique<zt::ColBuffer>(zt::collision_block(d));
    ok = undu_init_sized(buf_->data(), buf_->size());
  }
  ~OpenGround() { UnduInit(nullptr); }
  bool ok;

 private:
  std::unique_ptr<zt::ColBuffer> buf_;
};

// The player runs forth and back across the middle, the stick full over.
void run_across(benchmark::State &state, bool ladder_far) {
  OpenGround map(true, ladder_far);
  if (!map.ok) return state.SkipWithError("no block");
  MAP_initUnit();  // the map units free, as a map without objects has them
  sActor *p = pr::field_player();
  p->position = ZglVector{0, 0, 0, 1};
  int frame = 0;
  for (auto _ : state) {
    PadData[0].stick_dz[ZGL_PAD_LY] = (frame++ / 32) & 1 ? 127 : -127;
    GameCfPlayerMove();
  }
  pr::field_player_gone();
  if (p->position.y != 0.0f || p->position.z > 0.1f || p->position.z < -4.0f) state.SkipWithError("the run lost its ground");
}

void BM_PlayerMoveRunningOnOpenGround(benchmark::State &state) { run_across(state, false); }
BENCHMARK(BM_PlayerMoveRunningOnOpenGround);

// The same run on ground with a ladder far off.
void BM_PlayerMoveRunningOnOpenGroundLadderElsewhere(benchmark::State &state) { run_across(state, true); }
BENCHMARK(BM_PlayerMoveRunningOnOpenGroundLadderElsewhere);

// The ground query alone, walking the same step with the player's flags.
void BM_PlayerStepUnduCheck(benchmark::State &state) {
  OpenGround map(false);
  if (!map.ok) return state.SkipWithError("no block");
  sUnduParam q;
  UnduParamInit(&q)->flags = 0x1910 | UNDU_EDGE_SLIDE;
  ZglVector p = {0.0f, 0.0f, 0.0f, 1.0f};
  UnduCheck(&p, nullptr, &q);
  q.flags &= ~UNDU_SCAN_ONCE;
  ZglVector move = {0.0f, -0.05f, -kRun, 0.0f};
  int frame = 0;
  for (auto _ : state) {
    move.z = (frame++ / 32) & 1 ? kRun : -kRun;
    benchmark::DoNotOptimize(UnduCheck(&p, &move, &q));
  }
  if (q.height == UNDU_NO_GROUND) state.SkipWithError("the walk lost its ground");
}
BENCHMARK(BM_PlayerStepUnduCheck);

}  // namespace
