// Console packet formats shared by game renderers, the packet builder, the
// DMA chain walk and the VIF1 decoder: DMA tags and VIF codes (GIF tags and
// A+D are in gif_tag.h). All little-endian; bit 0 is the least significant
// bit of the first word.
#pragma once
#include "platform/console/gif_tag.h"
#include "platform/console/types.h"

// A quadword passed by value (the console's 128-bit integer).
struct u128 {
  u64 lo;
  u64 hi;
};
static_assert(sizeof(u128) == 16);

// ---- DMA tag: one quadword; word 0 holds QWC/PCE/ID/IRQ, word 1 ADDR,
// words 2 and 3 the two VIF codes sent before the data.
constexpr u32 DMA_TAG_QWC_MASK = 0xFFFFu;
constexpr u32 DMA_TAG_PCE_SHIFT = 26;
constexpr u32 DMA_TAG_PCE_MASK = 3u;
constexpr u32 DMA_TAG_ID_SHIFT = 28;
constexpr u32 DMA_TAG_ID_MASK = 7u;
constexpr u32 DMA_TAG_IRQ = 0x80000000u;
// REF addresses lose bits 29 and 30 (the memory-kind bits of a console pointer).
constexpr u32 DMA_TAG_ADDR_MASK = 0x9FFFFFFFu;

enum : u32 {
  DMA_ID_REFE = 0,
  DMA_ID_CNT = 1,
  DMA_ID_NEXT = 2,
  DMA_ID_REF = 3,
  DMA_ID_REFS = 4,
  DMA_ID_CALL = 5,
  DMA_ID_RET = 6,
  DMA_ID_END = 7,
};

constexpr u32 dma_tag_qwc(u32 w0) { return w0 & DMA_TAG_QWC_MASK; }
constexpr u32 dma_tag_pce(u32 w0) { return (w0 >> DMA_TAG_PCE_SHIFT) & DMA_TAG_PCE_MASK; }
constexpr u32 dma_tag_id(u32 w0) { return (w0 >> DMA_TAG_ID_SHIFT) & DMA_TAG_ID_MASK; }
constexpr bool dma_tag_irq(u32 w0) { return (w0 & DMA_TAG_IRQ) != 0; }
// First word of a tag: QWC, ID and the caller's option bits (PCE, IRQ).
constexpr u32 dma_tag_w0(u32 id, u32 qwc, u32 opt = 0) {
  return opt | (id << DMA_TAG_ID_SHIFT) | (qwc & DMA_TAG_QWC_MASK);
}

// ---- VIF code: IMM bits 0-15, NUM 16-23, CMD 24-30, interrupt bit 31.
constexpr u32 VIF_CODE_IMM_MASK = 0xFFFFu;
constexpr u32 VIF_CODE_NUM_SHIFT = 16;
constexpr u32 VIF_CODE_NUM_MASK = 0xFFu;
constexpr u32 VIF_CODE_CMD_SHIFT = 24;
constexpr u32 VIF_CODE_CMD_MASK = 0x7Fu;
constexpr u32 VIF_CODE_IRQ = 0x80000000u;

enum : u32 {
  VIF_CMD_NOP = 0x00,
  VIF_CMD_STCYCL = 0x01,
  VIF_CMD_OFFSET = 0x02,
  VIF_CMD_BASE = 0x03,
  VIF_CMD_ITOP = 0x04,
  VIF_CMD_STMOD = 0x05,
  VIF_CMD_MSKPATH3 = 0x06,
  VIF_CMD_MARK = 0x07,
  VIF_CMD_FLUSHE = 0x10,
  VIF_CMD_FLUSH = 0x11,
  VIF_CMD_FLUSHA = 0x13,
  VIF_CMD_MSCAL = 0x14,
  VIF_CMD_MSCALF = 0x15,
  VIF_CMD_MSCNT = 0x17,
  VIF_CMD_STMASK = 0x20,
  VIF_CMD_STROW = 0x30,
  VIF_CMD_STCOL = 0x31,
  VIF_CMD_MPG = 0x4A,
  VIF_CMD_DIRECT = 0x50,
  VIF_CMD_DIRECTHL = 0x51,
  VIF_CMD_UNPACK = 0x60,  // 0x60-0x7F: 0x60 + 16*m + 4*vn + vl
};

constexpr u32 vif_code_imm(u32 c) { return c & VIF_CODE_IMM_MASK; }
constexpr u32 vif_code_num(u32 c) { return (c >> VIF_CODE_NUM_SHIFT) & VIF_CODE_NUM_MASK; }
constexpr u32 vif_code_cmd(u32 c) { return (c >> VIF_CODE_CMD_SHIFT) & VIF_CODE_CMD_MASK; }
constexpr bool vif_code_irq(u32 c) { return (c & VIF_CODE_IRQ) != 0; }
constexpr u32 vif_code(u32 cmd, u32 num = 0, u32 imm = 0) {
  return (cmd << VIF_CODE_CMD_SHIFT) | ((num & VIF_CODE_NUM_MASK) << VIF_CODE_NUM_SHIFT) |
         (imm & VIF_CODE_IMM_MASK);
}
// STCYCL: IMM bits 0-7 cycle length, 8-15 write length.
constexpr u32 vif_stcycl(u32 cl, u32 wl) { return vif_code(VIF_CMD_STCYCL, 0, (cl & 0xFFu) | (wl & 0xFFu) << 8); }

// UNPACK command byte and its IMM word.
constexpr bool vif_code_is_unpack(u32 c) { return (vif_code_cmd(c) & 0x60u) == 0x60u; }
constexpr u32 vif_unpack_vl(u32 cmd) { return cmd & 3u; }         // 0: 32, 1: 16, 2: 8 bit, 3: 5:5:5:1
constexpr u32 vif_unpack_vn(u32 cmd) { return (cmd >> 2) & 3u; }  // components - 1
constexpr bool vif_unpack_masked(u32 cmd) { return (cmd & 0x10u) != 0; }
constexpr u32 vif_unpack_cmd(u32 masked, u32 vn, u32 vl) {
  return VIF_CMD_UNPACK | (masked ? 0x10u : 0u) | (vn & 3u) << 2 | (vl & 3u);
}
constexpr u32 VIF_UNPACK_ADDR_MASK = 0x3FFu;    // VU1 data address in quadwords
constexpr u32 VIF_UNPACK_UNSIGNED = 1u << 14;  // zero-extend 8- and 16-bit components
constexpr u32 VIF_UNPACK_TOPS = 1u << 15;      // add the double-buffer base
// Source bits of one element: V4-5 counts as 16.
constexpr u32 vif_unpack_bits(u32 cmd) { return (vif_unpack_vn(cmd) + 1) * (32u >> vif_unpack_vl(cmd)); }
