/*
 * Builds DMA chains with VIF and GIF data in a caller's buffer, writing at pos and filling in the
 * counts afterwards. An open call remembers where its tag or code word lies, and the matching
 * close adds the amount written since, so that word must start with a count of zero. A packet
 * tracks one open DMA tag, VIF code and GIF tag at a time, nested in that order. The caller
 * supplies a buffer large enough for everything added. sceGsSetDefLoadImage works apart from this
 * and fills a fixed block for one image.
 */
#include "platform/console/vif1_packet.h"

#include <cstdio>
#include <cstring>

namespace {

// Tags hold 32-bit addresses, so data named by a CALL or REF must lie where its address fits in 32
// bits.
u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }

// Zero words up to the next quadword boundary.
void pad(Vif1Pk *pk) {
  while (addr_of(pk->pos) & 15u) *pk->pos++ = 0;
}

// Patches the open tag's QWC with the quadwords written after it.
void close_dma_tag(Vif1Pk *pk) {
  // No tag is open at the start of a packet or after a REF. Otherwise pos must already be padded:
  // 12 words from the tag onwards give 12 / 4 - 1 = 2, the tag's own quadword not counting.
  if (!pk->dma_tag) return;
  *pk->dma_tag += (u32)((pk->pos - pk->dma_tag) / 4) - 1;
  pk->dma_tag = nullptr;
}

// The address word of a CALL: the cached view of the chain.
constexpr u32 CALL_ADDR_MASK = 0x9FFFFFFFu;

void open_tag(Vif1Pk *pk, u32 id, u32 opt, u32 addr = 0) {
  // Padding comes first because it belongs to the previous tag's data and has to be in that tag's
  // count.
  pad(pk);
  close_dma_tag(pk);
  pk->pos[0] = opt | id << DMA_TAG_ID_SHIFT;
  pk->pos[1] = addr;
  pk->dma_tag = pk->pos;
  pk->vif_code = nullptr;
  pk->pos += 2;  // the next two words are the tag's VIF codes
}

// Copies bytes instead of storing 64-bit values, since UNPACK data can start on any word.
void put_qword(Vif1Pk *pk, u64 lo, u64 hi) {
  memcpy(pk->pos, &lo, 8);
  memcpy(pk->pos + 2, &hi, 8);
  pk->pos += 4;
}

// DIRECT and DIRECTHL sit in the last word of a quadword so that the GIF data
// after them start on a boundary.
void open_direct(Vif1Pk *pk, u32 cmd, int irq) {
  while ((addr_of(pk->pos) & 15u) != 12u) *pk->pos++ = 0;
  // Right after a DMA tag, pos is two words into the quadword, so one zero word, a VIF NOP,
  // precedes the code and both fit in the tag's quadword.
  pk->vif_code = pk->pos;
  *pk->pos++ = vif_code(cmd) | (irq ? VIF_CODE_IRQ : 0);
}

u32 close_direct(Vif1Pk *pk) {
  // Counts whole quadwords after the code. At least one must have been written, as an immediate of
  // 0 reads as 65,536.
  u32 qwc = (u32)(pk->pos - (pk->vif_code + 1)) / 4;
  *pk->vif_code += qwc;
  pk->vif_code = nullptr;
  return qwc;
}

u32 bits16(u32 v) { return v & 0xFFFFu; }

}  // namespace

