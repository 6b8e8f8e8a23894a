#include "game1/engine/packet.h"

#include <cstring>

#include "common/engine/dma.h"
#include "common/engine/texture_block.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/render.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
ZglPacket asPacketSource[2];
ZglPacket *pCurrentPacket;
ZglPacket *pSendPacket;
}

namespace {

struct PacketState {
  bool full_told[2];  // a refusal has been logged while the packet is current
};
PacketState s;

constexpr u32 VIF_FLUSH = 0x11000000;

u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }
int index_of(const ZglPacket *p) { return p == &asPacketSource[1] ? 1 : 0; }
u32 room_of(const ZglPacket *p) { return addr_of(p->attr) - addr_of(p->pk.pos); }

void tell_full(ZglPacket *p, u32 bytes) {
  bool &told = s.full_told[index_of(p)];
  if (told) return;
  told = true;
  u32 room = room_of(p);
  pc_log("zgl: frame packet %c full (%u bytes left): %u bytes dropped this frame", 'A' + index_of(p),
         room > ZGL_PACKET_END_ROOM ? room - ZGL_PACKET_END_ROOM : 0, bytes);
}


// A colour record's four bytes as the four words of a PACKED RGBAQ.
inline void put_colour(u32 *w, const u8 *c) {
  w[0] = c[0];
  w[1] = c[1];
  w[2] = c[2];
  w[3] = c[3];
}

template <int MODE>
inline u32 index_at(const void *list, s32 i) {
  if (MODE == ZGL_PRIM_INDEX8) return ((const u8 *)list)[i];
  if (MODE == ZGL_PRIM_INDEX16) return ((const u16 *)list)[i];
  return (u32)i;
}

// A primitive's vertex data after its tag, into the output buffer and, when
// it fits, straight into the packet as well; decided once for the index
// mode, the offset flag and whether the packet takes it. Gouraud strips
// carry a PACKED RGBAQ and XYZ2 a vertex, line strips an XYZ2 with z kept
// to 24 bits.
template <int MODE, bool OFFSET, bool PACKET, bool LINE>
void vertices_of(const sPrimDesc *d, u32 *o, u32 *q, s32 n) {
  const s32(*const verts)[4] = d->vertices;
  const u8(*const cols)[4] = d->colours;
  const void *const vindex = d->vindex, *const cindex = d->cindex;
  const u32 ox = OFFSET ? (u32)d->ox : 0, oy = OFFSET ? (u32)d->oy : 0, oz = OFFSET ? (u32)d->oz : 0,
            of = OFFSET ? (u32)d->of : 0;
  constexpr int STEP = LINE ? 4 : 8;
  for (s32 i = 0; i < n; ++i, o += STEP) {
    const s32 *v = verts[index_at<MODE>(vindex, i)];
    const u32 x = (u32)v[0] + ox, y = (u32)v[1] + oy, z = ((u32)v[2] + oz) & (LINE ? 0xFFFFFFu : ~0u),
              f = (u32)v[3] + of;
    u32 *xyz = LINE ? o : o + 4;
    if (!LINE) {
      const u8 *c = cols[index_at<MODE>(cindex, i)];
      const u32 r = c[0], g = c[1], b = c[2], a = c[3];
      o[0] = r, o[1] = g, o[2] = b, o[3] = a;
      if (PACKET) q[0] = r, q[1] = g, q[2] = b, q[3] = a;
    }
    xyz[0] = x, xyz[1] = y, xyz[2] = z, xyz[3] = f;
    if (PACKET) {
      u32 *qxyz = LINE ? q : q + 4;
      qxyz[0] = x, qxyz[1] = y, qxyz[2] = z, qxyz[3] = f;
      q += STEP;
    }
  }
}

typedef void (*vertex_fn)(const sPrimDesc *, u32 *, u32 *, s32);

#define ZGL_VERTEX_ROW(m, line) \
  {{vertices_of<m, false, false, line>, vertices_of<m, false, true, line>}, \
   {vertices_of<m, true, false, line>, vertices_of<m, true, true, line>}}
