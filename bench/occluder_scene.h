// The field frame both games' occlusion benchmarks run: ten walls around
// the camera's path, placed on the shared occluder core with the game's
// corner order, and 300 spheres scattered behind and between them, mostly
// inside the view of an eye at z = 40 looking down -z.
#pragma once
#include <vector>

#include "common/math/occluder.h"

namespace bench_occluders {

constexpr int kSpheres = 300;
constexpr int kOccluders = 10;

inline void place_walls(const ZglVector *const corners[4]) {
  occluder::reset();
  for (int i = 0; i < kOccluders; ++i) occluder::create_default(corners);
  for (int i = 0; i < kOccluders; ++i) {
    sOccluder &o = occluder::s_inCulling.slot[i];
    o.position = {-36.0f + 8.0f * (f32)i, 2.0f, 10.0f - 3.0f * (f32)(i % 3), 1.0f};
    o.rotation = {0.0f, 0.15f * (f32)(i % 5) - 0.3f, 0.0f, 0.0f};
    o.half = {3.5f, 4.0f, 1.0f, 1.0f};
    occluder::culling_matrix(&o, corners);
  }
}

inline std::vector<ZglVector> spheres() {
  std::vector<ZglVector> out;
  u32 seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (f32)((seed >> 8) & 0xFFFF) / 65536.0f;
  };
  for (int i = 0; i < kSpheres; ++i) {
    const f32 z = -60.0f + 90.0f * next(), depth = 40.0f - z;
    out.push_back({(2.0f * next() - 1.0f) * 0.45f * depth, 4.0f * next(), z, 0.3f + next()});
  }
  return out;
}

// Each occluder prepared for the view just before the sphere is tested, as
// the plain occluder test runs; the first that hides it ends it.
inline int occluded_per_test(const ZglMatrix &view, const ZglVector &s) {
  ZglVector v = occluder::to_view(view, s);
  v.w = s.w;
  for (int i = 0; i < zglCullingExist(); ++i) {
    sOccluder &o = occluder::s_inCulling.slot[i];
    occluder::setup_occlusion(&o, view);
    if (occluder::check_occlusion(&o, v)) return 1;
  }
  return 0;
}

}  // namespace bench_occluders
