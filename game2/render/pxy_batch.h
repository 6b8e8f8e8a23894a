// The per-model work a submission runs before it lists parts (tracks and
// weight groups, bounds, size metric, camera and part visibility, fog) and
// the queues the flush walks: the sorted batch list and the direct-send
// list of packet fragments played at fixed points of the flush.
#pragma once
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_keys.h"

// The size metric of a point behind the eye.
constexpr f32 PXY_FADE_METRIC_BEHIND = 10000000.0f;

extern "C" {
// A focus track's output: the focus x (mode 0) or y (mode 1); others unchanged.
void pxyTrackStoreFocus(PxyModel *model, const PxyTrack *track, s32 index);
// Advances and evaluates the model's tracks (flag 0x4) and weight groups
// (flag 0x10) into the draw record.
void pxyEvaluateTracks(PxyModel *model);
void pxyCalcModelBounds(PxyModel *model);
// Screen depth x radius / tan(fov / 2) seen from camera c; 0 without it.
f32 pxyCalcFadeMetric(s32 camera, const ZglVector *point, f32 radius);
void pxyCalcCameraVisibility(void);
void pxyCalcPartVisibility(PxyModel *model);
// The fog value (0..255, 255 none) of a world point seen by camera c.
u32 nmlModelGetFogParaStudio(const ZglVector *point, s32 camera);
void pxyCalcFogFactors(PxyModel *model);

// Queue batch a (table A's count) after the submission filled it; a null
// slot (a child joined its parent's batch) does nothing.
void pxyQueueBatch(PxySlot *slot, PxyDrawRecord *record);
void pxyQueueBatchBasic(PxySlot *slot, PxyDrawRecord *record);

// group = (code mod 12) / 2, kind = code / 12; an even code copies the
// data into the packet heap, an odd one keeps the caller's. Returns
// 1 << group, 0 when the entry is not kept.
u32 nmlModelDirectSendFull(s32 code, const void *data, s32 size, s32 camera, void *state);
u32 nmlModelDirectSend(s32 code, const void *data, s32 size);
u32 nmlModelDirectSendWithState(s32 code, const void *data, s32 size, void *state);
u32 nmlModelDirectSendFlagged(s32 code, const void *data, s32 size, s32 camera);
void pxyPlayEntryGroup(s32 group);
void pxyPlayEntryGroup5(void);
void pxyPlayEntryGroupFiltered(s32 group, s32 camera);
// The render step's final-packet hook: group 5.
void pxyEntryGroupHook(ZglPacket *packet);
}

// Direct entries dropped (list full, bad size or no heap) since the reset.
u32 pxy_direct_entries_dropped(void);
void pxy_batch_reset_for_tests(void);
