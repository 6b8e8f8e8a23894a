// The second game's slide check against 64 turned box map objects, none of
// them touched, against a plain loop of the same 64 x-z distance tests.
// Target: BM_Nyuru2Against64Boxes at most 3 times BM_Plain2_64DistanceTests.
#include <benchmark/benchmark.h>

#include <cmath>

#include "game2/field/obj_collision.h"

namespace {

// Box i stands at column i % 8 and row i / 8 of a grid with 3 units between centres, starting at
// 2: box 9 is at x = 5, z = 5.
void place_boxes() {
  uwamono_reset_for_tests();
  uwamonoResetRecords(-1, 0);
  mapLoadBlock(nullptr, 0);
  for (int i = 0; i < 64; i++) {
    UwamonoRecord &r = uwamonoRecords[i];
    r.state = UWAMONO_MAP_OBJECT;
    r.collisionShape = 1;
    r.collisionSize = {0.5f, 1, 0.5f, 1};
    r.position = {(f32)(i % 8) * 3 + 2, 0, (f32)(i / 8) * 3 + 2, 1};
    const f32 a = 0.3f * (f32)i, c = std::cos(a), s = std::sin(a);
    // The last row repeats the position, so the two must change together.
    r.worldMatrix = {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {r.position.x, 0, r.position.z, 1}}};
    r.matrix = r.worldMatrix;
    // Points into the record itself; a copied record would still refer to the old one's matrix.
    r.matrixSource = &r.matrix;
  }
}

void BM_Nyuru2Against64Boxes(benchmark::State &state) {
  place_boxes();
  UwamonoBody body = {};
  body.radius = 0.3f;
  body.height = 1.8f;
  body.position = {0.5f, 0, 0.5f, 1};
  body.move = {0.05f, 0, 0.05f, 0};
  UnduParamInit(&body.ground);
  for (auto _ : state) benchmark::DoNotOptimize(HitCheckMapUnitWithNyuru(&body));
  uwamono_reset_for_tests();
}
BENCHMARK(BM_Nyuru2Against64Boxes);

void BM_Plain2_64DistanceTests(benchmark::State &state) {
  place_boxes();
  ZglVector p = {0.5f, 0, 0.5f, 1};
  for (auto _ : state) {
    // Makes the compiler treat p as changed, so the distances are worked out again in each pass.
    benchmark::DoNotOptimize(p);
    int n = 0;
    for (int i = 0; i < 64; i++) {
      const UwamonoRecord &r = uwamonoRecords[i];
      const f32 dx = p.x - r.position.x, dz = p.z - r.position.z;
      // The nearest box, at (2, 2), is about 2.12 away against 0.5 + 0.3 = 0.8, so n stays 0.
      n += sqrtf(dx * dx + dz * dz) < r.collisionSize.x + 0.3f;
    }
    benchmark::DoNotOptimize(n);
  }
  uwamono_reset_for_tests();
}
BENCHMARK(BM_Plain2_64DistanceTests);

}  // namespace
