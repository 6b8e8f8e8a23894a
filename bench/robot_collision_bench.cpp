// One robot battle frame's collision list: two robots, 16 shots each, a
// weapon sphere each and a camera sphere against 64 boxes and the arena,
// registered as the battle pairs them. Shots fly, so the body tests sweep.
#include <benchmark/benchmark.h>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_game_collision.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_pillar.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_geom_tray.h"
#include "game1/robot/rg_heap.h"

namespace {

alignas(16) u8 g_heap[512 * 1024];
// This counts callback calls, not contacts, as `count` is registered for both groups of a pair.
long g_hits;

void count(RgGeom *, RgGeomColiInfo *) { ++g_hits; }

// `p` must point at a geom that begins with an RgGeomPoint, as the cast is unchecked.
void put(void *p, f32 x, f32 y, f32 z) {
  const ZrgVector v = {x, y, z, 1.0f};
  RgGeomPointSetPos((RgGeomPoint *)p, &v);
}

void BM_RobotBattleCollisionFrame(benchmark::State &state) {
  InitRgHeap(InstanceOfRgHeap(), g_heap, sizeof g_heap);
  // Google Benchmark may call this function several times, and hits left from an earlier call
  // would distort the average.
  g_hits = 0;
  RgGeomGroup *bodies[2], *shots[2], *weapons[2], *camera = CreateRgGeomGroup(), *stage = CreateRgGeomGroup();
  RgGeomBall *shot[2][16];
  for (int p = 0; p < 2; ++p) {
    bodies[p] = CreateRgGeomGroup();
    shots[p] = CreateRgGeomGroup();
    weapons[p] = CreateRgGeomGroup();
    put(RgGeomGroupCreateRobot(bodies[p], nullptr), p ? 20.0f : -20.0f, 1.5f, 0.0f);
    RgGeomBall *w = RgGeomGroupCreateBall(weapons[p], nullptr);
    put(w, p ? 18.0f : -18.0f, 1.5f, 0.0f);
    for (int i = 0; i < 16; ++i) {
      shot[p][i] = RgGeomGroupCreateBall(shots[p], nullptr);
      RgGeomBallSetRadius(shot[p][i], 0.3f);
      put(shot[p][i], p ? 15.0f : -15.0f, 1.5f, (f32)i - 8.0f);
    }
  }
  put(RgGeomGroupCreateBall(camera, nullptr), 0.0f, 10.0f, -40.0f);
  RgGeomTray *arena = RgGeomGroupCreateTray(stage, nullptr);
  RgGeomTraySetSize(arena, 60.0f, 60.0f);
  for (int i = 0; i < 64; ++i) {
    RgGeomTray *box = RgGeomGroupCreatePiller(stage, nullptr);
    RgGeomTraySetSize(box, 1.5f, 1.5f);
    ZrgMatrix m;
    ZrgUnitMatrix(&m);
    // Row 3 holds the translation. The grid is centred on the origin: i = 10 gives x = 2 * 12 - 42
    // = -18 and z = 1 * 12 - 42 = -30.
    m.m[3][0] = (f32)(i % 8) * 12.0f - 42.0f;
    m.m[3][2] = (f32)(i / 8) * 12.0f - 42.0f;
    RgGeomTraySetLocal(box, &m);
  }
  RgGameCollision *list = CreateRgGameCollision();
  auto add = [&](RgGeomGroup *a, RgGeomGroup *b) {
    const RgGeomGroupColiArg arg = {a, count, nullptr, b, count, nullptr};
    RgGameCollisionAdd(list, &arg);
  };
  // Twelve pairs in all. Shots and weapons are tested against the other side's body (1 - p), not
  // their owner's.
  add(bodies[0], bodies[1]);
  for (int p = 0; p < 2; ++p) {
    add(shots[p], bodies[1 - p]);
    add(weapons[p], bodies[1 - p]);
    add(bodies[p], stage);
    add(shots[p], stage);
    add(weapons[p], stage);
  }
  add(camera, stage);
  f32 t = 0.0f;
  for (auto _ : state) {
    // t climbs by 0.5 to 30 and then restarts at 0, a cycle of 61 frames.
    t = t >= 30.0f ? 0.0f : t + 0.5f;
    for (int p = 0; p < 2; ++p)
      for (int i = 0; i < 16; ++i) {
        RgGeomPoint *pt = &shot[p][i]->m_inPoint;
        const ZrgVector to = {p ? 15.0f - t : -15.0f + t, 1.5f, (f32)i - 8.0f, 1.0f};
        // The old position is saved before the new one is written, since the sweep runs between
        // the two: 0.5 along x in most frames, 30 back when t wraps.
        pt->m_vOldPos = pt->m_vPos;
        pt->m_vPos = to;
      }
    RgGameCollisionJob(list);
  }
  state.counters["hits/frame"] = benchmark::Counter((double)g_hits / (double)state.iterations());
  DisposeRgGameCollision(list);
  // The loop ends only because RgGeomFree takes the geom out of its group. The list goes first, as
  // its pairs name these groups.
  for (RgGeomGroup *g : {bodies[0], bodies[1], shots[0], shots[1], weapons[0], weapons[1], camera, stage}) {
    while (RgGeomGroupGetSize(g)) RgGeomFree(RgGeomGroupGetElm(g, 0));
    DisposeRgGeomGroup(g);
  }
}
BENCHMARK(BM_RobotBattleCollisionFrame);

}  // namespace
