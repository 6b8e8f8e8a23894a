/*
 * Everything here writes into the current frame packet, which fills from both ends: chain entries
 * grow up from its start and copied data grows down from its end. GS register writes collect as
 * pairs in one shared list until a flush sends them to VU1 memory behind a GIF tag and, if a
 * program is resident, starts its list routine. Each append asks for room first and reports
 * failure by null, false or 1, and nml_packet_full keeps a reserve between the two ends. Pairs
 * added since the last flush go out together, so a state change takes effect only once it is
 * flushed.
 */
#include "game1/nml/nml_packet.h"

#include <cstring>

#include "common/screen/gs_reg.h"
#include "game1/engine/render.h"
#include "game1/nml/nml_internal.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"
#include "platform/console/vu1.h"

extern "C" {
alignas(16) u128 g_aGsTag[1 + NML_GS_PAIRS];
s32 g_nGsEntry;
}

namespace nml {
s32 s_nProgType = -1;
}  // namespace nml

namespace {

constexpr u32 UNPACK_V4_32 = 0x6C;
constexpr u32 VIF_FLUSH = vif_code(VIF_CMD_FLUSH);
constexpr u32 VIF_MSCNT = vif_code(VIF_CMD_MSCNT);
// The GS-list routines of every program: entry 0 kicks 981, byte 40 kicks 732.
constexpr u32 MSCAL_GS_LIST = 0;
constexpr u32 MSCAL_GS_WIDE = 40 / 8;

struct PacketState {
  bool list_full_told;
};
PacketState s;

u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }

bool program_resident() { return nml::s_nProgType >= 1 && nml::s_nProgType <= 7; }

void add_pair(u32 reg, u64 value) {
  if (g_nGsEntry < 0 || g_nGsEntry >= NML_GS_PAIRS) {
    // Logged once until the reset, so a caller that overruns the list in each frame does not flood
    // the log.
    if (!s.list_full_told) {
      s.list_full_told = true;
      pc_log("nml: GS register list full (%d pairs): the write of register 0x%02x is dropped", NML_GS_PAIRS, reg);
    }
    return;
  }
  g_aGsTag[1 + g_nGsEntry++] = u128{value, reg};
}

// The list as one upload at `vu_addr`, then the routine at `mscal`.
void send_list(u32 vu_addr, u32 mscal, bool flush_first) {
  const s32 n = g_nGsEntry;
  // Emptied before anything can fail, so a list that finds no room is dropped and does not leak
  // into the next flush.
  g_nGsEntry = 0;
  if (n <= 0) return;
  g_aGsTag[0] = u128{gif_tag_lo((u32)n, true, GIF_FLG_PACKED, 1), GIF_REG_AD};
  // Tag, five codes with their padding, the list.
  Vif1Pk *pk = nml_chain(16 * (u32)(n + 1) + 48);
  if (!pk) return;
  if (flush_first) sceVif1PkAddCode(pk, VIF_FLUSH);
  nml_upload(vu_addr, g_aGsTag, (u32)n + 1);
  if (program_resident()) nml_code(vif_code(VIF_CMD_MSCAL, 0, mscal));
  nml_code(VIF_MSCNT);
  nml_code(VIF_FLUSH);
}

void *attr_copy(const void *src, u64 bytes) {
  // The size arrives as 64 bits so that this limit sees the true product: 0x04000000 items of 64
  // bytes would wrap to 0 in 32 bits and pass.
  if (bytes > 0x200000) return nullptr;
  void *at = zgl_packet_attr_alloc(zglPacketGetCurrent(), (u32)bytes);
  // A null source leaves the room unfilled for the caller to write, which is how
  // nmlPacketSetAttributeAlloc16N works.
  if (at && src && bytes) memcpy(at, src, (size_t)bytes);
  return at;
}

}  // namespace

Vif1Pk *nml_chain(u32 bytes) {
  ZglPacket *p = zglPacketGetCurrent();
  // A CNT of its own when none is open, or when another writer left a code open.
  if (!zgl_packet_fits(p, bytes + 16)) return nullptr;
  // Data can be added only under an open DMA tag with no VIF code pending. The extra 16 bytes
  // asked for above pay for the tag this may add.
  if (!p->pk.dma_tag || p->pk.vif_code) sceVif1PkCnt(&p->pk, 0);
  return &p->pk;
}

