/*
 * Sets up and steps the camera, special and alter schedules kept behind a record's lines. The
 * start call points them at tables found through the head's offsets; the run call then advances
 * them, with sefCameraOwnerRecord letting one flagged record at a time go on driving the camera.
 */
#include "game2/effect/sef_schedules.h"

#include <cstring>

#include "game2/effect/sdv_alter.h"
#include "game2/effect/sef_engine.h"
#include "game2/field/game_work.h"

namespace {

constexpr s32 kHeadCamera = 1, kHeadSpecial = 2, kHeadAlter = 3;
constexpr s32 kSpecialRow = 2;

const s16 *head_table(const void *loadTag, const u16 *head, s32 word) {
  return static_cast<const s16 *>(sef_data_at(loadTag, head, word, 2));
}

}  // namespace

bool sef_record_schedules_start(EffectScheduler *record, const void *loadTag, const u16 *head) {
  SefSchedules *s = sef_record_schedules(record);
  if (!s) return true;
  // Cleared before the test for a script, so a record without one has empty schedules.
  std::memset(s, 0, sizeof *s);
  if (!loadTag || !head) return true;
  s->alter = {head_table(loadTag, head, kHeadAlter), 0, 0, SDV_ALTER_ROW_WORDS};
  s->special.head = {head_table(loadTag, head, kHeadSpecial), 0, 0, kSpecialRow};
  const u16 *list = reinterpret_cast<const u16 *>(head_table(loadTag, head, kHeadCamera));
  return !list || sdvSelectCamera(&s->camera, loadTag, list) != nullptr;
}

void sef_run_record_schedules(EffectScheduler *r, s32 index, s32 frame) {
  SefSchedules *s = sef_record_schedules(r);
  if (!s) return;
  // A record without the flag may still take over; the former owner keeps its flag, fails the
  // owner test and stops.
  if (!(r->flags & SEF_FLAG_UNCOUNTED) && (!(r->flags & SEF_FLAG_CAMERA) || sefCameraOwnerRecord == r)) {
    if (sdvScheduleCamera(&s->camera, frame) > 0 && !(r->flags & SEF_FLAG_CAMERA)) {
      sefCameraOwnerRecord = r;
      r->flags |= SEF_FLAG_CAMERA;
    }
  }
  sdvExecSpecial(&s->special, r->loadTag);
  sdvScheduleAlter(&s->alter, &r->owner, r->mapperIndex, index);
  if (!(gameWork.flags & GAME_FLAG_MENU_OPEN)) sdvDrawSpecial(&s->special);
}
