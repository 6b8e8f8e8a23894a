// Effect files of both games: a chain of chunks laid one after another,
// each a 64-byte head (kind 10: 192) and its payload, walked within the
// bytes that were loaded.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// One chunk of an effect file; the payload follows at 64 (kind 10: 192).
struct EffectChunk {
  u32 length;    // bytes of the whole chunk (not used by kinds 1 and 2)
  u32 dataSize;  // bytes of pixel data
  u16 kind;
  u16 id;
  u16 width;  // pixels; a palette's colour-table width
  u16 height;
  u16 depth;  // 8 or 4 bits a pixel; a palette of 8: 256 colours, else 16
  u16 reserved;
  char name[44];
};
static_assert(sizeof(EffectChunk) == 64);
static_assert(offsetof(EffectChunk, kind) == 8);
static_assert(offsetof(EffectChunk, depth) == 16);
static_assert(offsetof(EffectChunk, name) == 20);

enum : u16 {
  EFFECT_CHUNK_END = 0,
  EFFECT_CHUNK_RECORD = 1,  // and 2: 64 bytes, no item
  EFFECT_CHUNK_RECORD2 = 2,
  EFFECT_CHUNK_PALETTE = 3,
  EFFECT_CHUNK_IMAGE = 4,  // and 7
  EFFECT_CHUNK_SCRIPT = 5,
  EFFECT_CHUNK_MODEL = 6,  // and 9
  EFFECT_CHUNK_IMAGE2 = 7,
  EFFECT_CHUNK_END2 = 8,
  EFFECT_CHUNK_MODEL2 = 9,
  EFFECT_CHUNK_SCRIPT_EX = 10,
};
constexpr u32 EFFECT_CHUNK_HEADER = 64, EFFECT_CHUNK_HEADER_EX = 192;
constexpr u32 EFFECT_CLUT256_BYTES = 1024, EFFECT_CLUT16_BYTES = 64;

// Whether the kind is an item (palette, image, script or model).
bool zgl_effect_chunk_is_item(u16 kind);
// Visits every item chunk of the `bytes` at `data` in order and returns the
// kind the walk ended at (0 when the chain ran out). A chunk whose length is
// below its head, or whose chunk or payload passes the loaded bytes, ends
// the walk with one log line "effect: <label>: ..."; so does a chain that
// runs past them without its end.
u16 zgl_effect_chunk_walk(const void *data, u32 bytes, const char *label,
                          void (*visit)(void *context, const EffectChunk *chunk), void *context);

struct Vif1Pk;

// The number (1-31) of the lowest set bit above bit 0; 0 when none is set.
s32 zgl_effect_size_bit(s32 value);
// An image's transfer row: half its width for 4-bit pixels, else its larger side.
u16 zgl_effect_row_size(u16 width, u16 height, u16 depth);

// A view of a program's frame packet for uploads: its builder and whether
// `bytes` more chain bytes fit (the program's own check, logged there).
struct EffectUploadRoom {
  Vif1Pk *pk;
  void *packet;
  bool (*fits)(void *packet, u32 bytes);
};
// Whether an image upload of `qwc` quadwords fits the packet.
bool zgl_effect_upload_fits(const EffectUploadRoom &room, u32 qwc);
// Uploads the palette at `data` to GS block `block` as 32-bit colours of
// buffer width 1: 256 colours (`full`) as 16 x 16, else 16 as 8 x 2. False
// (nothing added) when it does not fit.
bool zgl_effect_clut_upload(const EffectUploadRoom &room, u32 block, const void *data, bool full);
