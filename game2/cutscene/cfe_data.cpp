/*
 * Keeps the working data of a cut-scene in one static block: actors, maps, monitors, effects,
 * lights, fog, screens, sounds, captions and the camera, with a frame value held inside a range.
 * cfeInit returns the tables to their starting values; after that the add functions hand out the
 * next record of a table and the lookup functions give null for an index outside it. Most tables
 * are fixed arrays, but captions live in a block from the resource arena that is only pointed to
 * here. The frame range is not touched by cfeInit.
 */
#include "game2/cutscene/cfe_data.h"

#include <climits>
#include <cstring>

#include "game2/engine/sound.h"
#include "game2/engine/studio.h"
#include "game2/field/assert.h"
#include "game2/field/resource.h"
#include "game2/motion/ti_dynamics.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_flush.h"
#include "platform/console/log.h"

namespace {

const char kSource[] = "cfePlugIn";

// The monitor quad's corners.
const ZglVector cfeUnitQuad[4] = {
    {-0.5f, 0.5f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.0f, 1.0f}, {-0.5f, -0.5f, 0.0f, 1.0f}, {0.5f, -0.5f, 0.0f, 1.0f}};

// The counts do not share their tables' names: groupCount belongs to maps, evalEntryCount to
// monitors and commandCount to effects. Each add function must be given the matching pair.
struct CfeTables {
  CfeActorRec actors[CFE_ACTOR_MAX];
  s32 entryCount;
  CfeMapRec maps[CFE_MAP_MAX];
  s32 groupCount;
  CfeMonitorRec monitors[CFE_MONITOR_MAX];
  s32 evalEntryCount;
  CfeEffectRec effects[CFE_EFFECT_MAX];
  s32 commandCount;
  CfeLightRow lights[CFE_LIGHT_ROWS];
  sLightSet lightSet;
  CfeFogRec fog;
  CfeScreenSlot screens[CFE_SCREEN_SLOTS];
  CfeSoundRec sounds[CFE_SOUND_MAX];
  s32 sndRecordCount;
  CfeMessageRec *messages;
  s32 messageCount;
  s32 messageCapacity;
  CfeCameraRec camera;
  // Kept from one cut-scene to the next.
  s32 rangeMin = CFE_RANGE_MIN_START, rangeMax = CFE_RANGE_MAX_START, rangeValue;
};
CfeTables s;

// The next record of a table of `capacity`, or none with the report.
template <class T>
T *add(T *table, s32 &count, s32 capacity, const char *condition, u32 line) {
  if (!table || count < 0 || count >= capacity) {
    assertFailed(condition, kSource, line);
    return nullptr;
  }
  // The record counts as used before the caller has filled it. It is not cleared here, so it holds
  // whatever the table's init or an earlier use left in it.
  return &table[count++];
}

// A missing table, a negative index or one at or past the count gives null, so callers can pass
// script values and test the result.
template <class T>
T *at(T *table, s32 index, s32 count) {
  return table && index >= 0 && index < count ? &table[index] : nullptr;
}

}  // namespace

