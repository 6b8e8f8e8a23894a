// Replacement music: the driver's view. The driver tells it which sequences
// come and go and asks, before each rendered block, whether a sequence's
// music is replaced; the answer mutes the game's own voices for it.
#pragma once
#include "platform/core/types.h"

extern "C" {
// A sequence was added (not a sequence effect); true when its music is
// replaced.
s32 iop_pc_music_added(s32 id, const void *data);
void iop_pc_music_start(s32 id);
void iop_pc_music_disposed(s32 id);
s32 iop_pc_music_replaced(s32 id);
// Gain 32,768 is full volume.
void iop_pc_music_state(s32 key, s32 playing, s32 gain);
}
