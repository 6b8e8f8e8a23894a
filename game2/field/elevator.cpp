/*
 * Moves numbered elevators for the scripts and keeps the small tables their natives fill. elvMove
 * stores a target and a length in an elevator's record, elvUpdateMotion advances that record once
 * per call and copies the result into the linked object's position, and elvSetStatusFlag reports
 * an arrival when the current character stands on that elevator. Script numbers start at 1 and the
 * records at 0, with elevator_index between them. elvReset registers the natives under "id" and
 * stops running moves.
 */
#include "game2/field/elevator.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game2/field/game_work.h"
#include "game2/field/scene_script.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_native.h"
#include "platform/console/log.h"

namespace {

constexpr f32 PI = 3.14159265358979f;
constexpr const char *SOURCE = "elevator.cpp";
constexpr const char *ELEVATOR_RANGE = "(no > 0) && (no < 9)";
constexpr const char *KEEPOFF_RANGE = "(no > 0) && (no < UNDUFLAGKEEPOFF_MAX)";

// The output is flushed so that the banner is out before the break. Callers still handle the bad
// number themselves in case execution goes on.
void assert_banner(const char *condition, int line) {
  printf("\n\n************************\n\nAssert(%s)\n    file = %s  line = %d\n\n************************\n\n\n",
         condition, SOURCE, line);
  fflush(stdout);
  pc_ps2_break("elvAssert");
}

// The elevator number 1-8 as an index; -1 (after the banner) outside.
s32 elevator_index(s32 no, int line) {
  if (no > 0 && no < ELV_RECORDS + 1) return no - 1;
  assert_banner(ELEVATOR_RANGE, line);
  return -1;
}

// Script lengths are in hundredths: 250 becomes 2.5.
f32 elvValueToFloat(s32 v) { return (f32)v / 100.0f; }

// An argument the script may leave out (or not pass at all).
bool given(SbThread *t, s32 i) { return i <= VM_PLUGIN_CNT_GET(t) && !vmArgTagIsZero(t, i); }
// Tests the argument count alone, unlike given(), which also takes an argument with a zero tag as
// left out.
s32 arg_or(SbThread *t, s32 i, s32 otherwise) { return i <= VM_PLUGIN_CNT_GET(t) ? vmArgGet(t, i) : otherwise; }

// Bit (elevator - 1) of a mask set or cleared.
void set_bit(SbThread *t, u8 *mask, int line) {
  const s32 n = elevator_index(arg_or(t, 1, 0), line);
  if (n < 0) return;
  // Elevator 3 uses bit 2, mask 0x04. The cast brings the complement back from int to the mask's
  // eight bits.
  if (arg_or(t, 2, 0))
    *mask |= (u8)(1u << n);
  else
    *mask &= (u8)~(1u << n);
}

s32 elvSetActive(SbThread *t, s32 *) {
  set_bit(t, &elvActiveMask, __LINE__);
  return 1;
}

// Starts a timed move, or places the elevator at once when the frame count is below 1. An axis
// left out keeps its value and is marked as not moving, which makes elvUpdateMotion follow the
// object on that axis.
s32 elvMove(SbThread *t, s32 *) {
  const s32 n = elevator_index(arg_or(t, 1, 0), __LINE__);
  if (n < 0) return 1;
  ElvRecord &e = elvRecords[n];
  f32 values[3];
  for (int a = 0; a < 3; ++a) {
    e.axisMoves[a] = given(t, 2 + a) ? 1 : 0;
    values[a] = e.axisMoves[a] ? elvValueToFloat(vmArgGet(t, 2 + a)) : e.current[a];
  }
  const s32 frames = arg_or(t, 5, 0);
  if (frames >= 1) {
    // `start` is not written here, because elvUpdateMotion keeps it equal to `current` while no
    // move runs.
    memcpy(e.target, values, sizeof values);
    e.frame = 0.0f;
    e.frames = (f32)frames;
    e.progress = 0.0f;
  } else {
    memcpy(e.current, values, sizeof values);
    e.frames = 0.0f;
    // An immediate move reports its arrival here, since elvUpdateMotion reports just those with a
    // nonzero length.
    elvSetStatusFlag(n);
  }
  return 1;
}

s32 elvSetNoOut(SbThread *t, s32 *) {
  set_bit(t, &elvNoOutMask, __LINE__);
  return 1;
}

s32 elvSlopeSet(SbThread *t, s32 *) {
  const s32 n = elevator_index(arg_or(t, 1, 0), __LINE__);
  if (n < 0) return 1;
  // Hundredths of a degree to radians: 9000 gives a quarter turn, so the row begins with -1 and
  // about 0.
  const f32 a = (f32)arg_or(t, 2, 0) * PI / 18000.0f;
  f32 *row = gameWork.slope[n];
  row[0] = -std::sin(a);
  row[1] = -std::cos(a);
  row[2] = elvValueToFloat(arg_or(t, 3, 0));
  row[3] = elvValueToFloat(arg_or(t, 4, 0));
  return 1;
}

s32 elvSetKeepOff(SbThread *t, s32 *) {
  const s32 area = arg_or(t, 1, 0), value = arg_or(t, 2, 0);
  if (!(area > 0 && area < ELV_KEEPOFF_AREAS)) {
    assert_banner(KEEPOFF_RANGE, __LINE__);
    return 1;
  }
  // Bit 0 of the stored header address carries the low bit of `value`, which relies on that
  // address being even. A value of 0 clears the whole entry, while 2 stores the address with the
  // bit clear.
  elvKeepOffFlags[area] = value ? ((u32)(uintptr_t)UnduDataGetHeader(UNDU_KEY_KEEPOFF, area) | ((u32)value & 1u)) : 0;
  return 1;
}

s32 preren(SbThread *t, s32 *) {
  if (!gameWork.mapHandle) return 1;
  elvPrerenOffsets[0] = (s16)arg_or(t, 1, 0);
  elvPrerenOffsets[1] = (s16)arg_or(t, 2, 0);
  return 1;
}

s32 preload(SbThread *t, s32 *) {
  // A missing id or number is passed on as -1, while missing values become 0.
  const s32 id = given(t, 1) ? vmArgGet(t, 1) : -1, number = given(t, 2) ? vmArgGet(t, 2) : -1;
  f32 values[4];
  for (int i = 0; i < 4; ++i) values[i] = elvValueToFloat(arg_or(t, 3 + i, 0));
  resJumpRecordSet(id, number, values);
  return 1;
}

const SbNativeMethod elvNativeTable[] = {
    {"elvActive", elvSetActive}, {"elvMove", elvMove}, {"elvNoOut", elvSetNoOut}, {"slopeSet", elvSlopeSet},
    {"keepoff", elvSetKeepOff},  {"preren", preren},   {"preload", preload},      {nullptr, nullptr},
};

void notice() {
  // The flag word is read and written through memcpy because it is reached by byte offset, and its
  // other bits are kept.
  u16 w;
  u8 *at = (u8 *)&gameWork + ELV_ARRIVAL_BYTE;
  memcpy(&w, at, 2);
  w |= ELV_ARRIVAL_BIT;
  memcpy(at, &w, 2);
}

}  // namespace