const vertex_fn strip_fns[3][2][2] = {ZGL_VERTEX_ROW(0, false), ZGL_VERTEX_ROW(1, false), ZGL_VERTEX_ROW(2, false)};
const vertex_fn line_fns[3][2][2] = {ZGL_VERTEX_ROW(0, true), ZGL_VERTEX_ROW(1, true), ZGL_VERTEX_ROW(2, true)};
#undef ZGL_VERTEX_ROW

// By index mode (0, 1, 2; 3 to 15 read as sequential), the offset flag and
// whether the packet takes the data.
vertex_fn pick(const vertex_fn (&table)[3][2][2], u8 flags, bool packet) {
  u32 mode = flags & 0xF;
  return table[mode > ZGL_PRIM_SEQUENTIAL ? (u32)ZGL_PRIM_SEQUENTIAL : mode][(flags & ZGL_PRIM_OFFSET) ? 1 : 0]
              [packet ? 1 : 0];
}

void send_prefix(const sPrimDesc *d) {
  if (d->flags & ZGL_PRIM_PREFIX) zglPrimAddGifTagDirect(d->packet, d->prefix, d->prefix_qwc);
}

// Where `qwc` quadwords of GIF data go in a packet: the open direct block, or
// a new one (CNT with FLUSH and DIRECTHL); null when they do not fit.
struct DirectSlot {
  u128 *at;
  bool opened;
};

DirectSlot direct_open(ZglPacket *p, u32 qwc) {
  Vif1Pk *pk = &p->pk;
  if (qwc > VIF_CODE_IMM_MASK) {
    tell_full(p, 16 * qwc);
    return {nullptr, false};
  }
  // An open block whose count would pass the code's bound is closed first.
  if (zgl_packet_direct_is_open(p) && (u32)(pk->pos - (pk->vif_code + 1)) / 4 + qwc > VIF_CODE_IMM_MASK)
    zgl_packet_direct_close(p);
  if (pk->dma_tag && pk->vif_code) return {zgl_packet_fits(p, 16 * qwc) ? (u128 *)pk->pos : nullptr, false};
  if (!zgl_packet_fits(p, 12 + 16 + 16 * qwc)) return {nullptr, false};
  sceVif1PkCnt(pk, 0);
  sceVif1PkAddCode(pk, VIF_FLUSH);
  sceVif1PkOpenDirectHLCode(pk, 0);
  return {(u128 *)pk->pos, true};
}

void direct_close(ZglPacket *p, DirectSlot slot, u32 qwc) {
  p->pk.pos += 4 * qwc;
  if (slot.opened) sceVif1PkCloseDirectHLCode(&p->pk);
}

// The most loops a GIF tag counts.
constexpr s32 MAX_LOOPS = 0x7FFF;

}  // namespace

bool zgl_packet_fits(ZglPacket *p, u32 bytes) {
  if (room_of(p) >= ZGL_PACKET_END_ROOM && room_of(p) - ZGL_PACKET_END_ROOM >= bytes) return true;
  tell_full(p, bytes);
  return false;
}

void *zgl_packet_attr_alloc(ZglPacket *p, u32 bytes) {
  u32 size = (bytes + 15) & ~15u;
  // Before the render thread's first frame there is no packet to copy into.
  if (!p || !zgl_packet_fits(p, size)) return nullptr;
  p->attr -= size / 4;
  return p->attr;
}

void *zgl_packet_dma_copy(const void *src, u32 qwc) {
  void *at = zgl_packet_attr_alloc(pCurrentPacket, 16 * qwc);
  if (at) memcpy(at, src, 16 * (size_t)qwc);
  return at;
}