extern "C" {

const char cfePlugInName[] = "cfe";
s32 cfePaused, cfeStartDelay;

s32 cfeRegisterPlugIn(void) { return sbNativeOwnerAdd(cfePlugInName, cfePlugInTable); }

void cfeInit(void) {
  soundDriverReset();
  tiGlobalCollClearHandle();
  cfeNodePoolInit();
  cfeGroupTableInit();
  cfeActorTableInit();
  cfeStudioInit();
  cfeCommandTableInit();
  cfeLightRowsInit();
  // Only the count is dropped; the caption block and its capacity stay, and adding starts again at
  // record 0.
  s.messageCount = 0;
  cfeEvalGlobalInit();
  cfeEvalEntriesInit();
  cfeEvalSlotsInit();
  cfeSndRecordsReset();
}

s32 cfeGetEntryCount(void) { return s.entryCount; }
CfeActorRec *cfeGetEntry(s32 index) { return at(s.actors, index, s.entryCount); }

// Clamps to the range, with both ends allowed.
void cfeRangeSetValue(s32 frame) {
  if (frame < s.rangeMin) frame = s.rangeMin;
  if (frame > s.rangeMax) frame = s.rangeMax;
  s.rangeValue = frame;
}

// Moving an end carries the value along when it would otherwise fall outside.
void cfeRangeSetMin(s32 frame) {
  s.rangeMin = frame;
  if (s.rangeValue < frame) s.rangeValue = frame;
}

void cfeRangeSetMax(s32 frame) {
  s.rangeMax = frame;
  if (s.rangeValue > frame) s.rangeValue = frame;
}

void cfeRangeAdjustMin(s32 delta) {
  // Summed in 64 bits so a large delta cannot overflow. The minimum stops at the maximum: with 10
  // to 50, a delta of 60 gives 70, which becomes 50, and the value is raised to 50 as well.
  const s64 moved = (s64)s.rangeMin + delta;
  s.rangeMin = moved > s.rangeMax ? s.rangeMax : (s32)(moved < INT_MIN ? INT_MIN : moved);
  if (s.rangeValue < s.rangeMin) s.rangeValue = s.rangeMin;
}

void cfeRangeAdjustMax(s32 delta) {
  // The mirror case: with 10 to 50, a delta of -45 gives 5, and the maximum stops at 10.
  const s64 moved = (s64)s.rangeMax + delta;
  s.rangeMax = moved < s.rangeMin ? s.rangeMin : (s32)(moved > INT_MAX ? INT_MAX : moved);
  if (s.rangeValue > s.rangeMax) s.rangeValue = s.rangeMax;
}

// Passing an end lands on the opposite end, and the overshoot is dropped: in 0 to 100, stepping 98
// by 5 gives 0, and stepping 2 by -5 gives 100.
void cfeRangeStepWrap(s32 delta) {
  const s64 next = (s64)s.rangeValue + delta;
  if (next < s.rangeMin)
    s.rangeValue = s.rangeMax;
  else if (next > s.rangeMax)
    s.rangeValue = s.rangeMin;
  else
    s.rangeValue = (s32)next;
}

s32 cfeRangeGetValue(void) { return s.rangeValue; }
s32 cfeRangeGetMin(void) { return s.rangeMin; }
s32 cfeRangeGetMax(void) { return s.rangeMax; }

// The sum is made in double and rounded to f32 once, at the end.
f32 cfeFloatAddDouble(f32 a, double b) { return (f32)(a + b); }
s32 zglIsInRange(s32 value, s32 low, s32 high) { return low <= value && value <= high ? 1 : 0; }

void cfeGroupTableInit(void) {
  memset(s.maps, 0, sizeof s.maps);
  s.groupCount = 0;
}

void cfeActorTableInit(void) {
  memset(s.actors, 0, sizeof s.actors);
  for (CfeActorRec &a : s.actors) {
    // These fields cannot start from the zeros of the memset: a parent of -1 stands for none, and
    // the speeds and solver passes start at 1.
    a.headTarget = {0.0f, 0.0f, 1.0f, 1.0f};
    a.parentActID = -1;
    a.speedA = a.speedB = 1.0f;
    a.solverPasses = 1;
  }
  s.entryCount = 0;
}

void cfeStudioInit(void) {
  memset(&s.camera, 0, sizeof s.camera);
  zglStudioInit();
  zglStudioChange(0);
  zglStudioMainCameraInit();
  zglStudioGetCamera(&s.camera.camera, 0);
  // With no camera from the studio the record keeps a null pointer, and the travel and pad setup
  // is skipped.
  if (!s.camera.camera) return;
  s.camera.camera->travelMode = 2;  // manual travel
  zglCameraSetPadPort(s.camera.camera, 1);
}

void cfeCommandTableInit(void) {
  s.commandCount = 0;
  memset(s.effects, 0, sizeof s.effects);
  for (CfeEffectRec &e : s.effects) e.owner = -1;
}

void cfeLightSetInit(void) {
  sLightSet &l = s.lightSet;
  memset(&l, 0, sizeof l);
  const ZglVector ahead = {0.0f, 0.0f, 0.0f, 0.0f}, down = {1.5707964f, 0.0f, 0.0f, 0.0f};
  // Seven directions are made from angles in radians: entries 3 to 5 use a quarter turn about x,
  // the others no turn.
  for (s32 i = 0; i < 7; ++i) zglDirectionFromAngles(&l.v[LIGHT_SET_DIRECTION + i], i >= 3 && i < 6 ? &down : &ahead);
  // Only the first colour is set; the rest stay black from the memset, so at first one directional
  // light adds to the ambient.
  l.v[LIGHT_SET_COLOUR + 0] = {0.9f, 0.9f, 0.9f, 0.0f};
  l.v[LIGHT_SET_AMBIENT1] = l.v[LIGHT_SET_AMBIENT2] = {0.2f, 0.2f, 0.2f, 0.0f};
  pxySetDefaultLight(&l);
}

// The rows are pointers into the light set, so a write through a row changes the set itself. Row 0
// is ambient and has a colour but a null direction; row r uses direction and colour r - 1, so row
// 3 reaches entry 2.
void cfeLightRowsInit(void) {
  cfeLightSetInit();
  memset(s.lights, 0, sizeof s.lights);
  s.lights[0].colour = &s.lightSet.v[LIGHT_SET_AMBIENT1];
  for (s32 r = 1; r < CFE_LIGHT_ROWS; ++r) {
    s.lights[r].direction = &s.lightSet.v[LIGHT_SET_DIRECTION + r - 1];
    s.lights[r].colour = &s.lightSet.v[LIGHT_SET_COLOUR + r - 1];
  }
}

void cfeEvalGlobalInit(void) {
  CfeFogRec &f = s.fog;
  memset(&f, 0, sizeof f);
  f.colour[0] = f.colour[1] = f.colour[2] = 255.0f;
  f.colour[3] = 1.0f;
  f.params[0] = 5.0f;
  f.params[1] = 20.0f;
  f.params[2] = 0.0f;
  f.params[3] = 1.0f;
}

void cfeEvalEntriesInit(void) {
  s.evalEntryCount = 0;
  memset(s.monitors, 0, sizeof s.monitors);
  for (CfeMonitorRec &m : s.monitors) {
    m.position = m.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    m.scale = {1.0f, 1.0f, 1.0f, 1.0f};
    // Each monitor gets its own copy of the corners, so one can be reshaped without changing the
    // others.
    memcpy(m.corners, cfeUnitQuad, sizeof m.corners);
  }
}

void cfeEvalSlotsInit(void) {
  memset(s.screens, 0, sizeof s.screens);
  for (CfeScreenSlot &slot : s.screens) {
    slot.parameter = 128;
    slot.value = 1.0f;
  }
}

// Every record is cleared, not record 0 alone: the others' tracks would
// point into the last cut-scene's key pool.
void cfeSndRecordsReset(void) {
  s.sndRecordCount = 0;
  memset(s.sounds, 0, sizeof s.sounds);
  s.sounds[0].volume = 127;
  s.sounds[0].fadeFrames = 0;
}

void cfeMessageCountReset(void) { s.messageCount = 0; }

}  // extern "C"

