// The HUD's sprite writers both programs draw their status pictures with:
// a sprite by screen rectangle with its texel corners, at the HUD's depth,
// neutral grey unless a colour is given. They run inside a sprite block the
// caller opened (common/battle/gr.h). Positions are pixels of the 512 x 448
// frame.
#pragma once
#include "common/battle/gr.h"
#include "platform/console/types.h"

constexpr f32 MENU_Z = 16777212.0f;  // 0xFFFFFC

struct sMenuRGBA {
  u8 r, g, b, a;
};

extern "C" {
// Texels from (u, v) to (u + w + 1, v + h + 1).
void menuStatSprite(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 u, s32 v);
void menuStatSpriteRGB(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 u, s32 v, sMenuRGBA rgba);
// Explicit texel corners: ub < ua mirrors horizontally, vb < va vertically.
void menuStatSprite2(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 ua, s32 va, s32 ub, s32 vb);
void menuStatSprite2RGB(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 ua, s32 va, s32 ub, s32 vb, sMenuRGBA rgba);
}