namespace {

// Image `index` of the block whose table the caller has checked: 1 sent, 0
// out of range (logged), -1 the packet is full.
s32 texture_image(ZglPacket *p, const void *block, u32 bytes, u32 index, u32 base_words) {
  ZglTextureImage t;
  if (!zgl_texture_block_entry(block, bytes, index, base_words, &t)) return 0;
  if (!zgl_packet_fits(p, 12 + 16 + 5 * 16 + 16)) return -1;
  sceVif1PkCnt(&p->pk, 0);
  sceVif1PkAddCode(&p->pk, VIF_FLUSH);
  sceVif1PkOpenDirectCode(&p->pk, 0);
  const u128 setup[5] = {
      zgs::ad_tag(4),
      zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, t.dbp, t.dbw, 0)),
      zgs::ad(zgs::TRXPOS, 0),
      zgs::ad(zgs::TRXREG, zgs::trxreg(t.width, t.height)),
      zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL),
  };
  sceVif1PkAddDirectDataN(&p->pk, setup, 5);
  sceVif1PkCloseDirectCode(&p->pk);
  sceVif1PkRef(&p->pk, (const void *)(uintptr_t)t.image, t.qwc, 0, 0, 0);
  return 1;
}

}  // namespace

s32 zgl_packet_texture_image_at(const void *block, u32 index, u32 base_words) {
  return texture_image(pCurrentPacket, block, 0, index, base_words);
}

void zgl_packet_texture_upload(ZglPacket *p, const void *block, u32 bytes, u32 base_words) {
  if (!p) return;
  const s32 count = zgl_texture_block_count(block, bytes);
  for (s32 i = 0; i < count; ++i)
    if (texture_image(p, block, bytes, u32(i), base_words) < 0) return;
}

void zgl_packet_texture_trans_at(const void *block, u32 base_words) {
  zgl_packet_texture_upload(pCurrentPacket, block, 0, base_words);
}

bool zgl_packet_direct_is_open(const ZglPacket *p) { return p && p->pk.dma_tag && p->pk.vif_code; }

bool zgl_packet_direct_open(ZglPacket *p) {
  if (!p) return false;
  if (zgl_packet_direct_is_open(p)) return true;
  if (!zgl_packet_fits(p, 32)) return false;
  sceVif1PkCnt(&p->pk, 0);
  sceVif1PkAddCode(&p->pk, VIF_FLUSH);
  sceVif1PkOpenDirectHLCode(&p->pk, 0);
  return true;
}

void zgl_packet_direct_close(ZglPacket *p) {
  if (!zgl_packet_direct_is_open(p)) return;
  Vif1Pk &k = p->pk;
  if (k.vif_code == k.dma_tag + 3 && k.pos == k.dma_tag + 4) {
    k.pos = k.dma_tag;
    k.dma_tag = nullptr;
    k.vif_code = nullptr;
    return;
  }
  sceVif1PkCloseDirectHLCode(&k);
}

ZglDirectRoom zgl_packet_direct_room_slow(ZglPacket *p, u32 most) {
  // The block's three codes are the most a new one adds.
  if (!p || most > VIF_CODE_IMM_MASK || room_of(p) < ZGL_PACKET_END_ROOM + 16 + 12 + 16 * most) return {nullptr, false};
  const DirectSlot slot = direct_open(p, most);
  return {slot.at, slot.opened};
}

void zgl_packet_direct_keep_slow(ZglPacket *p, ZglDirectRoom room, u32 qwc) {
  if (!p || !room.at) return;
  if (qwc) {
    direct_close(p, DirectSlot{room.at, room.opened}, qwc);
  } else if (room.opened) {
    zgl_packet_direct_close(p);
  }
}

