// Least form until the clip tests land: as with no active camera, every
// sphere may be visible.
#include "game1/actors/model_clip.h"

#include "platform/core/log.h"

extern "C" int nmlModelCalcClip(const ZglVector *) {
  PC_STUB("nml", "nmlModelCalcClip");
  return 0;
}
