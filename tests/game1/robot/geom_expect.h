// Vectors for the geometry tests and their comparison within a tolerance.
#pragma once
#include <gtest/gtest.h>

#include "game1/robot/zrg_math.h"

namespace geom_expect {

inline ZrgVector vec(f32 x, f32 y, f32 z, f32 w = 1.0f) { return {x, y, z, w}; }

inline void expect_vec(const ZrgVector &v, f32 x, f32 y, f32 z, const char *what, f32 eps = 1e-4f) {
  EXPECT_NEAR(v.x, x, eps) << what;
  EXPECT_NEAR(v.y, y, eps) << what;
  EXPECT_NEAR(v.z, z, eps) << what;
}

}  // namespace geom_expect
