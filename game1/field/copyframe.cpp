#include "game1/field/copyframe.h"

#include "common/engine/dma.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"

extern "C" void copyframe(void) {
  // Two local copies, each followed by a texture flush (the second copy's
  // block begins with one): one GIF packet of two tags, sent now.
  u128 q[13];
  zgl_render_page_copy(q, sRender.disp_page, sRender.draw_page);
  zgl_render_page_copy(q + 6, sRender.disp_page, sRender.spare_page);
  q[0] = u128{gif_tag_lo(5, false, GIF_FLG_PACKED, 1), GIF_REG_AD};
  q[6] = zgs::ad_tag(6);
  q[12] = zgs::ad(zgs::TEXFLUSH, 0);
  if (void *copy = zgl_packet_dma_copy(q, 13)) zglDmaDirectNormal(2, copy, 13);
}
