// Pieces the engine adds to the frame packet, the integer helpers of the
// menus and effects, and the engine's on-screen menus.
#pragma once
#include "game2/engine/render.h"
#include "platform/console/types.h"

extern "C" {
extern ZglPacket *zglScratchPacket;
extern u128 *zglScratchQuads;
extern s32 zglScratchQuadCount;
extern ZglPacket *zglCurrentPacket;

// The uploads of a texture block into the current packet, each its
// register template and a reference to the entry's image transfer.
void zglPacketTextureTrans(const void *block);
// A small GIF packet assembled in the scratchpad, then appended directly.
ZglPacket *zglPacketScratchBegin(void);
s32 zglPacketScratchAddQuad(u64 hi, u64 lo);
void zglPacketScratchPatchTag(void);
void zglPacketScratchAddDirect(void);
// VIF unpacks (V4-32) into VU memory of the packet captured last.
ZglPacket *zglPacketCaptureCurrent(void);
void zglPacketBeginUnpack(u32 vu_addr);
void zglPacketEndUnpack(void);
void zglWaterMicrocodeLoad(void);
void zglPacketFlush(void);

// max(min(v, hi), lo): a range given upside down answers lo.
s32 zglClampInt(s32 v, s32 lo, s32 hi);
// v brought once into lo..hi: above hi it loses the range's length, below lo
// it gains it (a value more than one length away stays outside).
s32 zglWrapIntRange(s32 v, s32 lo, s32 hi);
// A 4 x 4 matrix from four rows of four floats.
void zglMatrixFromRows(f32 out[4][4], const f32 *r0, const f32 *r1, const f32 *r2, const f32 *r3);
}
