// The circle shadow both renderers draw: a 64 x 64 texture of 8-bit
// palette indexes fading from the centre out, kept behind its own VIF
// DIRECT header and GIF IMAGE tag so that it goes to the GS as it stands,
// and its palette block laid out the same way. The games differ in the
// deepest index and in the fade ramp they put into the palette.
#pragma once
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

constexpr u32 CIRCLE_SHADOW_SIZE = 64;
constexpr u32 CIRCLE_SHADOW_TEXELS = CIRCLE_SHADOW_SIZE * CIRCLE_SHADOW_SIZE;
constexpr u32 CIRCLE_SHADOW_IMAGE_QWC = 2 + CIRCLE_SHADOW_TEXELS / 16;
constexpr u32 CIRCLE_SHADOW_CLUT_ENTRIES = 256, CIRCLE_SHADOW_CLUT_QWC = 2 + CIRCLE_SHADOW_CLUT_ENTRIES / 4;

// The texel at (x, y): with d its distance from (32, 32), t = 0 up to 1,
// (d - 1) / 31 up to 32, 1 beyond; the index is (1 - t) x deepest,
// truncated.
void circle_shadow_image(u128 block[CIRCLE_SHADOW_IMAGE_QWC], f32 deepest);
// Header and tag, every entry 0.
void circle_shadow_clut(u128 block[CIRCLE_SHADOW_CLUT_QWC]);
// The entries of a palette block.
u32 *circle_shadow_clut_entries(u128 block[CIRCLE_SHADOW_CLUT_QWC]);
// Where palette index i is stored: the GS keeps a 256-entry palette with
// entries 8-15 and 16-23 of every 32 exchanged.
constexpr u32 circle_shadow_clut_slot(u32 i) { return (i & ~0x18u) | (i & 0x8u) << 1 | (i & 0x10u) >> 1; }
