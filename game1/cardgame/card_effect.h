// The card animations on the mat: attacks flying from slot to slot and
// bursting, destroyed cards exploding, flashes, and the numbers rising
// from a card or a deck. The rules start one and forget it; the board's
// drawing plays them.
#pragma once
#include "game1/cardgame/card_data.h"
#include "game1/engine/math.h"

extern "C" {
// Starts an effect of `kind` for `player`'s drawing pass (nothing when all
// 64 records run); `value` is read as a signed byte; `position` (x, y, z)
// and `target` may be null.
void CardSetEffect(s32 player, CardGameState *state, s32 kind, s32 value, s32 sound, const f32 *position,
                   CardSlot *target);
// Advances and draws the records of drawing pass `player` with that
// pass's board matrix.
void CardDispEffect(s32 player, CardGameState *state, const ZglMatrix *matrix);
}

// What the set-up's read of an effect file gave (bytes, negative for none),
// so that only frames that lie inside it are drawn.
void card_effect_file_read(const char *name, s32 bytes);
