/*
 * Makes a thumbnail in two steps: a GS packet draws the screen page shrunk into a separate block,
 * then the JPEG encoder reads that block and writes to the caller's buffer. The state in ss lets
 * tests replace both steps with fixed bytes.
 */
#include "common/field/snapshot.h"

#include <cstring>
#include <vector>

#include "common/formats/jpeg.h"
#include "common/screen/gs_reg.h"

namespace {

using namespace zgs;

constexpr u16 THUMB_BLOCK = 0x3800, THUMB_BW = 8;
constexpr u16 THUMB_W = 128, THUMB_H = 112;
constexpr u32 DRAW_QWC = 12;

struct SnapshotState {
  bool fixed = false;  // the tests' bytes stand in for the encoder
  std::vector<u8> bytes;
};
SnapshotState ss;

}  // namespace

const u32 quality_table[SNAPSHOT_QUALITY_ROWS][4] = {
    {100, 100, 0, 0}, {90, 90, 0, 0}, {75, 75, 0, 0}, {50, 50, 0, 0}, {30, 30, 0, 0},
};

bool snapshot_quality(s32 q, u32 out[3]) {
  if (q < 0) {
    // -1 is row 0 and -5 is row 4; -6 gives row 5 and is refused.
    const s32 row = -q - 1;
    if (row >= (s32)SNAPSHOT_QUALITY_ROWS) return false;
    memcpy(out, quality_table[row], 3 * sizeof(u32));
    return true;
  }
  out[0] = out[1] = (u32)(q > 100 ? 100 : q);
  out[2] = 0;
  return true;
}

s32 snapshot_thumbnail(const SnapshotTarget &t, s32 quality, u8 *out) {
  if (!out) return 0;
  if (ss.fixed) {
    if (!ss.bytes.empty()) memcpy(out, ss.bytes.data(), ss.bytes.size());
    return (s32)ss.bytes.size();
  }
  u32 qv[3];
  if (!snapshot_quality(quality, qv)) return 0;
  // Positions are in sixteenths of a pixel. The packet sets no drawing offset, so this corner
  // relies on the one in force.
  const u32 x0 = (2048 - 256) * 16, y0 = (2048 - 224) * 16;
  // The tag counts the 11 registers after it, and DRAW_QWC adds the tag itself; a new register
  // changes both. The second XYZ2 draws the sprite, so the settings come before it. 512 x 448
  // texels shrink to 128 x 112, a quarter each way.
  const u128 q[DRAW_QWC] = {
      ad_tag(11),
      ad(FRAME_1, frame(THUMB_BLOCK / PAGE_BLOCKS, THUMB_BW, PSMCT32)),
      ad(TEXFLUSH, 0),
      ad(TEX0_1, tex0(t.draw_page * PAGE_BLOCKS, 8, PSMCT32, 9, 9, 0, 1, 0, 0, 0)),
      ad(TEX1_1, 0x60),  // bilinear
      ad(TEST_1, TEST_ZTE | TEST_ZTST_ALWAYS),
      ad(ZBUF_1, zbuf(t.z_page, t.zpsm) | 1ull << 32),  // depth kept
      ad(PRIM, PRIM_SPRITE | PRIM_TME | PRIM_FST),
      ad(UV, uv(0, 0)),
      ad(XYZ2, xyz2(x0, y0, 0)),
      ad(UV, uv(512 * 16, 448 * 16)),
      ad(XYZ2, xyz2(x0 + THUMB_W * 16, y0 + THUMB_H * 16, 0)),
  };
  // The picture must be drawn before the encoder reads it from THUMB_BLOCK.
  if (!t.send || !t.send(q, DRAW_QWC)) return 0;
  sJpegInfo info{};
  info.dst = out;
  info.gs_base = THUMB_BLOCK;
  info.gs_width = THUMB_BW;
  info.width = THUMB_W;
  info.height = THUMB_H;
  info.lum_quality = (u8)qv[0];
  info.chr_quality = (u8)qv[1];
  info.scale[0] = (u8)qv[2];
  zglJpegEncode(&info);
  return (s32)info.result;
}

extern "C" void GameSnapShotCheck(void) {}

void snapshot_thumbnail_for_tests(const void *bytes, u32 length) {
  // Keeps the later copy within the room callers provide.
  if (length > GAME_THUMBNAIL_BUFFER_BYTES) length = GAME_THUMBNAIL_BUFFER_BYTES;
  ss.fixed = true;
  ss.bytes.assign((const u8 *)bytes, (const u8 *)bytes + (bytes ? length : 0));
}
void snapshot_thumbnail_real_for_tests(void) {
  ss.fixed = false;
  ss.bytes.clear();
}
