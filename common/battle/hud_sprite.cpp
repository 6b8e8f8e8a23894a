/*
 * Turns pixel rectangles and texel corners into sprite records for grPutSpr. The four entry points
 * differ in how the second texel corner and the colour are chosen, and all pass through one
 * helper.
 */
#include "common/battle/hud_sprite.h"

namespace {

constexpr sMenuRGBA NEUTRAL = {128, 128, 128, 128};

void sprite(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 ua, s32 va, s32 ub, s32 vb, sMenuRGBA c) {
  sGrSprt s{};
  s.v[0] = {(f32)x, (f32)y, MENU_Z, 1.0f};
  s.v[1] = {(f32)(x + w), (f32)(y + h), MENU_Z, 1.0f};
  s.r = c.r, s.g = c.g, s.b = c.b, s.a = c.a;
  s.u[0] = (s16)ua, s.u[1] = (s16)ub;
  s.w[0] = (s16)va, s.w[1] = (s16)vb;
  grPutSpr(gp, &s, 0);
}

}  // namespace

extern "C" {

void menuStatSprite(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 u, s32 v) {
  // The far texel corner lies one past the size: u 32 with w 16 gives 49, not 48.
  sprite(gp, x, y, w, h, u, v, u + w + 1, v + h + 1, NEUTRAL);
}
void menuStatSpriteRGB(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 u, s32 v, sMenuRGBA rgba) {
  sprite(gp, x, y, w, h, u, v, u + w + 1, v + h + 1, rgba);
}
void menuStatSprite2(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 ua, s32 va, s32 ub, s32 vb) {
  sprite(gp, x, y, w, h, ua, va, ub, vb, NEUTRAL);
}
void menuStatSprite2RGB(sGrGp *gp, s32 x, s32 y, s32 w, s32 h, s32 ua, s32 va, s32 ub, s32 vb, sMenuRGBA rgba) {
  sprite(gp, x, y, w, h, ua, va, ub, vb, rgba);
}

}  // extern "C"
