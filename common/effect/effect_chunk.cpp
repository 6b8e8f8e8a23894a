#include "common/effect/effect_chunk.h"

#include "platform/console/log.h"

namespace {

// Bytes of the chunk's payload its item reads: pixel data, colours, or the
// rest of the chunk.
u64 payload_bytes(const EffectChunk *c) {
  switch (c->kind) {
    case EFFECT_CHUNK_PALETTE:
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
    if ((u64)at + EFFECT_CHUNK_HEADER > bytes) {
      pc_log("effect: %s: the chain runs past the file's %u bytes at byte %u without its end", label, bytes, at);
      return EFFECT_CHUNK_END;
    }
    const EffectChunk *c = (const EffectChunk *)(base + at);
    if (c->kind == EFFECT_CHUNK_RECORD || c->kind == EFFECT_CHUNK_RECORD2) {
      at += EFFECT_CHUNK_HEADER;
      continue;
    }
    if (!zgl_effect_chunk_is_item(c->kind)) return c->kind;
    const u32 head = c->kind == EFFECT_CHUNK_SCRIPT_EX ? EFFECT_CHUNK_HEADER_EX : EFFECT_CHUNK_HEADER;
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