// In these add functions the quoted condition is only the report's text; the limit tested is the
// constant. Changing a constant means changing its text too.
CfeActorRec *cfe_actor_add() { return add(s.actors, s.entryCount, CFE_ACTOR_MAX, "numActor < 64", __LINE__); }
CfeMapRec *cfe_map_add() { return add(s.maps, s.groupCount, CFE_MAP_MAX, "cfeGroupCount < 4", __LINE__); }
CfeMonitorRec *cfe_monitor_add() {
  return add(s.monitors, s.evalEntryCount, CFE_MONITOR_MAX, "cfeEvalEntryCount < 16", __LINE__);
}
CfeEffectRec *cfe_effect_add() {
  return add(s.effects, s.commandCount, CFE_EFFECT_MAX, "cfeCommandCount < 64", __LINE__);
}
CfeSoundRec *cfe_sound_add() {
  return add(s.sounds, s.sndRecordCount, CFE_SOUND_MAX, "cfeSndRecordCount < 16", __LINE__);
}
CfeMessageRec *cfe_message_add() {
  return add(s.messages, s.messageCount, s.messageCapacity, "cfeMessageCount < allocated", __LINE__);
}

CfeMapRec *cfe_map_at(s32 index) { return at(s.maps, index, s.groupCount); }
CfeMonitorRec *cfe_monitor_at(s32 index) { return at(s.monitors, index, s.evalEntryCount); }
CfeEffectRec *cfe_effect_at(s32 index) { return at(s.effects, index, s.commandCount); }
// A second allocation may leave the count above the new block's records.
CfeMessageRec *cfe_message_at(s32 index) {
  // The smaller of the two is the bound: with a count of 20 and a capacity of 12, index 12 already
  // gives null.
  return at(s.messages, index, s.messageCount < s.messageCapacity ? s.messageCount : s.messageCapacity);
}
CfePartRec *cfe_map_part_at(CfeMapRec *map, s32 part) { return map ? at(map->parts, part, map->partCount) : nullptr; }
CfePartKey *cfe_actor_part_key_at(CfeActorRec *actor, s32 part) {
  return actor ? at(actor->partKeys, part, actor->partKeyCount) : nullptr;
}
// Sounds, light rows and screen slots are bounded by the table size, not by a count, so a sound
// record can be reached before it has been added.
CfeSoundRec *cfe_sound_at(s32 index) { return at(s.sounds, index, CFE_SOUND_MAX); }
CfeLightRow *cfe_light_row_at(s32 index) { return at(s.lights, index, CFE_LIGHT_ROWS); }
CfeScreenSlot *cfe_screen_slot_at(s32 index) { return at(s.screens, index, CFE_SCREEN_SLOTS); }
CfeCameraRec *cfe_camera() { return &s.camera; }
CfeFogRec *cfe_fog() { return &s.fog; }
sLightSet *cfe_light_set() { return &s.lightSet; }

