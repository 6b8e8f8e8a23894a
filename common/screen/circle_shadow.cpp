/*
 * Builds the shadow's texture and palette as blocks that each start with a DIRECT header and an
 * IMAGE tag. The caller fills the palette through circle_shadow_clut_entries after
 * circle_shadow_clut, which zeroes it.
 */
#include "common/screen/circle_shadow.h"

#include <cmath>
#include <cstring>

#include "platform/console/gif_tag.h"

namespace {

// The code sits in the last word so that its data starts on the next quadword.
u128 direct_header(u32 qwc) { return u128{0, u64(vif_code(VIF_CMD_DIRECT, 0, qwc)) << 32}; }
u128 image_tag(u32 qwc) { return u128{gif_tag_lo(qwc, true, GIF_FLG_IMAGE, 0), 0}; }

}  // namespace

void circle_shadow_image(u128 block[CIRCLE_SHADOW_IMAGE_QWC], f32 deepest) {
  // Each count leaves out its own quadword: of 258, DIRECT covers 257 and the tag 256.
  block[0] = direct_header(CIRCLE_SHADOW_IMAGE_QWC - 1);
  block[1] = image_tag(CIRCLE_SHADOW_IMAGE_QWC - 2);
  u8 *texels = (u8 *)&block[2];
  for (u32 y = 0; y < CIRCLE_SHADOW_SIZE; ++y)
    for (u32 x = 0; x < CIRCLE_SHADOW_SIZE; ++x) {
      const f32 dx = f32(x) - 32.0f, dy = f32(y) - 32.0f, d = std::sqrt(dx * dx + dy * dy);
      // At d = 16.5, t is 0.5, so a deepest of 100 stores 50.
      const f32 t = d <= 1.0f ? 0.0f : d <= 32.0f ? (d - 1.0f) / 31.0f : 1.0f;
      texels[y * CIRCLE_SHADOW_SIZE + x] = u8(s32((1.0f - t) * deepest));
    }
}

void circle_shadow_clut(u128 block[CIRCLE_SHADOW_CLUT_QWC]) {
  block[0] = direct_header(CIRCLE_SHADOW_CLUT_QWC - 1);
  block[1] = image_tag(CIRCLE_SHADOW_CLUT_QWC - 2);
  std::memset(&block[2], 0, CIRCLE_SHADOW_CLUT_ENTRIES * 4);
}

u32 *circle_shadow_clut_entries(u128 block[CIRCLE_SHADOW_CLUT_QWC]) { return (u32 *)&block[2]; }
