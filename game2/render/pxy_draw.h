// The model renderer's draw passes for the selected camera: the overlay,
// sorted and separate batch lists walked in their fixed order, each batch's
// entries handed to the VU1 packet builder, and the dedicated z-write,
// screen-sampled and frame-mask passes.
#pragma once
#include <cstddef>

#include "game2/render/pxy.h"
#include "platform/console/types.h"

// Pass numbers of pxyDrawBatches.
enum : s32 {
  PXY_PASS_MAIN = 0,
  PXY_PASS_REFLECTION = 1,
  PXY_PASS_GLOW = 2,
  PXY_PASS_SEPARATE = 3,
  PXY_PASS_SOURCE = 4,
};

// Batch flags the submission sets (besides the record's status bits).
enum : u32 {
  PXY_BATCH_ZWRITE_STATUS = 0x8,
  PXY_BATCH_SOURCE = 0x20000,
  PXY_BATCH_SEPARATE = 0x100000,
  PXY_BATCH_CHILD = 0x400000,
  PXY_BATCH_GLUED = 0x800000,
  PXY_BATCH_GLOW = 0x2000000,
  PXY_BATCH_REFLECTION = 0x4000000,
  PXY_BATCH_ZWRITE = 0x8000000,
  PXY_BATCH_NODE_MATRICES = 0x40000000,
  PXY_BATCH_FOG_FACTORS = 0x80000000u,
};

// The draw cursor at the scratchpad's start, where the part uploads read it.
struct PxyDrawCursor {
  u32 entry;  // address in pxyDrawEntryTable
  s32 index;
  u32 batchFlags;
  s32 count;
  u32 record;
  u32 lastViewRecord;
  s32 pass;
  u32 part;
  u32 partFlags;
  u32 recordStatus;
  u32 marker;
  u8 cameraBit;
  u8 unused[3];
  u32 extraMask;
  u32 frameBase;
  u32 batch;
};
static_assert(offsetof(PxyDrawCursor, record) == 0x10);
static_assert(offsetof(PxyDrawCursor, part) == 0x1C);
static_assert(offsetof(PxyDrawCursor, marker) == 0x28);
constexpr u32 PXY_DRAW_CURSOR = 0x70000000;

extern "C" {
void pxyDrawBatches(s32 pass, u32 frameBase);
void pxyDrawBatch(s32 pass, PxyBatch *batch, u32 frameBase, u32 extraMask);
void pxyDrawSeparateBatches(s32 pass, u32 frameBase);
void pxyDrawZwriteParts(PxyBatch *batch, u32 frameBase);
void pxyDrawScreenSampledParts(PxyBatch *batch, u32 frameBase);
void pxyDrawFrameMaskParts(PxyBatch *batch, u32 frameBase);
}

PxyDrawCursor *pxy_draw_cursor(void);
// Whether the selected camera draws the record: its enable word is 1 or the
// record is bound to it, and the record is visible to it.
bool pxy_camera_draws(const PxyDrawRecord *record);
// FRAME_1 = (base, mask), FRAME_2 = (base, mask | alpha) as one GS list.
void pxy_send_frame_pair(u32 base, u32 mask);
// Above 85 percent of the chain area or the heap: the pass that asks ends
// (counted as a skipped piece of work).
bool pxy_draw_packet_full(void);
// Whether the microprograms' images are there (a zero-length image: no
// disc piece); without them no part is drawn.
bool pxy_programs_present(void);
// Passes ended early for a full packet since the reset.
u32 pxy_draw_cuts(void);
void pxy_draw_reset_for_tests(void);
