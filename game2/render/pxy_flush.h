// The model renderer's frame boundaries as the render step calls them: the
// flush of every camera's passes, the frame's opening, the statistics, the
// frame copy, and small GS-coordinate and trigonometry routines.
#pragma once
#include "common/math/math.h"
#include "game2/engine/render.h"
#include "platform/console/types.h"

// The effect drawer's draw list: 16-byte items the flush code refers to.
struct SvDrawList {
  u128 *items;
  s32 flushCode;
  s32 count;  // items used
  s32 start;
  s32 capacity;  // items the buffer holds; appends past it are dropped
};

extern "C" {
extern SvDrawList svDrawList;
extern u8 pxyTickScaleDoubleSaved;
extern f32 zglCosDegTable[37], zglSinDegTable[37];
extern s32 zglCosDegTableReady, zglSinDegTableReady;
extern u128 texUploadTagBuffer[6];

ZglVector *zglDirectionFromAngles(ZglVector *out, const ZglVector *angles);
void zglRenderFrameBeginFlushEIrq(void);
void zglRenderFrameEndFlushEIrq(void);
void pxyFlush(void);
void nmlModelFlushSub(void);
void nmlModelFlushClear(void);
void pxyBeginFrame(void);
void nmlModelConstruct(void);

s32 pxyFlushSubmitCountGet(void);
f32 pxyFlushPacketFillPercentGet(void);
f32 pxyFlushPacketBufferPercentGet(void);
f32 pxyOpaqueEntryUsagePercentGet(void);
f32 pxyTranslucentEntryUsagePercentGet(void);

void pxyFrameCopyRequest(void);
// The render step's final-packet hook: the requested copy of the frame
// being drawn onto the one on display; the request is cleared either way.
void pxyAddFrameCopyPacket(ZglPacket *packet);
// 1: saves the setting and forces 1 (returns the saved); 0: restores it
// (returns it); other modes do nothing (return the setting).
s32 pxyTickScaleDoubleOverride(s32 mode);

// Texture uploads of a loaded list into the current packet; a record of
// impossible size or place is skipped (logged once).
void zglTexUploadList(const void *list);

void drawListSetFlushCode(s32 code);
u128 *drawListGetSlots(void);
u128 *drawListGetNextSlot(void);
void drawListCommitSlot(void);
void drawListCommitSlots(s32 n);
void drawListAppendSlot(u128 value);
void drawListAppendSlotHalves(u64 lo, u64 hi);
void drawListAppendFourSlots(const u128 *items);
void drawListAppendSlotCopy(const u128 *item);

void zglVectorCopy_001CC998(ZglVector *dst, const ZglVector *src);
void zglMatrixCopy_001CC9C4(ZglMatrix *dst, const ZglMatrix *src);
void zglVectorClear(ZglVector *dst);
void zglVectorAddXYZ_001CCA30(ZglVector *dst, const ZglVector *a, const ZglVector *b);
void zglVectorSubXYZ_001CCA68(ZglVector *dst, const ZglVector *a, const ZglVector *b);

s32 gsVertexX(s32 v);
s32 gsVertexY(s32 v);
s32 gsRoundCoord(s32 v);
s32 zglRoundCoord(s32 v);
s32 zglPointDistanceInt(const ZglVector *a, const ZglVector *b);
f32 zglCosDeg(s32 degrees);
f32 zglSinDeg(s32 degrees);
void zglCosDegTableInit(void);
void zglSinDegTableInit(void);
}

// Draw-list appends dropped for a full or missing buffer since the reset.
u32 pxy_draw_list_dropped(void);
void pxy_flush_reset_for_tests(void);
