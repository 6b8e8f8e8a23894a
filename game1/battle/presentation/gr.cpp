// The battle's 2D packets: this program's frame packet and view under the
// shared writers.
#include "game1/battle/presentation/gr.h"

#include "game1/engine/camera.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "platform/console/vif1_packet.h"

namespace {

constexpr u32 VIF_FLUSH = 0x11000000u;

bool camera0(GrCamera *out) {
  sCamera *c = nullptr;
  zglStudioGetCamera(&c, 0);
  if (!c) return false;
  *out = {&c->world_to_clip, &c->screen_scale, &c->screen_offset};
  return true;
}

}  // namespace

constinit const GrViewBinding grView = {{&sRender.disp_page, &sRender.draw_page}, camera0};

extern "C" {

void grPacketSendFrame(const u128 *q, u32 qwc) {
  ZglPacket *f = zglPacketGetCurrent();
  // CNT tag, FLUSH and the DIRECTHL code with their padding take at most two quadwords.
  if (!f || !zgl_packet_fits(f, 16 * (qwc + 2))) return;
  sceVif1PkCnt(&f->pk, 0);
  sceVif1PkAddCode(&f->pk, VIF_FLUSH);
  sceVif1PkOpenDirectHLCode(&f->pk, 0);
  sceVif1PkAddDirectDataN(&f->pk, q, (int)qwc);
  sceVif1PkCloseDirectHLCode(&f->pk);
  sceVif1PkTerminate(&f->pk);
}

}  // extern "C"
