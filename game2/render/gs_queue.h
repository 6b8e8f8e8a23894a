// Immediate GS drawing of the second game's 2D layers: the primitive queue
// (A+D register writes staged in the scratchpad for one primitive kind,
// flushed into the frame packet as one DIRECTHL transfer and cut into
// several when it grows long), its register-value makers and small
// utilities; and the full-screen frame operations (frame register, scissor,
// clear, copy, darkening, zoom fade) sent through the renderer's direct
// queue, with the font stream's scissor callbacks.
#pragma once
#include "common/math/math.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct ZglPacket;
struct FontDrawState;

// The 32-bit words of a caller's drawing record the queue reads (the
// script machine's screen-effect records, the effect system's sprite
// batches); the other words are the caller's.
struct GsDrawContext {
  u32 word0;
  s32 frameChoice;    // 0 display, 1 flip, 2 frame base
  s32 textureChoice;  // the same choices
  u32 color;          // 0xAABBGGRR
  u32 word4, word5;
  s32 textured;
  s32 blendType;  // 1 additive, 2 subtractive, 3 (Cs - Cd) x As, else normal
};
static_assert(sizeof(GsDrawContext) == 32);

// Texture coordinates in texels.
struct GsTexCoord {
  f32 u, v;
};

typedef void (*GsQueueBeginHandler)(const GsDrawContext *context);

constexpr u32 GS_QUEUE_ADDRESS = 0x70000000;
// A flushing add that leaves more entries than this sends the queue.
constexpr u32 GS_QUEUE_FLUSH_ABOVE = 900;
// Quadwords the scratchpad holds.
constexpr u32 GS_QUEUE_CAPACITY = 1024;

// Screen rectangle of the font stream's scissor callback.
struct GsScissorRect {
  s32 x0, y0, x1, y1;
};

extern "C" {
extern u128 *gsQueueBase;
extern u32 gsQueueCount;  // quadwords, the GIF tag included
extern s32 gsQueueTextured;
extern s32 gsQueueTexAlphaExpand;
extern s32 gsQueueAlphaTest;
extern GsQueueBeginHandler gsQueueBeginHandler;

// Register values; 0 for a buffer choice outside 0-2.
u64 gsMakeFrame(s32 choice);
u64 gsMakeAlpha(s32 type);
u64 gsMakeTex0(s32 choice, s32 tcc);
u64 gsQueueTex0Value(s32 choice);

// Each starts a new queue for the context and records itself as the begin
// handler.
void gsQueueBeginPoints(const GsDrawContext *context);
void gsQueueBeginTriStrip(const GsDrawContext *context);
void gsQueueBeginTriFan(const GsDrawContext *context);
void gsQueueBeginLines(const GsDrawContext *context);
void gsQueueBeginSprites(const GsDrawContext *context);

// Single entries.
void gsQueueSetFrame(s32 choice);
void gsQueueSetTex0(s32 choice);
void gsQueueSetTest(void);
void gsQueueSetTexA(void);
void gsQueueFlushTexture(void);
void gsQueueSetTexFilter(s32 filter);  // 0 nearest, 1 bilinear
void gsQueueAddPrimTriStrip(s32 textured);
void gsQueueSetBlendColor(s32 type, u32 color, s32 halve);
// With `halve` R, G and B are halved: textured drawing takes 128 as full.
void gsQueueAddRgbaq(u32 color, s32 halve);
void gsQueueSetClamp(s32 ignored, s32 vertical, s32 mask);
void gsQueueSetAlphaFlags(s32 alphaExpand, s32 alphaTest);

// Geometry: positions in screen pixels (x, y, z), z the depth and fog.
// The adds that take a context flush above 900 entries and restart with
// the recorded begin; the others flush only when the scratchpad is full.
void gsQueueAddVertex(ZglPacket *packet, const ZglVector *position);
void gsQueueAddKickVertex(ZglPacket *packet, const ZglVector *position, const GsDrawContext *context);
void gsQueueAddTexturedVertex(ZglPacket *packet, const ZglVector *position, const GsTexCoord *uv);
void gsQueueAddTexturedKickVertex(ZglPacket *packet, const ZglVector *position, const GsTexCoord *uv,
                                  const GsDrawContext *context);
void gsQueueAddTriangle(ZglPacket *packet, const ZglVector *positions, const GsTexCoord *uvs,
                        const GsDrawContext *context);
void gsQueueAddTexturedQuad(ZglPacket *packet, const ZglVector *positions, const GsTexCoord *uvs,
                            const GsDrawContext *context);
void gsQueueAddColor(ZglPacket *packet, u32 color, const GsDrawContext *context);
void gsQueueAddContextColor(ZglPacket *packet, const GsDrawContext *context);
// Sends the queue (it stays as it is: the caller begins anew).
void gsQueueFlush(ZglPacket *packet);
void gsQueueRestart(const GsDrawContext *context);

// Utilities.
void gsQuadHalfScreenFill(s32 half, ZglVector *out);
u32 zglColorLerp(u64 a, u64 b, f32 t);
f32 zglWrapDegrees(f32 degrees);
void zglVectorNormalInPlace(ZglVector *v);

// Frame operations through the direct queue.
void grSetFrameBase(void);
void grSetRenderFrame(void);
void grResetRenderState(void);
void grDrawScreenSprite(s32 a, s32 fix);
void grDrawScreenFade(s32 strength);
void grCopyFrame(u32 destination, u32 source);
void grFillFrame(void);
void grResetScissor(void);
void grSetScissor(s32 x0, s32 y0, s32 x1, s32 y1);

// Font-stream callbacks (zglFontPrintExtFunc): SCISSOR_1 to the
// GsScissorRect whose address is `rectangle`, clamped to the frame, and
// back to the whole frame.
void ScissorSet(FontDrawState *target, u32 rectangle);
void ScissorReset(FontDrawState *target, u32 argument);
}
