// The culling module's records and steps, shared with its tests: the
// occluder core is common/math/occluder.h's; these take this game's camera.
#pragma once

#include "game1/nml/culling.h"

constexpr int CULLING_MAP_ROWS = 69;

namespace culling {

inline sCulling &s_inCulling = occluder::s_inCulling;
inline s32 &s_nIgnoreCulling = occluder::s_nIgnoreCulling;
// The rows, then the end row (both lists null).
extern const sCullingMapRow s_aCullingMap[CULLING_MAP_ROWS + 1];
// The unit square's corners as this game walks them: upper-left first.
extern const ZglVector *const corner_vectors[4];

inline int check_culling_map(const char *name) { return occluder::check_culling_map(s_aCullingMap, name); }
inline void culling_matrix(sOccluder *o) { occluder::culling_matrix(o, corner_vectors); }
inline void setup_occlusion(sOccluder *o, const sCamera *camera) {
  occluder::setup_occlusion(o, camera->view_matrix);
}
using occluder::check_occlusion;
using occluder::plane_from_points;

}  // namespace culling
