// The model renderer's test rig: console memory, the frame packets, the
// 512 x 448 render layout, the four studios, and cameras placed by hand.
#pragma once
#include <vector>

#include "game1/engine/camera.h"

namespace zt {

// Fresh packets, studios (no active camera), renderer and culling state.
// False when the console windows cannot be mapped.
bool nml_rig_reset();
// Camera 0 of `studio` made active at `eye` with angles (pitch, yaw, roll)
// and moved twice (the first move projects from a zero port).
sCamera *nml_rig_camera(int studio, ZglVector eye, ZglVector angles = {0, 0, 0, 1});

// A fresh VU1 and VIF1 (no program resident, data memory zero).
void nml_rig_fresh_vu1();
// The current packet closed with an END tag and walked through DMA channel
// 1 and VIF1 on this thread: VU1 runs interpreted, its kicks go to the GIF.
void nml_rig_run_packet();
// While set, every GIF packet of path 1 (VU1 kicks) is appended as words.
void nml_rig_tap_kicks(std::vector<std::vector<u32>> *out);

}  // namespace zt
