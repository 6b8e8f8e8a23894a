// The field's particle resource slots: what the starts of particle keys call.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The slot made for a particle key from its particle image record; null
// when none was.
void *sefCreateKindResourceSlot(s32 key, const void *record, s32 kind, const f32 *position, const f32 *rotation,
                                const f32 *scale, s32 index);
}
