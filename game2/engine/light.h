// Light packs ("lxy" files of animated lights of several kinds), the table
// of registered packs, and the light sets built from them for a point in the
// world: ambient colours, six parallel lights ranked by brightness, three
// point lights and a special direction. Also the engine's default lights and
// a few vector and matrix utilities of the same module.
//
// A pack is disc data with no size of its own: registration walks every
// count, offset and curve it holds and refuses one that reaches outside one
// block of console main memory; evaluation and builds read only inside what
// was checked.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "platform/console/types.h"

// The second game's light set: 24 vectors.
struct alignas(16) sLightSet {
  ZglVector v[24];
};
static_assert(sizeof(sLightSet) == 384);

enum : s32 {
  LIGHT_SET_DIRECTION = 0,  // 0-5: directions of the parallel lights
  LIGHT_SET_SKY = 6,
  LIGHT_SET_COLOUR = 7,  // 7-12: their colours
  LIGHT_SET_AMBIENT1 = 13,
  LIGHT_SET_AMBIENT2 = 14,
  LIGHT_SET_SPECIAL = 15,      // w 1 when used
  LIGHT_SET_POINT_POS = 18,    // 18-20, w 1 when used
  LIGHT_SET_POINT_COLOUR = 21  // 21-23
};

// One light record of a pack: 20 float channels, written by the evaluation.
struct alignas(16) sLightRecord {
  ZglVector position;
  ZglVector rotation;  // about X, Y, Z in radians
  ZglVector size;      // box scale; point inner, outer; cylinder inner, outer, half-height
  ZglVector colour;
  f32 cone;     // spot: full cone angle
  f32 falloff;  // spot: falloff width (its absolute value counts)
  f32 intensity;
  f32 spare;
};
static_assert(sizeof(sLightRecord) == 80);

// The six brightness-ranked parallel lights of a build.
struct alignas(16) sLightSlots {
  ZglVector colour[6];  // w: the key, max(R, G, B)
  ZglVector direction[6];
  s32 weakest;
};

struct sLightPackEntry {
  void *pack;
  s32 count;  // references
  u32 bytes;  // what registration checked from the pack's start
};

constexpr s32 LIGHT_PACK_TABLE = 16;
constexpr s32 LIGHT_PACK_MAX_LIGHTS = 256;
// Keys of one curve; more is no pack of this game.
constexpr u32 LIGHT_PACK_MAX_KEYS = 16384;

// Pack layout.
constexpr u32 LXY_NAME = 16, LXY_NAME_BYTES = 32, LXY_COUNT = 48, LXY_RECORDS = 60, LXY_DESCRIPTORS = 240;
constexpr u32 LXY_DESC_KIND = 4, LXY_DESC_CODES = 16, LXY_DESC_STREAM = 48, LXY_CHANNELS = 20;
constexpr u32 LXY_CURVE_FIRST = 4, LXY_CURVE_LAST = 8, LXY_CURVE_SAMPLED = 16, LXY_CURVE_KEYS = 32;

extern "C" {
extern sLightPackEntry zglLightPackTable[LIGHT_PACK_TABLE];
extern ZglVector zglLightColorScale;
extern s32 zglLightColorScaleValid;

void zglLightPackTableInit(void);
void zglLightPackTableClear(void);
// 1 registered, 2 already registered (one more reference), 0 refused (null,
// no magic, table full, or a pack that fails its checks: logged).
s32 zglLightPackRegister(void *pack);
// 1 when the last reference went, else 0.
s32 zglLightPackRelease(void *pack);
// Samples the curve at *stream and moves *stream past it.
f32 zglLightPackSampleCurve(u8 **stream, f32 time);
void zglLightPackEvaluate(void *pack, f32 time);
void zglLightPackEvaluateAll(f32 time);
void zglLightPackBuildLightSet(void *pack, sLightSet *lightSet, const ZglVector *point);
// From the first registered pack of that name; none: the set is left as it is.
void zglLightPackBuildByName(sLightSet *lightSet, const char *name, const ZglVector *point);
ZglVector *zglLightPackCacheGet(void);
void zglLightPackCacheInvalidate(void);

// 1 and the colour (and direction) of the light at the point, or 0 outside.
s32 zglLightPointColor(ZglVector *colour, const sLightRecord *light, const ZglVector *point);
s32 zglLightBoxColor(ZglVector *colour, ZglVector *direction, const sLightRecord *light, const ZglVector *point);
s32 zglLightSpotColor(ZglVector *colour, ZglVector *direction, const sLightRecord *light, const ZglVector *point);
s32 zglLightCylinderColor(ZglVector *colour, ZglVector *direction, const sLightRecord *light, const ZglVector *point);
void zglLightSlotsInsert(sLightSlots *slots, const ZglVector *colour, const ZglVector *direction);

// Vectors 0-17 zeroed; 18-23 kept.
void zglLightSetClear(sLightSet *lightSet);
sLightSet *zglLightSetDefault(sLightSet *lightSet);
sLightSet *zglStudioLightReset(sLightSet *lightSet);

// Debug outlines of the registered lights: the game submits none of them,
// so they draw nothing.
void zglLightPackDebugDrawAll(void);
void zglLightPackDebugBox(const sLightRecord *light);
void zglLightPackDebugSpot(const sLightRecord *light);
void zglLightPackDebugCone(const sLightRecord *light);
void zglLightPackDebugDirectional(const sLightRecord *light);
void zglLightPackDebugAxis(const sLightRecord *light);
void zglLightPackDebugAmbient(const sLightRecord *light);
void zglLightPackDebugMarker(const ZglVector *position);
void zglLightPackDebugPoint(const sLightRecord *light);

ZglVector *zglVectorCopy(ZglVector *dst, const ZglVector *src);
ZglVector *zglVectorZero(ZglVector *v);
// VU0: VF01 a, VF02 b, VF03 the result; VF0 left (0, 0, 0, 1).
ZglVector *zglVectorSub(ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorAddXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorSubXYZ_001AF3F0(ZglVector *dst, const ZglVector *a, const ZglVector *b);
// dst = the transpose of src; dst may be src.
ZglMatrix *zglMatrixReverseInPlace(ZglMatrix *dst, const ZglMatrix *src);
// Rows normalize(-a), normalize(-b), normalize(-c), (0, 0, 0, 1), transposed.
ZglMatrix *zglMatrixFromAxes(ZglMatrix *matrix, const ZglVector *a, const ZglVector *b, const ZglVector *c);
// VU1's float registers: not translated; logs 32 lines.
void zglVu1ReadFloatRegisters(void);

// The table emptied, the default set and the refusal notes forgotten.
void zgl_light_reset_for_tests(void);
}
