// The frame packets: two 2 MiB VIF1 DMA chains built with the VIF1 packet
// builder, one being written while the other is sent, each with an
// attribute area that grows down from its end for data the chain references.
// Also the GIF primitive calls of debug and menu drawing.
#pragma once
#include <cstddef>

#include "platform/console/types.h"
#include "platform/console/vif1_packet.h"

struct ZglPacket {
  Vif1Pk pk;
  u32 unused[2];
  u32 *end;   // buffer end (fixed)
  u32 *attr;  // attribute top: grows down from the end
};
static_assert(sizeof(ZglPacket) == 40);
static_assert(offsetof(ZglPacket, end) == 32);
static_assert(offsetof(ZglPacket, attr) == 36);

constexpr u32 ZGL_PACKET_A = 0xC00000, ZGL_PACKET_B = 0xE00000, ZGL_PACKET_END = 0x1000000;

// Index modes of a primitive descriptor (low nibble of its flags).
enum : u8 {
  ZGL_PRIM_INDEX8 = 0,
  ZGL_PRIM_INDEX16 = 1,
  ZGL_PRIM_SEQUENTIAL = 2,
  ZGL_PRIM_OFFSET = 0x10,  // add the offsets to every vertex
  ZGL_PRIM_PREFIX = 0x20,  // send the prefix block first
};

// What a caller fills for one GIF primitive call.
struct sPrimDesc {
  ZglPacket *packet;  // null: the current packet
  u128 *out;          // where the GIF data is assembled
  u8 flags;
  u8 prim;            // bits 0-7 go to PRIM bits 3-10 (IIP ... FIX)
  u16 prefix_qwc;
  const u128 *prefix;
  s32 ox, oy, oz, of;
  const s32 (*vertices)[4];  // x, y, z, f
  const u8 (*colours)[4];    // r, g, b, a
  const void *vindex;        // u8 or u16 index lists by the index mode
  const void *cindex;
};
static_assert(offsetof(sPrimDesc, prefix) == 12);
static_assert(offsetof(sPrimDesc, ox) == 16);
static_assert(offsetof(sPrimDesc, vertices) == 32);
static_assert(sizeof(sPrimDesc) == 48);

extern "C" {
extern ZglPacket asPacketSource[2];
extern ZglPacket *pCurrentPacket;
extern ZglPacket *pSendPacket;

void zglPacketInit(void);
ZglPacket *zglPacketGetCurrent(void);
// Ends the current packet, makes it the one to send and switches to the other.
void zglPacketMove(void);
// Starts channel 1 on the packet ended last.
void zglPacketSend(void);
// Adds the image uploads of a texture block to the current packet.
void zglPacketTextureTrans(const void *block);

void zglPrimAddGifTagDirect(ZglPacket *packet, const void *data, u32 qwc);
void zglPrimAddGifTag(sPrimDesc *d, u32 qwc);
void zglPrimAddGouraudStripN(sPrimDesc *d, s32 n);
void zglPrimAddLineStripN(sPrimDesc *d, s32 n);
}

// Room kept for the END tag that closes a packet (with its padding).
constexpr u32 ZGL_PACKET_END_ROOM = 32;
// Whether `bytes` more chain bytes fit below the attribute area with room
// left for the END tag; a refusal is logged once a frame.
bool zgl_packet_fits(ZglPacket *p, u32 bytes);
// A 16-byte aligned block of the attribute area, or null (logged once a
// frame) when it would meet the chain.
void *zgl_packet_attr_alloc(ZglPacket *p, u32 bytes);
// The image uploads of a texture block to GS memory from word `base_words`.
void zgl_packet_texture_trans_at(const void *block, u32 base_words);
// The same into packet `p`, every image inside the block's `bytes` (0: size
// unknown, inside main memory); images outside are skipped and logged.
void zgl_packet_texture_upload(ZglPacket *p, const void *block, u32 bytes, u32 base_words);
// The upload of image `index` alone, its table read where the block says
// (the caller has checked that it lies in main memory): 1 sent, 0 out of
// range (logged), -1 the packet is full.
s32 zgl_packet_texture_image_at(const void *block, u32 index, u32 base_words);
// A DIRECTHL block (CNT, FLUSH, DIRECTHL) open at the end of the packet:
// whether one is, opening one (false when the packet is full), and closing
// it (an empty one is taken out again).
bool zgl_packet_direct_is_open(const ZglPacket *p);
bool zgl_packet_direct_open(ZglPacket *p);
void zgl_packet_direct_close(ZglPacket *p);
// Room for up to `most` quadwords of GIF data at the end of the packet's
// open DIRECTHL block, or of a new one; `at` null (and nothing told) when
// the packet has less room. zgl_packet_direct_keep then keeps the first
// `qwc` quadwords written there (none: a block it opened is taken out).
struct ZglDirectRoom {
  u128 *at;
  bool opened;
};
// The common case inline (a block open with room in it and in the packet),
// the others out of line.
ZglDirectRoom zgl_packet_direct_room_slow(ZglPacket *p, u32 most);
void zgl_packet_direct_keep_slow(ZglPacket *p, ZglDirectRoom room, u32 qwc);
inline ZglDirectRoom zgl_packet_direct_room(ZglPacket *p, u32 most) {
  if (p && p->pk.dma_tag && p->pk.vif_code && most <= VIF_CODE_IMM_MASK - (u32)(p->pk.pos - (p->pk.vif_code + 1)) / 4 &&
      (size_t)((const u8 *)p->attr - (const u8 *)p->pk.pos) >= ZGL_PACKET_END_ROOM + 16 * (size_t)most)
    return {(u128 *)p->pk.pos, false};
  return zgl_packet_direct_room_slow(p, most);
}
inline void zgl_packet_direct_keep(ZglPacket *p, ZglDirectRoom room, u32 qwc) {
  if (p && room.at && !room.opened) {
    p->pk.pos += 4 * qwc;
    return;
  }
  zgl_packet_direct_keep_slow(p, room, qwc);
}
// A copy of `qwc` quadwords where DMA can read it (the current packet's
// attribute area, alive until that packet is reused), or null.
void *zgl_packet_dma_copy(const void *src, u32 qwc);
