// Save thumbnails: the picture on screen drawn shrunk into a GS area of its
// own and encoded there as a JPEG.
#include "game1/field/snapshot.h"

#include <cstring>
#include <vector>

#include "common/formats/jpeg.h"
#include "common/engine/dma.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "platform/console/gs_lib.h"

namespace {

using namespace zgs;

constexpr u16 THUMB_BLOCK = 0x3800, THUMB_BW = 8;
constexpr u16 THUMB_W = 128, THUMB_H = 112;
constexpr u32 DRAW_QWC = 12;
// {luminance, chrominance, third parameter}, rows 1-5 for qualities -1..-5.
constexpr u8 quality_table[5][3] = {
    {100, 100, 0},
    {90, 90, 0},
    {75, 75, 0},
    {50, 50, 0},
    {30, 30, 0},
};

struct SnapshotState {
  bool fixed = false;  // the tests' bytes stand in for the encoder
  std::vector<u8> bytes;
};
SnapshotState ss;

}  // namespace

extern "C" {

s32 GameSnapShotSaveThumbnail(s32 quality, u8 *out) {
  if (!out) return 0;
  if (ss.fixed) {
    if (!ss.bytes.empty()) memcpy(out, ss.bytes.data(), ss.bytes.size());
    return (s32)ss.bytes.size();
  }
  u8 lum = 0, chr = 0, third = 0;
  if (quality < 0) {
    const s32 row = -quality;
    if (row > 5) return 0;
    lum = quality_table[row - 1][0];
    chr = quality_table[row - 1][1];
    third = quality_table[row - 1][2];
  } else {
    lum = chr = (u8)(quality > 100 ? 100 : quality);
  }
  const u32 x0 = (2048 - 256) * 16, y0 = (2048 - 224) * 16;
  const u128 q[DRAW_QWC] = {
      ad_tag(11),
      ad(FRAME_1, frame(THUMB_BLOCK / PAGE_BLOCKS, THUMB_BW, PSMCT32)),
      ad(TEXFLUSH, 0),
      ad(TEX0_1, tex0((u32)sRender.draw_page * PAGE_BLOCKS, 8, PSMCT32, 9, 9, 0, 1, 0, 0, 0)),
      ad(TEX1_1, 0x60),  // bilinear
      ad(TEST_1, TEST_ZTE | TEST_ZTST_ALWAYS),
      ad(ZBUF_1, zbuf(sRender.z_page, sRender.zpsm) | 1ull << 32),  // depth kept
      ad(PRIM, PRIM_SPRITE | PRIM_TME | PRIM_FST),
      ad(UV, uv(0, 0)),
      ad(XYZ2, xyz2(x0, y0, 0)),
      ad(UV, uv(512 * 16, 448 * 16)),
      ad(XYZ2, xyz2(x0 + THUMB_W * 16, y0 + THUMB_H * 16, 0)),
  };
  void *copy = zgl_packet_dma_copy(q, DRAW_QWC);
  if (!copy) return 0;
  sceGsSyncPath(0, 0);
  zglDmaDirectNormal(2, copy, DRAW_QWC);
  sceGsSyncPath(0, 0);
  sJpegInfo info{};
  info.dst = out;
  info.gs_base = THUMB_BLOCK;
  info.gs_width = THUMB_BW;
  info.width = THUMB_W;
  info.height = THUMB_H;
  info.lum_quality = lum;
  info.chr_quality = chr;
  info.scale[0] = third;
  zglJpegEncode(&info);
  return (s32)info.result;
}

void GameSnapShotCheck(void) {}
}

void snapshot_thumbnail_for_tests(const void *bytes, u32 length) {
  if (length > GAME_THUMBNAIL_BUFFER_BYTES) length = GAME_THUMBNAIL_BUFFER_BYTES;
  ss.fixed = true;
  ss.bytes.assign((const u8 *)bytes, (const u8 *)bytes + (bytes ? length : 0));
}
void snapshot_thumbnail_real_for_tests(void) {
  ss.fixed = false;
  ss.bytes.clear();
}
