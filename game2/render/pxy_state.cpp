#include "game2/render/pxy_state.h"

extern "C" {
ZglVector pxyGlobalColor = {1.0f, 1.0f, 1.0f, 1.0f};

void pxySetColorScale(f32 r, f32 g, f32 b, f32 a) { pxyGlobalColor = {r, g, b, a}; }
}
