// The effect scene: the record pass (culling against the camera, the depth
// order, model particles) and the 2D and 3D passes (the microprogram and
// view set-up, image mappers uploaded per mapper or in depth order, the
// records' lines, the depth-sorted particles); the scene flags; and the
// screen-record sprite drawer and clip rectangles the script machine uses.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

struct ScreenEffectRecord;
struct ZglPacket;
struct EffectScheduler;
struct sCamera;

constexpr s32 SV_VISIBLE_MOST = 256, SV_VISIBLE_ROOM = 260;
constexpr u32 SV_SCENE_DEPTH_ORDER = 0x1;
constexpr u32 SV_RECORD_NO_ZTEST = 0x4, SV_RECORD_NEVER_CULLED = 0x10;
constexpr u32 SV_RECORD_SORTED = 0x800000, SV_RECORD_PLACED = 0x1000000;
constexpr s32 SV_SPRITE_BATCH_MOST = 256;  // sprites the GS queue holds at once

struct SvVisibleEntry {
  u16 number;    // effect record, or resource slot when `resource`
  u16 resource;  // 1: an emitter resource slot
  f32 depth;     // view-space z
};

// A collected line-data instance and its draw order.
struct SvLinePair {
  s16 line;
  s16 order;
};

extern "C" {
extern SvVisibleEntry svVisibleSlots[SV_VISIBLE_ROOM];
extern s32 svVisibleEntryCount;
extern const ZglMatrix svEffectProjectionMatrix;
extern void *svRecordSourcePointer;

void svDrawEffectRecords3D(void);
void svDrawScene2D(void);
void svDrawScene3D(void);
void svDrawScene(void);
void svDrawEntriesByKind(s32 mapper);
void svDrawEntry(s32 record);
void svDrawAlters(s32 mapper);
void sefCullSchedulerEntries(void);
void sefTransformClipPoint(ZglVector *out, const ZglVector *point);
void sefInitClipViewVolume(const ZglVector *quadwords);
s32 sefClipViewVolumeA(const ZglVector *point, f32 radius);
s32 svCollectSortedLines(EffectScheduler *record, SvLinePair *out);
s32 svSortLineSlots(EffectScheduler *record, const SvLinePair *pairs, s32 count, const sCamera *camera);
void svDrawSortedImages(void);
u32 svSceneFlagsTest(u32 bits);
void svSceneFlagsSet(u32 bits);
void svSceneFlagsClear(u32 bits);
void svSceneFlagsToggle(u32 bits);
void vu0DirectionToAngles(ZglVector *out, const ZglVector *direction);

// `count` sprites from (word 9, word 8) to (word 10, word 11), texture
// coordinates (word 13, word 12) to (word 14, word 15), at the record's
// depth, begun with the record's header; at most one queue's batch.
void spriteBatchDraw(ScreenEffectRecord *record, ZglPacket *packet);
void recordDrawNone(ScreenEffectRecord *record, ZglPacket *packet);
// Rectangles (vertical position, horizontal position, width, height) on
// the 512 x 448 screen.
void clipRectFill(s64 a[4], s64 b[4], s64 width, s64 height);
void clipRectOffsetSplit(s64 a[4], s64 b[4], s64 dx, s64 dy);
}

// Adds a visible entry; false (counted, said once a frame) when the list
// is full.
bool sv_visible_add(u16 number, u16 resource, f32 depth);
// Entries refused since the last cull.
u32 sv_visible_refused(void);
// The mappers the last pass uploaded, and the records it drew, in order
// (at most `most`); the count.
s32 sv_scene_uploads(s32 *out, s32 most);
s32 sv_scene_drawn(s32 *out, s32 most);
void sv_draw_scene_reset_for_tests(void);
