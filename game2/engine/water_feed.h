// The CPU side of the water microprogram: its upload by reference, the
// fixed block of VU1 data memory it reads per water item (matrices, camera
// and light rows, parameters) and the water grids streamed to it as strips
// of positions and normals, the program continued once per strip. All of
// it goes into the frame packet captured by zglPacketCaptureCurrent.
#pragma once
#include "common/math/math.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct sCamera;
struct TiWaterItem;

// VU1 data memory of the program (quadword addresses).
enum : u32 {
  TI_WATER_VU_SCALE = 0x3C0,
  TI_WATER_VU_OFFSET = 0x3C1,
  TI_WATER_VU_CLIP = 0x3C2,
  TI_WATER_VU_MATRIX = 0x3C6,
  TI_WATER_VU_LIGHT = 0x3CA,
  TI_WATER_VU_COLOUR = 0x3CE,
  TI_WATER_VU_EYE = 0x3D2,
  TI_WATER_VU_DIRECTION = 0x3D6,
  TI_WATER_VU_BRIGHTNESS = 0x3DA,
  TI_WATER_VU_BEND = 0x3DE,
};
constexpr u32 TI_WATER_PROGRAM_BYTES = 3024;

extern "C" {
// A ready VIF1 stream that loads the program, and its length in quadwords
// (word 0): disc pieces, empty without them.
extern u8 zglWaterPacketEntries[TI_WATER_PROGRAM_BYTES];
extern u32 zglWaterPacketQuadwords[4];
extern const u32 tiWaterStripColumns;  // 29: a strip spans 30 columns
extern const ZglMatrix tiWaterFixedMatrix;
extern const ZglVector tiWaterAxes[3];

void tiWaterSendFrame(sCamera *camera, const ZglMatrix *matrix);
void tiWaterSendTransformed(sCamera *camera, const ZglMatrix *matrix);
void tiWaterSendMatrix(const ZglMatrix *matrix);
void tiWaterSendOrientedMatrix(const ZglMatrix *matrix);
void tiWaterSendFixedMatrix(void);
void tiWaterSendParamRows(sCamera *camera);
void tiWaterSendBendPair(f32 a, f32 b);
void tiWaterSendBrightnessPair(f32 a, f32 b);
void tiWaterSendDirection(sCamera *camera, const ZglMatrix *matrix);
void tiWaterSendGrid(const TiWaterItem *item, const u128 *header);
void tiWaterSendStrip(u32 first, u32 last, u32 row, const TiWaterItem *item);
}

// Whether the program image is in place (a length of 1 to 189 quadwords);
// the first answer without it is logged once.
bool zgl_water_program_ready(void);
// Forgets that the missing program was told.
void zgl_water_reset_for_tests(void);
