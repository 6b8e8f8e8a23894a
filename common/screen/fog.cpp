/*
 * Turns two fog distances and amounts into clamped levels and a curve in 1/depth.
 */
#include "common/screen/fog.h"

#include "common/math/cur_matrix.h"

extern "C" {

void nmlModelFogPara(ZglVector *fog, f32 near, f32 far, f32 near_amount, f32 far_amount) {
  auto level = [](f32 amount) {
    f32 v = cmn_vu_fin((1.0f - amount) * 255.0f);
    return v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v;
  };
  const f32 e = level(far_amount), g = level(near_amount);
  const f32 span = far - near;
  fog->x = e;
  fog->y = g;
  // Near 10, far 100, amounts 0 and 1: z -28.33, w 2833.33, so 255 at depth 10, 0 at 100.
  fog->z = cmn_vu_fin(cmn_vu_fin(cmn_vu_divide(cmn_vu_fin((far + near) * (e - g)), span) + e + g) * 0.5f);
  fog->w = cmn_vu_divide(cmn_vu_fin(cmn_vu_fin(far * near) * (g - e)), span);
}

}  // extern "C"