extern "C" {

// pad works on absolute addresses, so buf should start on a quadword boundary for the tags and the
// size to line up with it.
void sceVif1PkInit(Vif1Pk *pk, void *buf) {
  pk->pos = pk->start = (u32 *)buf;
  pk->dma_tag = nullptr;
}

void sceVif1PkReset(Vif1Pk *pk) {
  pk->pos = pk->start;
  pk->dma_tag = nullptr;
}

// Settles the last open tag's count and returns the end of the packet. It writes no END tag; the
// chain's last tag must come from the caller.
u32 *sceVif1PkTerminate(Vif1Pk *pk) {
  pad(pk);
  close_dma_tag(pk);
  return pk->pos;
}

// Rounds down to whole quadwords, so a packet is measured in full after sceVif1PkTerminate has
// padded it.
u32 sceVif1PkSize(Vif1Pk *pk) { return (addr_of(pk->pos) - addr_of(pk->start)) / 16u; }

void sceVif1PkCnt(Vif1Pk *pk, u32 opt) { open_tag(pk, DMA_ID_CNT, opt); }

void sceVif1PkEnd(Vif1Pk *pk, u32 opt) { open_tag(pk, DMA_ID_END, opt); }

void sceVif1PkCall(Vif1Pk *pk, const void *addr, u32 opt) {
  // The mask clears address bits 29 and 30: 0x20100000 becomes 0x00100000.
  open_tag(pk, DMA_ID_CALL, opt, addr_of(addr) & CALL_ADDR_MASK);
}

void sceVif1PkRef(Vif1Pk *pk, const void *data, u32 qwc, u32 vif0, u32 vif1, u32 opt) {
  pad(pk);
  close_dma_tag(pk);
  // The count is known here, so the tag is complete at once and is not left open. Inline data
  // needs a new tag after it.
  pk->pos[0] = qwc | opt | DMA_ID_REF << DMA_TAG_ID_SHIFT;
  pk->pos[1] = addr_of(data) & DMA_TAG_ADDR_MASK;
  pk->pos[2] = vif0;
  pk->pos[3] = vif1;
  pk->pos += 4;
}

void sceVif1PkOpenUpkCode(Vif1Pk *pk, u32 vuaddr, u32 cmd, u32 cl, u32 wl) {
  cmd &= 0xFFu;
  cl &= 0xFFu;
  wl &= 0xFFu;
  *pk->pos++ = vif_stcycl(cl, wl);
  pk->vif_code = pk->pos;
  *pk->pos++ = cmd << VIF_CODE_CMD_SHIFT | bits16(vuaddr);
  // One counting group: a whole cycle when the write fills (CL < WL), else one element.
  u32 f = vif_unpack_bits(cmd);
  u32 cl1 = cl ? cl : 256;
  u32 wl1 = wl ? wl : 256;
  // Packs NUM per group into the high half and stream bits per group into the low half. CL 1, WL 4
  // with 128-bit elements gives 4 writes per 128 bits. The low half cannot overflow, as a filling
  // CL is at most 255 and an element at most 128 bits.
  pk->upk_size = cl1 < wl1 ? (wl1 << 16 | cl1 * f) : (1u << 16 | f);
}

void sceVif1PkCloseUpkCode(Vif1Pk *pk) {
  u32 bits = 32u * (u32)(pk->pos - (pk->vif_code + 1));
  u32 group_bits = pk->upk_size & 0xFFFFu;
  // A partly filled group counts as a whole one. In the example of CL 1, WL 4 and 128-bit
  // elements, 8 words are 256 bits, hence 2 groups and NUM 8.
  u32 groups = (bits + group_bits - 1) / group_bits;
  *pk->vif_code += groups * ((pk->upk_size >> 16) << VIF_CODE_NUM_SHIFT);
  pk->vif_code = nullptr;
}

Vif1Pk *sceVif1PkAlign(Vif1Pk *pk, int b, int p) {
  // Writes zeros until the word address is p modulo 2^b. With b = 2 and p = 1, a position at word
  // 3 needs (1 - 3) & 3 = 2 zeros.
  u32 block = 1u << b;
  u32 at = (addr_of(pk->pos) >> 2) & (block - 1);
  u32 zeros = ((u32)p - at) & (block - 1);
  for (u32 i = 0; i < zeros; ++i) *pk->pos++ = 0;
  return pk;
}

void sceVif1PkOpenDirectCode(Vif1Pk *pk, int irq) { open_direct(pk, VIF_CMD_DIRECT, irq); }

u32 sceVif1PkCloseDirectCode(Vif1Pk *pk) { return close_direct(pk); }

void sceVif1PkOpenDirectHLCode(Vif1Pk *pk, int irq) { open_direct(pk, VIF_CMD_DIRECTHL, irq); }

u32 sceVif1PkCloseDirectHLCode(Vif1Pk *pk) { return close_direct(pk); }

void sceVif1PkOpenGifTag(Vif1Pk *pk, u128 tag) {
  pk->gif_tag = pk->pos;
  put_qword(pk, tag.lo, tag.hi);
}

void sceVif1PkCloseGifTag(Vif1Pk *pk) {
  u64 lo;
  memcpy(&lo, pk->gif_tag, 8);
  // Measured before the closing pad, so filler words do not count as loops. PACKED uses one
  // quadword per register and REGLIST 64 bits: 7 REGLIST values with 3 registers round up to 3
  // loops.
  u32 k = (u32)(pk->pos - (pk->gif_tag + 4)) / 2;  // 64-bit words after the tag
  u32 nreg = gif_tag_nreg(lo);
  u32 loops;
  switch (gif_tag_flg(lo)) {
    case GIF_FLG_REGLIST: loops = (k + nreg - 1) / nreg; break;
    case GIF_FLG_IMAGE: loops = k / 2; break;
    default: loops = (k / 2 + nreg - 1) / nreg; break;
  }
  lo += loops;
  memcpy(pk->gif_tag, &lo, 8);
  pk->gif_tag = nullptr;
  pad(pk);
}

// Skips n words without writing them; the caller fills them through the returned pointer before
// the packet is sent.
u32 *sceVif1PkReserve(Vif1Pk *pk, u32 n) {
  u32 *at = pk->pos;
  pk->pos += n;
  return at;
}

u32 *sceVif1PkAddCode(Vif1Pk *pk, u32 code) {
  *pk->pos = code;
  return pk->pos++;
}

void sceVif1PkAddDataN(Vif1Pk *pk, const void *src, int n) {
  // A negative n would turn into a huge size_t in the copy.
  if (n <= 0) return;
  memcpy(pk->pos, src, (size_t)n * 4);
  pk->pos += n;
}

void sceVif1PkAddUpkData128(Vif1Pk *pk, u128 v) { put_qword(pk, v.lo, v.hi); }

void sceVif1PkAddGsPacked(Vif1Pk *pk, u128 v) { put_qword(pk, v.lo, v.hi); }

void sceVif1PkAddGsData(Vif1Pk *pk, u64 v) {
  memcpy(pk->pos, &v, 8);
  pk->pos += 2;
}

void sceVif1PkAddGsAD(Vif1Pk *pk, u32 reg, u64 data) { put_qword(pk, data, reg); }

// Here n counts quadwords, four words each.
void sceVif1PkAddUpkData128N(Vif1Pk *pk, const void *src, int n) { sceVif1PkAddDataN(pk, src, n > 0 ? n * 4 : 0); }

void sceVif1PkAddDirectDataN(Vif1Pk *pk, const void *src, int n) { sceVif1PkAddDataN(pk, src, n > 0 ? n * 4 : 0); }

// The pixels are referenced, not copied, so the image must stay in place until the DMA has read
// it.
void sceVif1PkRefLoadImage(Vif1Pk *pk, u32 dbp, u32 dpsm, u32 dbw, const void *image, u32 qwc, u32 dsax,
                           u32 dsay, u32 rrw, u32 rrh) {
  // Header: CNT with NOP + DIRECTHL, then the transfer registers as A+D.
  sceVif1PkCnt(pk, 0);
  sceVif1PkOpenDirectHLCode(pk, 0);
  sceVif1PkOpenGifTag(pk, u128{gif_tag_lo(0, false, GIF_FLG_PACKED, 1), GIF_REG_AD});
  u64 bitbltbuf_hi = bits16(dbp) | bits16(dbw) << 16 | (dpsm & 0xFFu) << 24;
  sceVif1PkAddGsAD(pk, GS_REG_BITBLTBUF, bitbltbuf_hi << 32);
  sceVif1PkAddGsAD(pk, GS_REG_TRXPOS, (u64)(bits16(dsax) | bits16(dsay) << 16) << 32);
  sceVif1PkAddGsAD(pk, GS_REG_TRXREG, rrw | (u64)rrh << 32);
  sceVif1PkAddGsAD(pk, GS_REG_TRXDIR, 0);
  sceVif1PkCloseGifTag(pk);
  sceVif1PkCloseDirectHLCode(pk);

  // The image in pieces of at most 0x7FFF quadwords: a CNT carrying the
  // image GIF tag, then a REF to the pixels.
  u32 src = addr_of(image);
  while (qwc > 0) {
    u32 m = qwc < VIF1PK_IMAGE_PIECE_QWC ? qwc : VIF1PK_IMAGE_PIECE_QWC;
    // Just the last piece ends the GIF packet. A qwc of 0x8000 is sent as 0x7FFF quadwords and
    // then 1, the second with the end flag.
    bool last = qwc <= VIF1PK_IMAGE_PIECE_QWC;
    pad(pk);
    close_dma_tag(pk);
    // This CNT holds exactly one quadword, the GIF tag, so its count is written directly and
    // dma_tag stays null for the REF that follows.
    pk->pos[0] = dma_tag_w0(DMA_ID_CNT, 1);
    pk->pos[1] = 0;
    pk->pos[2] = vif_code(VIF_CMD_NOP);
    pk->pos[3] = vif_code(VIF_CMD_DIRECTHL, 0, 1);
    pk->pos += 4;
    put_qword(pk, gif_tag_lo(m, last, GIF_FLG_IMAGE, 0), 0);
    sceVif1PkRef(pk, (const void *)(uintptr_t)src, m, vif_code(VIF_CMD_NOP), vif_code(VIF_CMD_DIRECTHL, 0, m), 0);
    src += 16u * m;
    qwc -= m;
  }
}

int sceGsSetDefLoadImage(GsLoadImage *lp, u32 dbp, u32 dbw, u32 psm, u32 dsax, u32 dsay, u32 rrw, u32 rrh) {
  // Width and height are taken as signed 16-bit values. A 64 x 64 image has 4,096 pixels, which is
  // 1,024 quadwords at 32 bits, 768 at 24 and 256 at 8.
  s64 pixels = (s32)(s16)rrw * (s32)(s16)rrh;
  psm &= 0xFFu;
  s64 qwc;
  switch (psm) {
    case 0x00: case 0x30: qwc = pixels >> 2; break;                       // 32-bit
    case 0x01: case 0x31: qwc = (pixels * 3) >> 4; break;                 // 24-bit
    case 0x02: case 0x0A: case 0x32: case 0x3A: qwc = pixels >> 3; break; // 16-bit
    case 0x13: case 0x1B: qwc = pixels >> 4; break;                       // 8-bit
    case 0x14: case 0x24: case 0x2C: qwc = pixels >> 5; break;            // 4-bit
    default: qwc = 0; break;
  }
  // A negative size (a width or height of 0x8000 or more) is too big as well.
  if (qwc > (s64)VIF1PK_IMAGE_PIECE_QWC || qwc < 0) {
    fputs("sceGsSetDefLoadImage: too big size\n", stdout);
    fflush(stdout);
    return 0;
  }
  // Four loops for the four register writes that follow. The pixels are not part of the block,
  // whose six quadwords are the return value; on failure lp is left untouched.
  lp->giftag0 = u128{gif_tag_lo(4, false, GIF_FLG_PACKED, 1), GIF_REG_AD};
  lp->bitbltbuf = u128{(u64)bits16(dbp) << 32 | (u64)bits16(dbw) << 48 | (u64)psm << 56, GS_REG_BITBLTBUF};
  lp->trxpos = u128{(u64)bits16(dsax) << 32 | (u64)bits16(dsay) << 48, GS_REG_TRXPOS};
  lp->trxreg = u128{bits16(rrw) | (u64)bits16(rrh) << 32, GS_REG_TRXREG};
  lp->trxdir = u128{0, GS_REG_TRXDIR};
  lp->giftag1 = u128{gif_tag_lo((u32)qwc, true, GIF_FLG_IMAGE, 0), 0};
  return 6;
}

}  // extern "C"