bool nml_upload(u32 addr, const void *src, u32 n) {
  // The NUM field holds 255 vectors (0 means 256, which the builder's count would overflow).
  constexpr u32 PIECE = 255;
  const u8 *at = (const u8 *)src;
  // 300 vectors go as 255 at addr and 45 at addr + 255. If the second piece finds no room, the
  // first stays in the chain and the result is false.
  for (u32 left = n; left;) {
    const u32 m = left < PIECE ? left : PIECE;
    Vif1Pk *pk = nml_chain(8 + 16 * m);
    if (!pk) return false;
    sceVif1PkOpenUpkCode(pk, addr % VU1_MEM_QWORDS, UNPACK_V4_32, 1, 1);
    sceVif1PkAddUpkData128N(pk, at, (int)m);
    sceVif1PkCloseUpkCode(pk);
    addr += m;
    at += 16 * (size_t)m;
    left -= m;
  }
  return true;
}

bool nml_code(u32 code) {
  Vif1Pk *pk = nml_chain(4);
  if (!pk) return false;
  sceVif1PkAddCode(pk, code);
  return true;
}

// The DMA reads the data in place, so it must stay unchanged until the packet has been sent. Long
// data is split because a tag's count field is limited.
bool nml_ref(const void *data, u32 n) {
  ZglPacket *p = zglPacketGetCurrent();
  const u8 *at = (const u8 *)data;
  for (u32 left = n; left;) {
    const u32 piece = left < DMA_TAG_QWC_MASK ? left : DMA_TAG_QWC_MASK;
    if (!zgl_packet_fits(p, 16)) return false;
    sceVif1PkRef(&p->pk, at, piece, 0, 0, 0);
    at += 16 * (size_t)piece;
    left -= piece;
  }
  return true;
}

void nml_gs_pair(u32 reg, u64 value) { add_pair(reg, value); }

bool nml_packet_full(const ZglPacket *p) {
  const u64 attr = (u64)(addr_of(p->end) - addr_of(p->attr));
  const u64 chain = (u64)(addr_of(p->pk.pos) - addr_of(p->pk.start));
  // Full means the gap between the two ends is down to 65536 bytes or less. In a packet of 1000000
  // bytes with 400000 used at each end, 865536 is below the size and there is still room.
  return attr + chain + NML_PACKET_RESERVE >= (u64)(addr_of(p->end) - addr_of(p->pk.start));
}

