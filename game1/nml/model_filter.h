// The model screen filters: GS programs that copy the frame into the filter
// buffer and draw it back blended, rippled or refracted where filtered
// models marked the destination alpha bit, and the alpha-bit work of the
// projected shadows.
#pragma once
#include <cstddef>

#include "game1/engine/camera.h"

struct NmlLayout;

constexpr int NML_STEALTH_UNITS = 10;
constexpr int NML_STEALTH_PAIRS = 12;
constexpr u32 NML_KICK_DRAWN = 4;    // XYZF2
constexpr u32 NML_KICK_HIDDEN = 12;  // XYZF3

// A stealth unit: the segment between two joints, widened into an outline.
struct NmlStealthUnit {
  s32 joint_a, joint_b;
  s32 reserved;
  u32 word;
  f32 width_a, width_b;
  f32 extend_a, extend_b;
  f32 factor[4];  // texture displacement: outer edge, rows 1-3
};
static_assert(sizeof(NmlStealthUnit) == 48);

struct NmlStealthVertex {
  u64 uv;    // UV, 10.4 texels
  u64 xyzf;  // XYZF2 / XYZF3 value
};

// One unit's record in the frame packet: its projected end points and a
// strip of 12 pairs (end A, end B) with the register that draws each vertex.
struct alignas(16) NmlStealth {
  ZglVector end[2];  // screen x, y (12.4), depth, 1
  u32 word;
  s32 pairs;
  u32 reserved[2];
  NmlStealthVertex v[2 * NML_STEALTH_PAIRS];
  u8 kick[2 * NML_STEALTH_PAIRS];
  u8 spare[40];
};
static_assert(sizeof(NmlStealth) == 496);

extern "C" {
extern const NmlStealthUnit s_aStealthDat[NML_STEALTH_UNITS];
extern const NmlStealthUnit s_inStealthUnitDat;

// Frame and filter buffer copies (frame base in pages).
void nmlFilterSetFrameToBuffer(u32 frame_base);
void nmlFilterSetBufferToFrame(u32 frame_base);
// The filter buffer over the frame: ratio 1 unblended, else blended by ratio.
void nmlFilterSetBufferRender(f32 ratio);
// Every pixel's alpha of the draw buffer becomes 1 (bit 7 clear).
void nmlFilterSetFrameAlphaClear(void);
// The texture area's 512 x 224 black with alpha 0x80.
void nmlFilterSetTexClear(void);
void nmlFilterBackClear(void);
void nmlFilterSetFlatRender(const NmlLayout *entry);
void nmlModelSetFilterDezariv(const NmlLayout *layout, s32 test_switch, s32 counter);
// Builds stealth unit `n`'s record of an entry, seen by `camera`.
void nmlFilterStealthMake(s32 n, const sCamera *camera, NmlLayout *layout, f32 scale);
// Draws the filters the layout's filter kind asks for.
void nmlFilterSetPacket(NmlLayout *layout, s32 counter);
void nmlFilterSetTexFillDraw(u32 texture_base, const NmlLayout *layout);
// Marks the pixels inside the box in the alpha bit; 1 when the box crosses
// the screen edges.
s32 nmlFilterSetVolumeCubeRender(const ZglVector *box_min, const ZglVector *box_max);
// A joint's world position under the current matrix (the place).
void _WeightToGlobalPlaceVec(ZglVector *out, const ZglMatrix *joint, const f32 *weight);
}

// The buffers the filters use (pages).
u32 nml_filter_buffer(void);
u32 nml_filter_second_buffer(void);
