// The battle's 2D packet both programs build: a GS packet cursor in the
// scratchpad, GS register writes through A+D, the open/put/close blocks of
// primitives (lines, flat quads, textured quads with UV or STQ, sprites),
// 2D or projected through the program's camera, the send into the frame
// packet, GS-memory copies between the three frame buffers, and the
// projection of a battle object's position to the screen. Each program
// binds its frame packet and its view (frame pages and camera): those
// differ. The packet holds at most GR_GP_QWC quadwords: a write that would
// pass it is dropped and told once a frame, and a close patches only what
// was written.
//
// Screen pixel (x, y) of the 512 x 448 frame is GS coordinate
// (0x7000 + 16x, 0x7200 + 16y).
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

// What the projecting writers read of a program's camera: its
// world-to-clip matrix and the clip-to-screen scale and offset.
struct GrCamera {
  const ZglMatrix *world;
  const ZglVector *scale;
  const ZglVector *offset;
};

// A program's view: the bases of its two in-use frame buffers, in the
// order grDBIdxGet reports them, and camera 0 of its current studio
// (false: none).
struct GrViewBinding {
  const u16 *pages[2];
  bool (*camera)(GrCamera *out);
};
void grViewBind(const GrViewBinding &binding);

// A battle object's transform as grCalcMatrix reads it: both positions
// are added, the angles are radians.
struct GrTransform {
  ZglVector pos;
  ZglVector posOfs;
  ZglVector rot;
  ZglVector scale;
};
static_assert(sizeof(GrTransform) == 64);

constexpr u32 GR_ADC = 0x8000;  // the flags word's outside-the-view bit

// A GS-memory copy: BITBLTBUF as four halfwords (source base in 64-word
// units, source width in 64-pixel units with the format in its upper byte,
// the same for the destination), TRXPOS (source x, y, destination x, y),
// the rectangle's width and height.
struct sGrVramCopy {
  u16 sbp, sbw, dbp, dbw;
  u16 sx, sy, dx, dy;
  u16 w, h;
};
static_assert(sizeof(sGrVramCopy) == 20);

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

// A null matrix: positions are screen pixels; else 3D points projected
// through it. The STQ form always projects.
void grPutF2(sGrGp *gp, const sGrPolyF2 *line, const ZglMatrix *m);
void grPutF4(sGrGp *gp, const sGrPolyF4 *quad, const ZglMatrix *m);
void grPutFT4(sGrGp *gp, const sGrPolyFT4 *quad, const ZglMatrix *m);
void grPutFT4STQ(sGrGp *gp, const sGrPolyFT4 *quad, const ZglMatrix *m);

// The frame buffers in 2,048-word units, ended by 0xFFFFF; in 64-word
// units; a whole-frame copy's template.
extern const u32 fb[4];
extern const u16 grFrameBaseTable[3];
extern const sGrVramCopy grVramCopyParams;

void grVramCopy(const sGrVramCopy *request);
void grVramCopyFBtoFB(s32 src, s32 dst);
u32 grFBAdrGet(s32 i);
// The first buffer neither in-use page names, or -1.
s32 grBBIdxGet(void);
// The indexes of the two in-use pages (an output whose page is not in the
// table is left); 1.
s32 grDBIdxGet(s32 *first, s32 *second);

// The world-to-clip matrix of the bound camera, or null.
const ZglMatrix *grWorldMatGet(void);
void grRotMatrix(ZglMatrix *result, const ZglMatrix *src, const ZglVector *angles);
void grCalcMatrix(const GrTransform *object, ZglMatrix *result);
// Writes {16x, 16y, z, flags & GR_ADC}; returns 1/w.
f32 grRotTransPers(u128 *xyz, const ZglMatrix *m, const ZglVector *p, u32 *flags);
// The screen pixel of the object's origin: 1, or 0 (outputs untouched)
// outside the view or without an object.
s32 grBBCalc(const GrTransform *object, s32 *x, s32 *y);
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
