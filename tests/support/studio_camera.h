// A second-game studio camera for tests: at the origin looking down -z,
// unturned, moved twice so that its matrices and clip planes are built;
// the VU0 registers and the camera's once-only notes fresh.
#pragma once
#include <cstring>

#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "platform/console/vu0.h"

namespace zt {

inline void studio_camera_at_origin(sCamera &cam) {
  zglRenderSetReso(1);
  std::memset(&pc_vu0, 0, sizeof pc_vu0);
  pc_vu0.vf[0][3] = 1.0f;
  zgl_camera_reset_for_tests();
  std::memset(&cam, 0, sizeof cam);
  zglCameraInit(&cam);
  cam.shootPlace = {0, 0, 0, 1};
  cam.shootAngle = {0, 0, 0, 1};
  zglCameraMove(&cam);
  zglCameraMove(&cam);
}

}  // namespace zt
