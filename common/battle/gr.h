// The battle's 2D packet both programs build: a GS packet cursor in the
// scratchpad, GS register writes through A+D, the open/put/close blocks of
// primitives (the sprite block's put here; the projecting puts stay with
// the first program's camera), and the send into the frame packet, which
// each program binds (its frame packets differ). The packet holds at most
// GR_GP_QWC quadwords: a write that would pass it is dropped and told once
// a frame, and a close patches only what was written.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

constexpr u32 GR_SCRATCHPAD = 0x70000000u;
constexpr u32 GR_GP_QWC = 0x4000 / 16;

// The packet cursor.
struct sGrGp {
  u128 *p;
  u32 n;  // quadwords written
};
static_assert(sizeof(sGrGp) == 8);

// A program's frame packet: `send` appends `qwc` quadwords of GIF data to
// the current frame's packet; `frame` counts drawn frames.
struct GrPacketBinding {
  void (*send)(const u128 *q, u32 qwc);
  u32 (*frame)(void);
};
void grPacketBind(const GrPacketBinding &binding);

extern "C" {
void grGpInit(sGrGp *gp);
void grGsRegSet(sGrGp *gp, u32 reg, u64 value);
void grPacketSend(sGrGp *gp);
}

// Room for `qwc` more quadwords, or false (the write is dropped).
bool grGpRoom(const sGrGp *gp, u32 qwc);

// An open block: the cursor at open time and the index of its GIF tag
// (-1: the open was dropped, the block takes nothing).
struct sGrGpSave {
  u128 *p;
  s32 idx;
};

// Vertex records; a position's w is not read.
struct sGrPolyF2 {
  ZglVector v[2];
  u8 r, g, b, a;
};
struct sGrPolyF4 {
  ZglVector v[4];
  u8 r, g, b, a;
};
struct sGrPolyFT4 {
  ZglVector v[4];
  u8 r, g, b, a;
  f32 u[4];  // texels (S for the STQ form)
  f32 w[4];  // texels (T for the STQ form)
};
struct sGrSprt {
  ZglVector v[2];  // top-left, bottom-right
  u8 r, g, b, a;
  s16 u[2];
  s16 w[2];
};
static_assert(offsetof(sGrPolyF2, r) == 32);
static_assert(offsetof(sGrPolyFT4, u) == 68);
static_assert(offsetof(sGrSprt, u) == 36);
static_assert(sizeof(sGrSprt) == 48);

// A register list row; a register of -1 ends the list.
struct sGrGsReg {
  u64 reg;
  u64 value;
};

// GIF words of the blocks' tags (the tag's upper word).
constexpr u32 GR_TAG_F2 = 0x20A0C000u, GR_TAG_F4 = 0x20A24000u, GR_TAG_FT4 = 0x30AA4000u,
              GR_TAG_FT4STQ = 0x302A4000u, GR_TAG_SPR = 0x30AB4000u;

enum GrBlockKind : u32 { GR_BLOCK_F2, GR_BLOCK_F4, GR_BLOCK_FT4, GR_BLOCK_FT4STQ, GR_BLOCK_SPR, GR_BLOCK_KINDS };

extern "C" {
void grOpenF2(sGrGp *gp);
void grOpenF4(sGrGp *gp);
void grOpenFT4(sGrGp *gp);
void grOpenFT4STQ(sGrGp *gp);
void grOpenSpr(sGrGp *gp);
// raw non-zero: the positions are GS 12.4 coordinates already.
void grPutSpr(sGrGp *gp, const sGrSprt *sprite, s32 raw);
void grCloseF2(sGrGp *gp);
void grCloseF4(sGrGp *gp);
void grCloseFT4(sGrGp *gp);
void grCloseFT4STQ(sGrGp *gp);
void grCloseSpr(sGrGp *gp);
void GS_REG_SET(sGrGp *gp, u32 reg, u64 value);
void grGsRegListSet(sGrGp *gp, const sGrGsReg *list);
}

// For the puts of a block kind: whether `qwc` quadwords may go into the
// open block, and counting `loops` vertices into its tag.
bool gr_block_may_put(sGrGp *gp, GrBlockKind kind, u32 qwc);
void gr_block_count(GrBlockKind kind, u32 loops);
// Vertex quadwords: four words; a colour; a 2D pixel's XYZ2 (whole
// pixels plus the drawing offset, in sixteenths).
void gr_put_words(sGrGp *gp, u32 a, u32 b, u32 c, u32 d);
void gr_put_rgba(sGrGp *gp, u8 r, u8 g, u8 b, u8 a);
void gr_put_xyz_pixel(sGrGp *gp, const ZglVector &v);

// Tests: how many writes the bound dropped since the start.
u32 gr_dropped_for_tests(void);
