// Model submission: decides whether and how a model set up by the setters
// is drawn this frame, copies the draw record into the packet heap, lists
// its parts into `pxyDrawEntryTable` (pxy.h) and queues its batch. Every
// call, accepted or not, leaves the draw record reset; `pxyAbortModel`
// (pxy.h) resets it for a caller that gives a model up after its setters.
#pragma once
#include "game2/render/pxy.h"

// Sort-group work of one layer: 8 buckets of 32 runs.
constexpr s32 PXY_SORT_BUCKETS = 8, PXY_SORT_RUNS = 32;
// Models a frame may submit.
constexpr s32 PXY_MODELS_PER_FRAME = 256;
// Last opaque and translucent entry indices a batch may reach.
constexpr s32 PXY_OPAQUE_ENTRY_LAST = 4095, PXY_TRANSLUCENT_ENTRY_LAST = 6655;

extern "C" {
// 1 when refused (no active camera, a full frame, a bad model or no room in
// the packet heap), 0 otherwise (queued, culled, faded out or joined to its
// parent).
s32 pxySubmitModel(PxyModel *model);
// The reduced form: no model checks beyond a camera, no fog, parents,
// fades or shadows.
s32 pxySubmitModelBasic(PxyModel *model);
}

// Since the reset: parts left out of a batch because its entry range was
// full, children refused because another model's entries followed their
// parent's, and buckets (or layers past 8 buckets) whose further runs were
// left unsorted.
struct PxySubmitDrops {
  u32 entries, children, runs;
};
PxySubmitDrops pxy_submit_drops(void);
void pxy_submit_reset_for_tests(void);
