#include "game1/engine/packet.h"

#include <cstring>

#include "game1/engine/dma.h"
#include "game1/engine/gs_reg.h"
#include "game1/engine/render.h"
#include "platform/core/log.h"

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
constexpr u32 RAM_START = 0x00100000, RAM_END = 0x02000000;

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

// Bytes in console main memory from `a` on.
bool in_ram(u32 a, u64 bytes) { return a >= RAM_START && a < RAM_END && bytes <= RAM_END - a; }

void put_colour(u128 *o, const u8 *c) { *o = u128{c[0] | (u64)c[1] << 32, c[2] | (u64)c[3] << 32}; }

// One strip's GIF data after its tag, decided once for the index mode and
// the offset flag.
template <int MODE, bool OFFSET>
u128 *strip_vertices(const sPrimDesc *d, u128 *o, s32 n) {
  const u8 *v8 = (const u8 *)d->vindex, *c8 = (const u8 *)d->cindex;
  const u16 *v16 = (const u16 *)d->vindex, *c16 = (const u16 *)d->cindex;
  for (s32 i = 0; i < n; ++i) {
    u32 vi = MODE == ZGL_PRIM_INDEX8 ? v8[i] : MODE == ZGL_PRIM_INDEX16 ? v16[i] : (u32)i;
    u32 ci = MODE == ZGL_PRIM_INDEX8 ? c8[i] : MODE == ZGL_PRIM_INDEX16 ? c16[i] : (u32)i;
    put_colour(o++, d->colours[ci]);
    const s32 *v = d->vertices[vi];
    u32 x = (u32)v[0], y = (u32)v[1], z = (u32)v[2], f = (u32)v[3];
    if (OFFSET) {
      x += (u32)d->ox;
      y += (u32)d->oy;
      z += (u32)d->oz;
      f += (u32)d->of;
    }
    *o++ = u128{x | (u64)y << 32, z | (u64)f << 32};
  }
  return o;
}

template <int MODE, bool OFFSET>
u128 *line_vertices(const sPrimDesc *d, u128 *o, s32 n) {
  const u8 *v8 = (const u8 *)d->vindex;
  const u16 *v16 = (const u16 *)d->vindex;
  for (s32 i = 0; i < n; ++i) {
    u32 vi = MODE == ZGL_PRIM_INDEX8 ? v8[i] : MODE == ZGL_PRIM_INDEX16 ? v16[i] : (u32)i;
    const s32 *v = d->vertices[vi];
    u32 x = (u32)v[0], y = (u32)v[1], z = (u32)v[2], f = (u32)v[3];
    if (OFFSET) {
      x += (u32)d->ox;
      y += (u32)d->oy;
      z += (u32)d->oz;
      f += (u32)d->of;
    }
    *o++ = u128{x | (u64)y << 32, (z & 0xFFFFFF) | (u64)f << 32};
  }
  return o;
}

typedef u128 *(*vertex_fn)(const sPrimDesc *, u128 *, s32);

// By index mode (0, 1, 2; 3 to 15 read as sequential) and the offset flag.
vertex_fn pick(const vertex_fn (&table)[3][2], u8 flags) {
  u32 mode = flags & 0xF;
  return table[mode > ZGL_PRIM_SEQUENTIAL ? (u32)ZGL_PRIM_SEQUENTIAL : mode][(flags & ZGL_PRIM_OFFSET) ? 1 : 0];
}

const vertex_fn strip_fns[3][2] = {
    {strip_vertices<0, false>, strip_vertices<0, true>},
    {strip_vertices<1, false>, strip_vertices<1, true>},
    {strip_vertices<2, false>, strip_vertices<2, true>},
};
const vertex_fn line_fns[3][2] = {
    {line_vertices<0, false>, line_vertices<0, true>},
    {line_vertices<1, false>, line_vertices<1, true>},
    {line_vertices<2, false>, line_vertices<2, true>},
};

void send_prefix(const sPrimDesc *d) {
  if (d->flags & ZGL_PRIM_PREFIX) zglPrimAddGifTagDirect(d->packet, d->prefix, d->prefix_qwc);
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
  if (!zgl_packet_fits(p, size)) return nullptr;
  p->attr -= size / 4;
  return p->attr;
}

void *zgl_packet_dma_copy(const void *src, u32 qwc) {
  void *at = zgl_packet_attr_alloc(pCurrentPacket, 16 * qwc);
  if (at) memcpy(at, src, 16 * (size_t)qwc);
  return at;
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
  sceVif1PkReset(&next->pk);
  s.full_told[index_of(next)] = false;
  pCurrentPacket = next;
}

void zglPacketSend(void) {
  if (pSendPacket) zglDmaDirectSrcChain(1, pSendPacket->pk.start);
}

