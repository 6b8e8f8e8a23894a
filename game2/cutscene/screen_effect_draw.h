// The draw handlers of the screen-effect records and the state they
// animate. Queue handlers draw through the GS primitive queue with the
// record's header; packet handlers (1, 3, 5, 6, 7) build one GIF packet in
// the scratchpad and append it to the frame packet as one direct transfer.
// Also the direct sprite routines of the field information menus.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

struct ScreenEffectRecord;
struct ZglPacket;

extern "C" {
extern s32 recordAngle;
extern s32 recordTunnelRadius;
extern f32 recordWarpAngle, recordWarpVelocity;
extern f32 quadOrbitPhaseA, quadOrbitPhaseB;
extern f32 ringWaveAngle;
extern u32 randomSeed;
extern f32 orbitRingPhase;
extern f32 quadWobblePhase;

void screenBlurDraw(ScreenEffectRecord *r, ZglPacket *packet);
void screenTextureDraw(ScreenEffectRecord *r, ZglPacket *packet);
void tunnelFanDraw(ScreenEffectRecord *r, ZglPacket *packet);
void randomCellsDraw(ScreenEffectRecord *r, ZglPacket *packet);
void screenSpreadFanDraw(ScreenEffectRecord *r, ZglPacket *packet);
void screenWarpDraw(ScreenEffectRecord *r, ZglPacket *packet);
void ringStripDraw(ScreenEffectRecord *r, ZglPacket *packet);
void recordDrawStrip(ScreenEffectRecord *r, ZglPacket *packet);
void recordDrawTurnColumns(ScreenEffectRecord *r, ZglPacket *packet);
void orbitDrawRing(ScreenEffectRecord *r, ZglPacket *packet);
void quadDrawPreset(ScreenEffectRecord *r, ZglPacket *packet);
void quadDrawPresetUv(ScreenEffectRecord *r, ZglPacket *packet);
void circleDrawSegments(ScreenEffectRecord *r, ZglPacket *packet);
void gridDrawCells(ScreenEffectRecord *r, ZglPacket *packet);
void recordSetAlphaFlags(ScreenEffectRecord *r, ZglPacket *packet);
void quadDrawRotating(ScreenEffectRecord *r, ZglPacket *packet);
void pointGridDraw(ScreenEffectRecord *r, ZglPacket *packet);
void quadOrbitGridDraw(ScreenEffectRecord *r, ZglPacket *packet);
void ringWaveGridDraw(ScreenEffectRecord *r, ZglPacket *packet);

// Small routines of the handlers: a point at (x, y) and the record's depth,
// a + (b - a) x t, one wrap into 0-360 (in place and as a copy), the ring
// strip's two colours and its step, which does nothing.
void setPointFromRecord(ZglVector *point, f32 x, f32 y, const ScreenEffectRecord *r);
f32 angleLerp(f32 a, f32 b, f32 t);
f32 recordLerp(f32 a, f32 b, f32 t);
void angleWrap360(f32 *angle);
f32 angleWrap360Copy(f32 angle);
u32 recordRingInnerColor(void);
u32 recordRingOuterColor(void);
void recordStepRing(ScreenEffectRecord *r);

// Direct sprites into the current frame packet, into buffer 0 at (x, y), of
// w x h texels of the texture area: fixed alpha, 8-bit paletted with
// destination alpha, 8-bit paletted with vertex alpha.
void renderSprite(s32 x, s32 y, s32 w, s32 h, s32 alpha);
void renderSpriteClut(s32 x, s32 y, s32 w, s32 h, s32 clut);
void renderSpriteClutAlpha(s32 x, s32 y, s32 w, s32 h, s32 clut, s32 alpha);
// An additive horizontal band from y0 to y1 into buffer 0: transparent at
// the middle of x0 and x1 less 25.5, `colour` from the middle less 3.5 to
// the middle plus 2.5, transparent again at x1 - 0.5.
void renderFadeBand(s32 x0, s32 y0, s32 x1, s32 y1, u32 colour);
}

// Quadwords a packet handler's scratchpad packet may take.
constexpr u32 SCREEN_EFFECT_PACKET_QWC = 1024;

// The animated state back to its start values.
void screen_effect_draw_reset_for_tests();
