/*
 * Walks the chunk chain of a loaded effect file and hands each item to a visitor once its bounds
 * are checked. The other functions serve texture uploads: they work out sizes, ask the program's
 * packet for room, and queue palettes.
 */
#include "common/effect/effect_chunk.h"

#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

namespace {

// Bytes of the chunk's payload its item reads: pixel data, colours, or the
// rest of the chunk.
u64 payload_bytes(const EffectChunk *c) {
  switch (c->kind) {
    case EFFECT_CHUNK_PALETTE:
      // The size comes from the colour count, not from dataSize.
      return c->depth == 8 ? EFFECT_CLUT256_BYTES : EFFECT_CLUT16_BYTES;
    case EFFECT_CHUNK_IMAGE:
    case EFFECT_CHUNK_IMAGE2:
      return c->dataSize;
    default:
      return 0;
  }
}

}  // namespace

bool zgl_effect_chunk_is_item(u16 kind) {
  return kind >= EFFECT_CHUNK_PALETTE && kind <= EFFECT_CHUNK_SCRIPT_EX && kind != EFFECT_CHUNK_END2;
}

u16 zgl_effect_chunk_walk(const void *data, u32 bytes, const char *label,
                          void (*visit)(void *context, const EffectChunk *chunk), void *context) {
  const u8 *base = (const u8 *)data;
  if (!base) return EFFECT_CHUNK_END;
  // Every step moves on by a whole head at least, so the walk ends.
  for (u32 at = 0;;) {
    // The sum is made in 64 bits so that a large offset cannot wrap round and pass the test.
    if ((u64)at + EFFECT_CHUNK_HEADER > bytes) {
      pc_log("effect: %s: the chain runs past the file's %u bytes at byte %u without its end", label, bytes, at);
      return EFFECT_CHUNK_END;
    }
    const EffectChunk *c = (const EffectChunk *)(base + at);
    // Records are stepped over by the fixed head size, as their length field is not used.
    if (c->kind == EFFECT_CHUNK_RECORD || c->kind == EFFECT_CHUNK_RECORD2) {
      at += EFFECT_CHUNK_HEADER;
      continue;
    }
    // End markers and unknown kinds both stop the walk, and the caller can tell them apart by the
    // returned kind.
    if (!zgl_effect_chunk_is_item(c->kind)) return c->kind;
    const u32 head = c->kind == EFFECT_CHUNK_SCRIPT_EX ? EFFECT_CHUNK_HEADER_EX : EFFECT_CHUNK_HEADER;
    // The length must cover the head, or the walk could stall. The payload is tested separately: a
    // 256-colour palette needs 64 + 1024 bytes loaded even if its length says less.
    if (c->length < head || (u64)at + c->length > bytes || (u64)at + EFFECT_CHUNK_HEADER + payload_bytes(c) > bytes) {
      pc_log(
          "effect: %s: chunk %.44s (kind %u, %u bytes, %u of data) at byte %u passes the file's %u bytes: "
          "the rest is not mapped",
          label, c->name, c->kind, c->length, c->dataSize, at, bytes);
      return c->kind;
    }
    if (visit) visit(context, c);
    at += c->length;
  }
}

namespace {
// A single upload's chain words: its set-up and one REF piece per 0x7FFF quadwords.
constexpr u32 UPLOAD_HEAD_BYTES = 128, UPLOAD_PIECE_BYTES = 64;
constexpr u32 PSMCT32 = 0x00;
}  // namespace

// For a power of two above 1 this is its exponent: 256 gives 8. A value of 1 gives 0, the same as
// no bit at all.
s32 zgl_effect_size_bit(s32 value) {
  for (int b = 1; b < 32; ++b)
    if ((u32)value & 1u << b) return b;
  return 0;
}

u16 zgl_effect_row_size(u16 width, u16 height, u16 depth) {
  if (depth == 4) return (u16)((s16)width >> 1);
  return width > height ? width : height;
}

bool zgl_effect_upload_fits(const EffectUploadRoom &room, u32 qwc) {
  if (!room.pk || !room.fits) return false;
  // Rounds up to whole pieces. A 256-colour palette is 64 quadwords, so one piece and 128 + 64 =
  // 192 chain bytes.
  const u32 pieces = (qwc + VIF1PK_IMAGE_PIECE_QWC - 1) / VIF1PK_IMAGE_PIECE_QWC;
  return room.fits(room.packet, UPLOAD_HEAD_BYTES + UPLOAD_PIECE_BYTES * pieces);
}

bool zgl_effect_clut_upload(const EffectUploadRoom &room, u32 block, const void *data, bool full) {
  const u32 qwc = full ? EFFECT_CLUT256_BYTES / 16 : EFFECT_CLUT16_BYTES / 16;
  if (!data || !zgl_effect_upload_fits(room, qwc)) return false;
  // The chain refers to the colours by address, so data must stay in place until the transfer has
  // run.
  sceVif1PkRefLoadImage(room.pk, block, PSMCT32, 1, data, qwc, 0, 0, full ? 16 : 8, full ? 16 : 2);
  return true;
}