extern "C" {

ElvRecord elvRecords[ELV_RECORDS];
u8 elvActiveMask;
u8 elvNoOutMask;
u32 elvKeepOffFlags[ELV_KEEPOFF_AREAS];
s16 elvPrerenOffsets[2];

void elvReset(void) {
  sbNativeOwnerAdd("id", elvNativeTable);
  for (ElvRecord &e : elvRecords) e.frames = 0.0f;
}

// Must run once per frame for each moving elevator, as each unpaused call counts as a frame.
// Returns the index times 4, also while paused, when nothing moves.
s32 elvUpdateMotion(UwamonoRecord *record) {
  if (!record) return 0;
  const s32 no = record->elevatorLink.elevator;
  const s32 n = elevator_index(no, __LINE__);
  if (n < 0) return (no - 1) * 4;
  if (gameWork.flags & GAME_FLAG_PAUSE) return n * 4;
  ElvRecord &e = elvRecords[n];
  f32 *pos = &record->position.x;
  // Axes that do not move take the object's own position, so anything else may shift it there.
  // This comes before `previous` is saved, which keeps such shifts out of the travel
  // elvGetPosition reports.
  for (int a = 0; a < 3; ++a)
    if (!e.axisMoves[a]) e.current[a] = e.start[a] = e.target[a] = pos[a];
  memcpy(e.previous, e.current, sizeof e.current);
  if (e.frame < e.frames) {
    // Counted before the interpolation: a move of 4 frames passes 0.25, 0.5 and 0.75, and its
    // fourth call reaches the target and ends the move below.
    e.frame += 1.0f;
    e.progress = e.frames > 0.0f ? e.frame / e.frames : 1.0f;
    for (int a = 0; a < 3; ++a) e.current[a] = e.start[a] + (e.target[a] - e.start[a]) * e.progress;
  }
  if (e.frames <= e.frame) {
    // This block also runs while idle, when both counters are 0. The test on the length keeps an
    // idle elevator from reporting an arrival again.
    if (e.frames != 0.0f) elvSetStatusFlag(n);
    e.frame = 0.0f;
    e.frames = 0.0f;
    e.progress = 1.0f;
    memcpy(e.start, e.current, sizeof e.current);
  }
  for (int a = 0; a < 3; ++a) pos[a] = e.current[a];
  return n * 4;
}

// Travel is the distance covered in the last update. Either output may be null, and a bad index
// leaves both untouched.
void elvGetPosition(s32 index, f32 *current, f32 *travel) {
  if (index < 0 || index >= ELV_RECORDS) return;
  const ElvRecord &e = elvRecords[index];
  if (current) memcpy(current, e.current, sizeof e.current);
  if (travel)
    for (int a = 0; a < 3; ++a) travel[a] = e.current[a] - e.previous[a];
}

// The low four bits of an elevator floor's attribute are its index, and the arrival is noted if
// they match. Returns that index, or the plain attribute on other ground, which is 0 without a
// current actor.
s32 elvSetStatusFlag(s32 index) {
  s32 a = 0;
  if (uwamonoCurrentIndex >= 0 && uwamonoCurrentIndex < UWAMONO_RECORDS) {
    const ZorvActor *actor = uwamonoRecords[uwamonoCurrentIndex].actor;
    if (actor) a = actor->ground.attribute;
  }
  const bool floor = a >= UNDU_ATTR_ELEVATOR && a < UNDU_ATTR_ELEVATOR + UNDU_ELEVATORS;
  if (floor && (a & 0xF) == index) notice();
  return floor ? (a & 0xF) : a;
}

// An index outside the records gives height 0.
f32 elvFloorHeight(s32 index) { return index >= 0 && index < ELV_RECORDS ? elvRecords[index].current[1] : 0.0f; }

}  // extern "C"
