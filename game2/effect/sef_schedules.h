// The schedules of an effect record, after its 32 lines: the effect and
// shadow sequences, the alter schedule, the camera schedule, the special
// schedule and the wind keyframes.
#pragma once
#include "game2/effect/scheduler.h"
#include "game2/effect/sdv_camera.h"
#include "game2/effect/sdv_seq.h"
#include "game2/effect/sdv_filter.h"
#include "game2/effect/sef_data.h"

struct SefSchedules {
  SdvSeq sequence;
  SdvSeq shadow;
  SdvSeq alter;
  SdvCameraSchedule camera;
  SdvSpecialSchedule special;
  SdvSeq wind;
};
constexpr u32 SEF_SCHEDULES_AT = SEF_RECORD_LINES * sizeof(SefLine);
static_assert(sizeof(void *) != 4 || SEF_SCHEDULES_AT + sizeof(SefSchedules) <= sizeof(EffectScheduler::linesAndSchedules),
              "the schedules fit their record");

inline SefSchedules *sef_record_schedules(EffectScheduler *r) {
  return r ? reinterpret_cast<SefSchedules *>(r->linesAndSchedules + SEF_SCHEDULES_AT) : nullptr;
}

// A new record's schedules from the six offsets of its effect data head
// (the camera set chosen); false when a camera list was there but no set
// was chosen.
bool sef_record_schedules_start(EffectScheduler *record, const void *loadTag, const u16 *head);
// One step's camera, special and alter schedules of record `index`.
void sef_run_record_schedules(EffectScheduler *record, s32 index, s32 frame);
