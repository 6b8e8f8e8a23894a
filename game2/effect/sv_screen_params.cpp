/*
 * Defines the default sign pair; the header's extern declaration gives the const array external
 * linkage.
 */
#include "game2/effect/sv_screen_params.h"

extern "C" {
const f32 svDefaultScreenParams[2] = {1.0f, -1.0f};
}
