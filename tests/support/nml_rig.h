// The model renderer's test rig: console memory, the frame packets, the
// 512 x 448 render layout, the four studios, and cameras placed by hand.
#pragma once
#include "game1/engine/camera.h"

namespace zt {

// Fresh packets, studios (no active camera), renderer and culling state.
// False when the console windows cannot be mapped.
bool nml_rig_reset();
// Camera 0 of `studio` made active at `eye` with angles (pitch, yaw, roll)
// and moved twice (the first move projects from a zero port).
sCamera *nml_rig_camera(int studio, ZglVector eye, ZglVector angles = {0, 0, 0, 1});

}  // namespace zt