s32 cfe_map_count() { return s.groupCount; }
s32 cfe_monitor_count() { return s.evalEntryCount; }
s32 cfe_effect_count() { return s.commandCount; }
s32 cfe_sound_count() { return s.sndRecordCount; }
s32 cfe_message_count() { return s.messageCount; }
s32 cfe_message_capacity() { return s.messageCapacity; }

// A count of 0 or less leaves the current block in place. Any other count drops it first, so after
// a failed allocation there are no captions at all.
CfeMessageRec *cfe_messages_alloc(s32 count) {
  if (count <= 0) return nullptr;
  cfe_messages_forget();
  // The division keeps the byte size within s32; a count too large for it gives 0 and takes the
  // same failure path as a full arena.
  const u32 block =
      count <= INT_MAX / (s32)sizeof(CfeMessageRec) ? GameResBufferAlloc(count * (s32)sizeof(CfeMessageRec)) : 0;
  if (!block) {
    pc_log("cfe: no room in the resource arena for %d captions", (int)count);
    return nullptr;
  }
  s.messages = (CfeMessageRec *)(uintptr_t)block;
  s.messageCapacity = count;
  memset(s.messages, 0, (size_t)count * sizeof(CfeMessageRec));
  return s.messages;
}

CfeMessageRec *cfe_messages_block() { return s.messages; }

// Drops the pointer without freeing the block. The count stays, but with a capacity of 0
// cfe_message_at gives null for every index.
void cfe_messages_forget() {
  s.messages = nullptr;
  s.messageCapacity = 0;
}

// Only the count falls: records handed out again still hold their old contents, unlike after
// cfeGroupTableInit.
void cfe_map_count_reset() { s.groupCount = 0; }
void cfe_monitor_count_reset() { s.evalEntryCount = 0; }
