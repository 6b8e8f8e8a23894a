// Fog parameters both model renderers hand to _CurRotTransPersFog.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

extern "C" {
// Levels (1 - amount) x 255 kept to 0..255 at the far (x) and near (y)
// distances, and z + w / depth running from the near level to the far one.
void nmlModelFogPara(ZglVector *fog, f32 near, f32 far, f32 near_amount, f32 far_amount);
}
