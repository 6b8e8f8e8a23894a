// Where the effects place things: attachment points of the scene's actors
// and effects.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

extern "C" {
// The world position of `offset` (null: none) in the frame of attachment
// point `code` (97 and 98 read as 64), w = 1.
void sefGetPosition(ZglVector *out, const ZglVector *offset, s32 code);
}
