// The full-screen picture helpers the picture screens draw with.
#include "game2/field/movie.h"

#include "common/screen/gs_reg.h"
#include "game2/engine/render.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

namespace {

constexpr u32 PICTURE_W = 512, HALF_ROWS = 224, HALF_BYTES = PICTURE_W * HALF_ROWS * 4;
// The screen's corners in GS units (the drawing offset puts (0, 0) here).
constexpr u32 SCREEN_X0 = 0x7000, SCREEN_Y0 = 0x7200, SCREEN_X1 = 0x9000, SCREEN_Y1 = 0x8E00;
// What a load of one half takes of the packet: its tags and the reference.
constexpr u32 LOAD_BYTES = 256;

}  // namespace

extern "C" {
void DrawImage(const void *picture) {
  if (!picture) return;
  ZglPacket *p = zglPacketGetCurrent();
  // Into the buffer this frame's packet draws into.
  const u32 dbp = (u32)sRender.sRenderDispfbBase * zgs::PAGE_BLOCKS;
  for (u32 half = 0; half < 2; ++half) {
    if (!zgl_packet_room(p, LOAD_BYTES)) return;
    sceVif1PkRefLoadImage(&p->pk, dbp, zgs::PSMCT32, PICTURE_W / 64, (const u8 *)picture + half * HALF_BYTES,
                          HALF_BYTES / 16, 0, half * HALF_ROWS, PICTURE_W, HALF_ROWS);
  }
  const u128 flush[2] = {zgs::ad_tag(1), zgs::ad(zgs::TEXFLUSH, 0)};
  zgl_packet_add_direct(p, flush, 2);
}

void DrawBack(s32 level) {
  if (level <= 0) return;
  const u32 fix = level > 255 ? 255 : (u32)level;
  // Cd x (1 - fix / 128): black over the frame with that alpha.
  const u128 q[9] = {
      zgs::ad_tag(8),
      zgs::ad(zgs::ALPHA_1, zgs::alpha(0, 1, 2, 1, fix)),
      zgs::ad(zgs::TEST_1, zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS),
      zgs::ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_ABE),
      zgs::ad(zgs::RGBAQ, 0),
      zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X0, SCREEN_Y0, 0)),
      zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X1, SCREEN_Y1, 0)),
      zgs::ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL),
      zgs::ad(zgs::TEXFLUSH, 0),
  };
  zgl_packet_add_direct(zglPacketGetCurrent(), q, 9);
}

void GameCopyFrame(void) {
  zglRenderCopyDisp2Draw();
  zglRenderCopyDisp2Flip();
}

void redraw_frame(const void *picture) {
  for (int i = 0; i < 3; ++i) {
    DrawImage(picture);
    zglSleep();
  }
}
}
