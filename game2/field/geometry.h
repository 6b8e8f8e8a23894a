// The field's geometry helpers.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Counts the right stick's turns; `step` sectors make one; the count so far.
s32 padRightStickRotate(s32 step);
}
