#include "game2/effect/sef_entry.h"

namespace {
constexpr s32 SEF_PT_SCENE = 64;
}

extern "C" {

// The effect entries that own attachment frames are not here yet: every
// point stands at the scene's origin, unturned.
void sefGetPosition(ZglVector *out, const ZglVector *offset, s32 code) {
  if (!out) return;
  if (code == 97 || code == 98) code = SEF_PT_SCENE;
  (void)code;
  *out = offset ? ZglVector{offset->x, offset->y, offset->z, 1.0f} : ZglVector{0, 0, 0, 1.0f};
}

}  // extern "C"
