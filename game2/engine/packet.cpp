/*
 * Appends texture uploads, small GIF packets, VU unpacks and a flush to the frame packet. A
 * scratch packet runs from zglPacketScratchBegin through added quadwords and the tag patch to
 * zglPacketScratchAddDirect, which appends to the packet remembered at the start. Unpacks and the
 * water program go to the packet that zglPacketCaptureCurrent stored, so that call comes first.
 * The integer and matrix helpers at the end share no state with the rest.
 */
#include "game2/engine/packet.h"

#include <cstring>

#include "common/engine/texture_block.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/water_feed.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

extern "C" {
ZglPacket *zglScratchPacket;
u128 *zglScratchQuads = (u128 *)(uintptr_t)0x70000000u;
s32 zglScratchQuadCount;
ZglPacket *zglCurrentPacket;
}

namespace {

constexpr u32 VIF_FLUSH = 0x11000000;
constexpr u32 VIF_UNPACK_V4_32 = 0x6C;
constexpr s32 SCRATCH_QUADS = 1024;  // the 16 KiB scratchpad

// The upload template: DIRECTHL for 6 quadwords, a GIF tag of five A+D
// writes, TEXFLUSH, BITBLTBUF, TRXPOS, TRXREG, TRXDIR host to local.
u128 textureTransGifBlock[7];

void texture_template(const ZglTextureImage &t) {
  u128 *q = textureTransGifBlock;
  // The code sits in the quadword's last word, so the six quadwords it transfers start aligned at
  // q[1].
  q[0] = u128{0, u64(vif_code(VIF_CMD_DIRECTHL, 0, 6)) << 32};
  q[1] = u128{gif_tag_lo(1, true, GIF_FLG_PACKED, 5), 0xEEEEEull};
  q[2] = zgs::ad(zgs::TEXFLUSH, 0);
  q[3] = zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, t.dbp, t.dbw, zgs::PSMCT32));
  q[4] = zgs::ad(zgs::TRXPOS, 0);
  q[5] = zgs::ad(zgs::TRXREG, zgs::trxreg(t.width, t.height));
  q[6] = zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL);
}

}  // namespace

extern "C" {

void zglPacketTextureTrans(const void *block) {
  ZglPacket *p = zglPacketGetCurrent();
  if (!p) return;
  const s32 count = zgl_texture_block_count(block, 0);
  const u32 base = u32(sRender.sRenderTextureBase) * 2048;
  for (s32 i = 0; i < count; ++i) {
    ZglTextureImage t;
    if (!zgl_texture_block_entry(block, 0, u32(i), base, &t)) continue;
    // Room for 16 + 112 + 16 = 144 bytes: a tag, the template and the reference tag. Without it
    // the remaining entries are given up, while an unusable entry above is merely skipped.
    if (!zgl_packet_room(p, 16 + sizeof textureTransGifBlock + 16)) return;
    texture_template(t);
    sceVif1PkCnt(&p->pk, 0);
    // Two zero codes fill the rest of the tag's quadword, which keeps the template
    // quadword-aligned.
    sceVif1PkAddCode(&p->pk, 0);
    sceVif1PkAddCode(&p->pk, 0);
    sceVif1PkAddDataN(&p->pk, textureTransGifBlock, 28);  // the template's 28 words
    // The image is sent from where it lies, so it must stay in memory until the transfer is done.
    sceVif1PkRef(&p->pk, (const void *)(uintptr_t)t.image, t.qwc, 0, 0, 0);
  }
}

ZglPacket *zglPacketScratchBegin(void) {
  zglScratchPacket = zglPacketGetCurrent();
  zglScratchQuadCount = 0;
  return zglScratchPacket;
}

s32 zglPacketScratchAddQuad(u64 hi, u64 lo) {
  if (zglScratchQuadCount >= SCRATCH_QUADS) {
    pc_log("zgl: the scratch packet is full: a quadword dropped");
    return zglScratchQuadCount;
  }
  zglScratchQuads[zglScratchQuadCount++] = u128{lo, hi};
  return zglScratchQuadCount;
}

// Adds the quadwords after the first to the loop count in the GIF tag's low bits: a tag and five
// data quadwords add 5. The tag must start with a zero count, and a second call would add again.
void zglPacketScratchPatchTag(void) {
  if (zglScratchQuadCount > 0) zglScratchQuads[0].lo += u64(zglScratchQuadCount - 1);
}

void zglPacketScratchAddDirect(void) {
  if (zglScratchQuadCount > 0) zgl_packet_add_direct(zglScratchPacket, zglScratchQuads, u32(zglScratchQuadCount));
}

ZglPacket *zglPacketCaptureCurrent(void) { return zglCurrentPacket = zglPacketGetCurrent(); }

void zglPacketBeginUnpack(u32 vu_addr) {
  if (!zgl_packet_room(zglCurrentPacket, 32)) return;
  sceVif1PkCnt(&zglCurrentPacket->pk, 0);
  sceVif1PkOpenUpkCode(&zglCurrentPacket->pk, vu_addr, VIF_UNPACK_V4_32, 1, 1);
}

void zglPacketEndUnpack(void) {
  // No code is open when zglPacketBeginUnpack found no room, so there is nothing to close.
  if (zglCurrentPacket && zglCurrentPacket->pk.vif_code) sceVif1PkCloseUpkCode(&zglCurrentPacket->pk);
}

void zglWaterMicrocodeLoad(void) {
  // Without the disc's program image nothing is referenced.
  if (!zgl_water_program_ready() || !zgl_packet_room(zglCurrentPacket, 16)) return;
  sceVif1PkRef(&zglCurrentPacket->pk, zglWaterPacketEntries, zglWaterPacketQuadwords[0], 0, 0, 0);
}

void zglPacketFlush(void) {
  ZglPacket *p = zglPacketGetCurrent();
  if (!zgl_packet_room(p, 16)) return;
  sceVif1PkCnt(&p->pk, 0);
  sceVif1PkAddCode(&p->pk, VIF_FLUSH);
}

s32 zglClampInt(s32 v, s32 lo, s32 hi) {
  if (v > hi) v = hi;
  return v < lo ? lo : v;
}

// For 0..9 the span is 10: 12 becomes 2, -1 becomes 9, and 25 becomes 15.
s32 zglWrapIntRange(s32 v, s32 lo, s32 hi) {
  // In 64 bits: the span of a full s32 range does not fit 32.
  const s64 span = s64(hi) - lo + 1;
  if (v > hi) return s32(v - span);
  if (v < lo) return s32(v + span);
  return v;
}

// The source rows must not lie inside out, since memcpy allows no overlap and earlier rows are
// written before later ones are read.
void zglMatrixFromRows(f32 out[4][4], const f32 *r0, const f32 *r1, const f32 *r2, const f32 *r3) {
  const f32 *rows[4] = {r0, r1, r2, r3};
  for (int i = 0; i < 4; ++i) std::memcpy(out[i], rows[i], sizeof out[i]);
}

}  // extern "C"