extern "C" {

ZglPacket *nmlPacketSetCurrent(void) { return zglPacketGetCurrent(); }

void *nmlPacketSetAttributeData(const void *src, u32 bytes) { return attr_copy(src, bytes); }

void *nmlPacketSetAttributeData16N(const void *src, s32 n) { return n < 0 ? nullptr : attr_copy(src, 16 * (u64)n); }

void *nmlPacketSetAttributeData64N(const void *src, s32 n) { return n < 0 ? nullptr : attr_copy(src, 64 * (u64)n); }

void *nmlPacketSetAttributeData64(const void *src) { return attr_copy(src, 64); }

void *nmlPacketSetAttributeAlloc16N(s32 n) { return n < 0 ? nullptr : attr_copy(nullptr, 16 * (u64)n); }

s32 nmlPacketDirectData(const void *data, s32 n) {
  ZglPacket *p = zglPacketGetCurrent();
  // Tested before the count, so a full packet answers 1 even when there is nothing to append.
  if (nml_packet_full(p)) return 1;
  if (n <= 0) return 0;
  if (!nml_ref(data, (u32)n)) return 1;
  return nml_packet_full(p) ? 1 : 0;
}

void nmlPacketGsInit(void) { g_nGsEntry = 0; }

void nmlPacketAddGsFrame(u32 fbp, u32 mask) {
  // The width field counts units of 64 pixels, so a width of 640 adds 10 << 16. The write mask
  // fills the upper word.
  add_pair(GS_REG_FRAME_1,
           (u64)(fbp + ((u32)(sRender.width / 64) << 16) + ((u32)sRender.fpsm << 24)) | (u64)mask << 32);
}

void nmlPacketAddGsFrame1(u32 fbp, u32 mask) {
  add_pair(GS_REG_FRAME_2,
           (u64)(fbp + ((u32)(sRender.width / 64) << 16) + ((u32)sRender.fpsm << 24)) | (u64)mask << 32);
}

void nmlPacketAddGsZbuf(u32 mask) { add_pair(GS_REG_ZBUF_1, (u64)(sRender.z_page | 1u << 24) | (u64)(mask & 1) << 32); }
void nmlPacketAddGsZbuf1(u32 mask) {
  add_pair(GS_REG_ZBUF_2, (u64)(sRender.z_page | 1u << 24) | (u64)(mask & 1) << 32);
}
void nmlPacketAddGsPixeltest(u64 v) { add_pair(GS_REG_TEST_1, v); }
void nmlPacketAddGsPixeltest1(u64 v) { add_pair(GS_REG_TEST_2, v); }
void nmlPacketAddGsAlpha(u64 v) { add_pair(GS_REG_ALPHA_1, v); }
void nmlPacketAddGsAlpha1(u64 v) { add_pair(GS_REG_ALPHA_2, v); }
void nmlPacketAddGsScissor(u64 v) { add_pair(GS_REG_SCISSOR_1, v); }
void nmlPacketAddGsScissor1(u64 v) { add_pair(GS_REG_SCISSOR_2, v); }
void nmlPacketAddGsFBA(s32 on) { add_pair(GS_REG_FBA_1, on ? 1 : 0); }
void nmlPacketAddGsFBA1(s32 on) { add_pair(GS_REG_FBA_2, on ? 1 : 0); }
void nmlPacketAddGsFba(u64 v) { add_pair(GS_REG_FBA_1, v); }
void nmlPacketAddGsClamp(u64 v) { add_pair(GS_REG_CLAMP_1, v); }
void nmlPacketAddGsTexture(void) { add_pair(zgs::TEXFLUSH, 0); }

void nmlPacketAddGsFogCol(const ZglVector *colour) {
  add_pair(GS_REG_FOGCOL, (u64)(nml_f2u(colour->x) + (nml_f2u(colour->y) << 8) + (nml_f2u(colour->z) << 16)));
}

void nmlPacketAddGsPAbe(u64 v) { add_pair(GS_REG_PABE, v); }

void nmlPacketAddGsPrmode(const LexPart *part) {
  // The two values differ in bit 4, texture mapping. Both keep Gouraud shading (bit 3) and
  // blending (bit 6).
  add_pair(GS_REG_PRMODE, (part->material_flags & LEX_MAT_TEXTURED) ? 0x58 : 0x48);
}

void nmlPacketAddGsPrmodecont(u64 v) { add_pair(GS_REG_PRMODECONT, v); }
void packet_gs_entry32(u32 reg, u32 high, u32 low) { add_pair(reg, (u64)high << 32 | low); }
void packet_gs_entry64(u32 reg, const u64 *value) { add_pair(reg, *value); }

void nmlPacketAddGsFlush(void) {
  // The tag and 42 pairs take 43 quadwords, and 981 + 43 = 1024 is the end of VU1 memory. One pair
  // more would wrap round to address 0.
  if (g_nGsEntry > NML_GS_PAIRS_AT_981) {
    nmlPacketAddGsFlushWide();
    return;
  }
  send_list(NML_VU1_GS_LIST, MSCAL_GS_LIST, false);
}

// The list lands on the matrices at 732, so the leading FLUSH lets a running draw finish with them
// first. They must be uploaded again before the next draw that reads them.
void nmlPacketAddGsFlushWide(void) { send_list(NML_VU1_GS_WIDE, MSCAL_GS_WIDE, true); }

void nmlPacketAddWaitMicrocode(void) { nml_code(VIF_FLUSH); }

}  // extern "C"

void nml_packet_reset_for_tests(void) {
  s = PacketState{};
  nml::s_nProgType = -1;
  g_nGsEntry = 0;
}
