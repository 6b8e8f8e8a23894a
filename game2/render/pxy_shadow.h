// Model shadows: projected shadows (the caster's silhouette rendered into a
// 256 x 256 texture and projected onto the overlay list's models), circle
// shadows (a fading blob under the model) and planar shadows (the model
// flattened onto its ground plane, darkening the frame through its alpha).
#pragma once
#include "common/screen/circle_shadow.h"
#include "game2/render/pxy.h"
#include "platform/console/types.h"

constexpr u32 PXY_SHADOW_QWC = 54;
// Quadwords of the projected-shadow record.
enum : u32 {
  PXY_SHADOW_PROJECTOR = 0,
  PXY_SHADOW_SCALED_INVERSE = 4,  // world to the scaled projector frame
  PXY_SHADOW_LIGHT_VIEW = 8,
  PXY_SHADOW_TEXTURE_PROJECTION = 12,
  PXY_SHADOW_PARAMS = 16,
  PXY_SHADOW_RECT = 40,
  PXY_SHADOW_TEXTURE = 41,
  PXY_SHADOW_UV_FACTORS = 42,
  PXY_SHADOW_TEX0_CLAMP = 43,
  PXY_SHADOW_UV = 44,
  PXY_SHADOW_LIGHT_POSITION = 45,
  PXY_SHADOW_LIGHT_DIRECTION = 46,  // negated
  PXY_SHADOW_POSITION = 47,
  PXY_SHADOW_BOX_MIN = 48,
  PXY_SHADOW_BOX_MAX = 49,
  PXY_SHADOW_BOX_CENTRE = 50,
  PXY_SHADOW_ALPHA = 51,
};

// Draw-record markers the microprograms read.
enum : u32 {
  PXY_STATUS_PLANAR_MARKER = 0x1000000,
  PXY_STATUS_SHADOW_MARKER = 0x10000000,
  PXY_STATUS_RECEIVER_MARKER = 0x20000000,
};

// The caster blocks in VU1 data memory.
enum : u32 {
  PXY_VU1_SHADOW_CASTER = 914,
  PXY_VU1_SHADOW_MATRIX = 926,
  PXY_VU1_SHADOW_UV = 963,
};

constexpr u32 PXY_FADE_RAMP = 32;

extern "C" {
extern u128 pxyCircleShadowTexture[CIRCLE_SHADOW_IMAGE_QWC];
extern u128 s_aCircleShadowClut[CIRCLE_SHADOW_CLUT_QWC];
extern s32 pxyShadowTexturesReady;
extern const u8 pxyFadeRampOrderTable[PXY_FADE_RAMP];

void pxySetupShadowProjector(PxyDrawRecord *record);
void pxyDrawShadowPass(u32 frameBase);
void pxyDrawShadowCaster(s32 listIndex, u32 frameBase);
void pxyDrawCircleShadows(u32 frameBase);
void pxyDrawMode3Pass(u32 frameBase);
void pxyBuildFadeRamp(f32 step);
void CONSTRUCT_CIRCLR_SHADOW(void);
// 0 when the record has no receiver list or the list holds the part's
// visibility index, else 1.
s32 pxyPartNotInIndexList(const PxyDrawRecord *record, const PxyPart *part);
}

// The fade ramp: the palette entries of the circle shadow.
u32 *pxy_fade_ramp(void);
// Shadow passes ended early for a full packet.
u32 pxy_shadow_cuts(void);
void pxy_shadow_reset_for_tests(void);