void zglPacketTextureTrans(const void *block) {
  ZglPacket *p = pCurrentPacket;
  const u32 b = addr_of(block);
  if (!in_ram(b, 16)) {
    pc_log("zgl: texture block at 0x%08x is outside main memory: nothing uploaded", b);
    return;
  }
  const u32 *w = (const u32 *)block;
  const u32 count = w[2], table = w[3];
  if ((table & 3) || b + (u64)table > RAM_END || !in_ram(b + table, (u64)count * 20)) {
    pc_log("zgl: texture block at 0x%08x: table of %u entries at +0x%x lies outside main memory: nothing uploaded",
           b, count, table);
    return;
  }
  const u32 *e = (const u32 *)(uintptr_t)(b + table);
  for (u32 i = 0; i < count; ++i, e += 5) {
    const u32 width = e[0] & 0xFFFF, height = e[1] & 0xFFFF, dest = e[2], qwc = e[3], off = e[4];
    const u32 dbw = e[0] > 0xFFFF ? e[0] >> 16 : (width + 63) / 64;
    const u64 dbp = ((u64)sRender.tex_page * 2048 + dest) / 64;
    const u64 img = (u64)b + off;
    if (!width || width > 2048 || !height || height > 2048 || !dbw || dbw > 63 || dbp >= zgs::BLOCKS || !qwc ||
        qwc > DMA_TAG_QWC_MASK || (img & 15) || img >= RAM_END || !in_ram((u32)img, (u64)qwc * 16)) {
      pc_log("zgl: texture block at 0x%08x entry %u (%u x %u, %u quadwords at +0x%x) is out of range: skipped", b, i,
             width, height, qwc, off);
      continue;
    }
    if (!zgl_packet_fits(p, 12 + 16 + 5 * 16 + 16)) return;
    sceVif1PkCnt(&p->pk, 0);
    sceVif1PkAddCode(&p->pk, VIF_FLUSH);
    sceVif1PkOpenDirectCode(&p->pk, 0);
    const u128 setup[5] = {
        zgs::ad_tag(4),
        zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, (u32)dbp, dbw, 0)),
        zgs::ad(zgs::TRXPOS, 0),
        zgs::ad(zgs::TRXREG, zgs::trxreg(width, height)),
        zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL),
    };
    sceVif1PkAddDirectDataN(&p->pk, setup, 5);
    sceVif1PkCloseDirectCode(&p->pk);
    sceVif1PkRef(&p->pk, (const void *)(uintptr_t)img, qwc, 0, 0, 0);
  }
}

void zglPrimAddGifTagDirect(ZglPacket *packet, const void *data, u32 qwc) {
  ZglPacket *p = packet ? packet : pCurrentPacket;
  Vif1Pk *pk = &p->pk;
  if (qwc > VIF_CODE_IMM_MASK) {
    tell_full(p, 16 * qwc);
    return;
  }
  if (pk->dma_tag && pk->vif_code) {
    if (zgl_packet_fits(p, 16 * qwc)) sceVif1PkAddDirectDataN(pk, data, (int)qwc);
    return;
  }
  if (!zgl_packet_fits(p, 12 + 16 + 16 * qwc)) return;
  sceVif1PkCnt(pk, 0);
  sceVif1PkAddCode(pk, VIF_FLUSH);
  sceVif1PkOpenDirectHLCode(pk, 0);
  sceVif1PkAddDirectDataN(pk, data, (int)qwc);
  sceVif1PkCloseDirectHLCode(pk);
}

void zglPrimAddGifTag(sPrimDesc *d, u32 qwc) { zglPrimAddGifTagDirect(d->packet, d->prefix, qwc); }

void zglPrimAddGouraudStripN(sPrimDesc *d, s32 n) {
  if (n < 0 || n > MAX_LOOPS) return;
  send_prefix(d);
  const u32 prim = (zgs::PRIM_TRISTRIP | zgs::PRIM_IIP) ^ ((u32)d->prim << 3);
  u128 *o = d->out;
  *o++ = u128{gif_tag_lo((u32)n, true, GIF_FLG_PACKED, 2, true, prim), zgs::RGBAQ | zgs::XYZ2 << 4};
  pick(strip_fns, d->flags)(d, o, n);
  zglPrimAddGifTagDirect(d->packet, d->out, 2 * (u32)n + 1);
}

void zglPrimAddLineStripN(sPrimDesc *d, s32 n) {
  if (n < 0 || n > MAX_LOOPS) return;
  send_prefix(d);
  const u32 prim = zgs::PRIM_LINESTRIP | (u32)d->prim << 3;
  u128 *o = d->out;
  *o++ = u128{gif_tag_lo(1, false, GIF_FLG_PACKED, 1, true, prim), zgs::RGBAQ};
  put_colour(o++, d->colours[0]);
  *o++ = u128{gif_tag_lo((u32)n, true, GIF_FLG_PACKED, 1), zgs::XYZ2};
  pick(line_fns, d->flags)(d, o, n);
  zglPrimAddGifTagDirect(d->packet, d->out, (u32)n + 3);
}

}  // extern "C"