extern "C" {

void zglPacketInit(void) {
  static const u32 starts[2] = {ZGL_PACKET_A, ZGL_PACKET_B};
  static const u32 ends[2] = {ZGL_PACKET_B, ZGL_PACKET_END};
  for (int i = 0; i < 2; ++i) {
    ZglPacket &p = asPacketSource[i];
    memset(&p, 0, sizeof p);
    sceVif1PkInit(&p.pk, (void *)(uintptr_t)starts[i]);
    p.end = p.attr = (u32 *)(uintptr_t)ends[i];
    s.full_told[i] = false;
  }
  pCurrentPacket = &asPacketSource[0];
  pSendPacket = nullptr;
}

ZglPacket *zglPacketGetCurrent(void) { return pCurrentPacket; }

void zglPacketMove(void) {
  ZglPacket *p = pCurrentPacket;
  // Writers that bypass the room checks may have run over the end: such a
  // frame is sent empty rather than as whatever lies there.
  if (addr_of(p->pk.pos) + ZGL_PACKET_END_ROOM > addr_of(p->end) || p->pk.pos < p->pk.start) {
    pc_log("zgl: frame packet %c ran past its end: the frame is dropped", 'A' + index_of(p));
    sceVif1PkReset(&p->pk);
  }
  sceVif1PkEnd(&p->pk, 0);
  sceVif1PkTerminate(&p->pk);
  p->attr = p->end;
  pSendPacket = p;
  ZglPacket *next = p == &asPacketSource[0] ? &asPacketSource[1] : &asPacketSource[0];
  // The other packet is the one sent last. The console's DMA is done with it
  // long before; here the DMA controller is a host thread that can lag a
  // frame behind under load, and rewriting its head while it is read tears
  // the chain.
  if (!zgl_dma_wait_channel(1))
    pc_log("zgl: frame packet %c is still being sent: it is rebuilt all the same", 'A' + index_of(next));
  sceVif1PkReset(&next->pk);
  s.full_told[index_of(next)] = false;
  pCurrentPacket = next;
}

void zglPacketSend(void) {
  if (pSendPacket) zglDmaDirectSrcChain(1, pSendPacket->pk.start);
}

void zglPacketTextureTrans(const void *block) { zgl_packet_texture_trans_at(block, (u32)sRender.tex_page * 2048); }

void zglPrimAddGifTagDirect(ZglPacket *packet, const void *data, u32 qwc) {
  ZglPacket *p = packet ? packet : pCurrentPacket;
  if (!p) return;  // no frame packet before the render thread's first frame
  DirectSlot slot = direct_open(p, qwc);
  if (!slot.at) return;
  memcpy(slot.at, data, 16 * (size_t)qwc);
  direct_close(p, slot, qwc);
}

void zglPrimAddGifTag(sPrimDesc *d, u32 qwc) { zglPrimAddGifTagDirect(d->packet, d->prefix, qwc); }

void zglPrimAddGouraudStripN(sPrimDesc *d, s32 n) {
  if (n < 0 || n > MAX_LOOPS) return;
  ZglPacket *p = d->packet ? d->packet : pCurrentPacket;
  if (!p) return;  // no frame packet before the render thread's first frame
  send_prefix(d);
  const u32 qwc = 2 * (u32)n + 1;
  DirectSlot slot = direct_open(p, qwc);
  const u32 prim = (zgs::PRIM_TRISTRIP | zgs::PRIM_IIP) ^ ((u32)d->prim << 3);
  d->out[0] = u128{gif_tag_lo((u32)n, true, GIF_FLG_PACKED, 2, true, prim), zgs::RGBAQ | zgs::XYZ2 << 4};
  u32 *q = nullptr;
  if (slot.at) {
    slot.at[0] = d->out[0];
    q = (u32 *)(slot.at + 1);
  }
  pick(strip_fns, d->flags, q)(d, (u32 *)(d->out + 1), q, n);
  if (slot.at) direct_close(p, slot, qwc);
}

void zglPrimAddLineStripN(sPrimDesc *d, s32 n) {
  if (n < 0 || n > MAX_LOOPS) return;
  ZglPacket *p = d->packet ? d->packet : pCurrentPacket;
  if (!p) return;
  send_prefix(d);
  const u32 qwc = (u32)n + 3;
  DirectSlot slot = direct_open(p, qwc);
  const u32 prim = zgs::PRIM_LINESTRIP | (u32)d->prim << 3;
  u128 *o = d->out;
  o[0] = u128{gif_tag_lo(1, false, GIF_FLG_PACKED, 1, true, prim), zgs::RGBAQ};
  put_colour((u32 *)&o[1], d->colours[0]);
  o[2] = u128{gif_tag_lo((u32)n, true, GIF_FLG_PACKED, 1), zgs::XYZ2};
  u32 *q = nullptr;
  if (slot.at) {
    memcpy(slot.at, o, 3 * 16);
    q = (u32 *)(slot.at + 3);
  }
  pick(line_fns, d->flags, q)(d, (u32 *)(o + 3), q, n);
  if (slot.at) direct_close(p, slot, qwc);
}

}  // extern "C"
