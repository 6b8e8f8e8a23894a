// The demo disc with its scenes chained for the autosave: scene 7001 jumps
// to 7002 as soon as its main thread runs; 7002 stays G2_AUTOSAVE_HIGH_FRAMES
// frames, then jumps to G2_AUTOSAVE_SCENE, a plain scene of the same map and
// view below the scenes that never autosave, which stays.
#pragma once

#include "support/game_disc.h"

namespace zt {

constexpr int G2_AUTOSAVE_SCENE = 1002;
constexpr int G2_AUTOSAVE_HIGH_FRAMES = 120;

#if defined(__i386__)
GameDisc game2_autosave_disc();
#endif

}  // namespace zt
