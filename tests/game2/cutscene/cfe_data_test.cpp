// The cut-scene tables: the defaults cfeInit gives every record, the light
// set and its row bindings, the studio camera taken, the frame range and its
// wrap, the checked accessors with loads refused past each capacity (the
// records already loaded left as they were), the caption block, the owner
// "cfe", and a cut-scene that runs without room for its key pool.
#include "game2/cutscene/cfe_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game2/engine/studio.h"
#include "game2/field/resource.h"
#include "game2/render/pxy.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// Checks the record tables a cut-scene is loaded into: cfeInit resets them, the add calls hand out
// the next record up to a capacity, and the indexed accessors answer a record or null. The tables
// are global, so the fixture rebuilds them before each test. Order matters there: the key pool
// comes from the resource arena, so GameResourceInit runs before cfeInit, and the frame range is
// set last because cfeInit leaves it alone. Tests then load records, step the range or shrink the
// arena and read the tables back.
constexpr u32 ARENA = 0x1000000;

struct CfeData : testing::Test {
  void SetUp() override {
    // The arena lies at the fixed address ARENA, so the memory there must exist before
    // GameResourceInit builds on it.
    ASSERT_TRUE(zt::console_windows());
    zt::StderrCapture quiet;
    // 0x200000 bytes hold the 294912-byte key pool and leave room for the small caption blocks,
    // but not for the 100000 captions that one test asks for.
    GameResourceInit(ARENA, 0x200000);
    cfeInit();
    // Set by hand because the range outlives cfeInit: without these calls a test would start with
    // the range of the one before it.
    cfeRangeSetMin(CFE_RANGE_MIN_START);
    cfeRangeSetMax(CFE_RANGE_MAX_START);
    cfeRangeSetValue(0);
  }
};

// Turned into vectors so that one comparison covers all components and a failure prints every one
// of them.
std::vector<f32> vec(const ZglVector &v) { return {v.x, v.y, v.z, v.w}; }
std::vector<f32> vec(const f32 *v, int n) { return std::vector<f32>(v, v + n); }

TEST_F(CfeData, InitGivesEveryRecordItsDefaults) {
  // Dirty every table, then start again.
  for (s32 i = 0; i < 3; ++i) {
    // The values written here all differ from the defaults, so a field that cfeInit passed over
    // would show up below.
    CfeActorRec *a = cfe_actor_add();
    a->parentActID = 9;
    a->speedA = 4.0f;
    a->headTarget = {5, 5, 5, 5};
    a->motion = 3;
    cfe_effect_add()->owner = 2;
    cfe_monitor_add()->scale = {3, 3, 3, 3};
    cfe_sound_add()->volume = 1;
  }
  cfe_map_add()->partCount = 2;
  cfe_fog()->enable = 1;
  cfe_screen_slot_at(2)->parameter = 5;
  // Not an address that can be read: cfeInit has to drop the pointer without following it.
  cfe_sound_at(5)->tracks[0] = (CfeKey *)16;
  strcpy(cfe_sound_at(5)->bgmName, "stale");
  cfe_light_row_at(1)->angles[0] = 2.0f;
  {
    zt::StderrCapture quiet;
    cfeInit();
  }

  EXPECT_EQ(cfeGetEntryCount(), 0);
  EXPECT_EQ(cfe_map_count(), 0);
  EXPECT_EQ(cfe_monitor_count(), 0);
  EXPECT_EQ(cfe_effect_count(), 0);
  EXPECT_EQ(cfe_sound_count(), 0);
  EXPECT_EQ(cfe_message_count(), 0);
  EXPECT_EQ(cfeNodePoolCountInUse(), 0);
  ASSERT_NE(cfeNodePool, nullptr);

  // Takes the whole table and not just the three records dirtied above, since each record handed
  // out must carry the defaults.
  for (s32 i = 0; i < CFE_ACTOR_MAX; ++i) {
    CfeActorRec *a = cfe_actor_add();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(vec(a->headTarget), (std::vector<f32>{0, 0, 1, 1})) << i;
    EXPECT_EQ(a->parentActID, -1) << i;
    EXPECT_EQ(a->speedA, 1.0f) << i;
    EXPECT_EQ(a->speedB, 1.0f) << i;
    EXPECT_EQ(a->solverPasses, 1) << i;
    EXPECT_EQ(a->motion, 0) << i;
    EXPECT_EQ(a->drawType, 0) << i;
    EXPECT_EQ(a->pAct, nullptr) << i;
    EXPECT_EQ(a->body[24], nullptr) << i;
  }
  for (s32 i = 0; i < CFE_EFFECT_MAX; ++i) {
    CfeEffectRec *e = cfe_effect_add();
    EXPECT_EQ(e->owner, -1) << i;
    EXPECT_EQ(e->command, 0) << i;
  }
  for (s32 i = 0; i < CFE_MONITOR_MAX; ++i) {
    CfeMonitorRec *m = cfe_monitor_add();
    EXPECT_EQ(vec(m->position), (std::vector<f32>{0, 0, 0, 1})) << i;
    EXPECT_EQ(vec(m->rotation), (std::vector<f32>{0, 0, 0, 1})) << i;
    EXPECT_EQ(vec(m->scale), (std::vector<f32>{1, 1, 1, 1})) << i;
    // The corners form a square of side 1 around the origin, in rows: y 0.5 first, then -0.5, each
    // from x -0.5 to 0.5.
    EXPECT_EQ(vec(m->corners[0]), (std::vector<f32>{-0.5f, 0.5f, 0, 1})) << i;
    EXPECT_EQ(vec(m->corners[1]), (std::vector<f32>{0.5f, 0.5f, 0, 1})) << i;
    EXPECT_EQ(vec(m->corners[2]), (std::vector<f32>{-0.5f, -0.5f, 0, 1})) << i;
    EXPECT_EQ(vec(m->corners[3]), (std::vector<f32>{0.5f, -0.5f, 0, 1})) << i;
  }
  CfeMapRec *map = cfe_map_add();
  EXPECT_EQ(map->partCount, 0);
  EXPECT_EQ(vec(map->colourScale, 3), (std::vector<f32>{0, 0, 0}));

  const CfeFogRec *fog = cfe_fog();
  EXPECT_EQ(fog->enable, 0);
  EXPECT_EQ(vec(fog->colour, 4), (std::vector<f32>{255, 255, 255, 1}));
  EXPECT_EQ(vec(fog->params, 4), (std::vector<f32>{5, 20, 0, 1}));
  for (s32 i = 0; i < CFE_SCREEN_SLOTS; ++i) {
    EXPECT_EQ(cfe_screen_slot_at(i)->kind, 0);
    EXPECT_EQ(cfe_screen_slot_at(i)->parameter, 128);
    EXPECT_EQ(cfe_screen_slot_at(i)->value, 1.0f);
  }
  // Sound records are read without an add, as they answer at any valid index even when the count
  // is 0.
  EXPECT_EQ(cfe_sound_at(0)->volume, 127);
  EXPECT_EQ(cfe_sound_at(0)->fadeFrames, 0);
  EXPECT_EQ(cfe_sound_at(5)->tracks[0], nullptr) << "no track left pointing into the last scene's pool";
  EXPECT_STREQ(cfe_sound_at(5)->bgmName, "");
  EXPECT_EQ(cfe_light_row_at(1)->angles[0], 0.0f);

  const CfeCameraRec *cam = cfe_camera();
  // The record points at the studio's own camera and holds no copy. The check stops the test on
  // failure, because the next lines read through the pointer.
  ASSERT_EQ(cam->camera, &asStudioSource[0].camera[0]);
  EXPECT_EQ(cam->camera->travelMode, 2);
  EXPECT_EQ(cam->camera->padPort, 1);
  EXPECT_EQ(pCurrentStudio, &asStudioSource[0]);
  EXPECT_EQ(cam->tracks[0], nullptr);
}

TEST_F(CfeData, TheLightSetAndItsRows) {
  const sLightSet *l = cfe_light_set();
  for (s32 i : {0, 1, 2, 6}) {
    EXPECT_NEAR(l->v[i].x, 0.0f, 1e-6f) << i;
    EXPECT_NEAR(l->v[i].y, 0.0f, 1e-6f) << i;
    EXPECT_NEAR(l->v[i].z, 1.0f, 1e-6f) << i;
  }
  for (s32 i : {3, 4, 5}) {
    // A quarter turn takes (0, 0, 1) onto the y axis and leaves z at 0. The sign is left open, so
    // only the length along y is checked.
    EXPECT_NEAR(std::fabs(l->v[i].y), 1.0f, 1e-6f) << "turned down a quarter: " << i;
    EXPECT_NEAR(l->v[i].z, 0.0f, 1e-6f) << i;
  }
  EXPECT_EQ(vec(l->v[LIGHT_SET_COLOUR]), (std::vector<f32>{0.9f, 0.9f, 0.9f, 0}));
  EXPECT_EQ(vec(l->v[LIGHT_SET_COLOUR + 1]), (std::vector<f32>{0, 0, 0, 0}));
  EXPECT_EQ(vec(l->v[LIGHT_SET_COLOUR + 2]), (std::vector<f32>{0, 0, 0, 0}));
  EXPECT_EQ(vec(l->v[LIGHT_SET_AMBIENT1]), (std::vector<f32>{0.2f, 0.2f, 0.2f, 0}));
  EXPECT_EQ(vec(l->v[LIGHT_SET_AMBIENT2]), (std::vector<f32>{0.2f, 0.2f, 0.2f, 0}));
  for (s32 i = 18; i < 24; ++i) EXPECT_EQ(vec(l->v[i]), (std::vector<f32>{0, 0, 0, 0})) << i;
  // Compares every byte, so the renderer's default light must match the whole set and not just the
  // vectors checked above.
  EXPECT_EQ(memcmp(&pxyGetState()->defaultLight, l, sizeof *l), 0) << "handed to the renderer";

  EXPECT_EQ(cfe_light_row_at(0)->direction, nullptr);
  EXPECT_EQ(cfe_light_row_at(0)->colour, &l->v[LIGHT_SET_AMBIENT1]);
  // Row 0 is the ambient one, with a colour and no direction. Each later row r binds light r - 1,
  // so row 1 points at the first direction and the first colour. These are pointers into the set,
  // so a write through a row changes the set itself.
  for (s32 r = 1; r < CFE_LIGHT_ROWS; ++r) {
    EXPECT_EQ(cfe_light_row_at(r)->direction, &l->v[LIGHT_SET_DIRECTION + r - 1]) << r;
    EXPECT_EQ(cfe_light_row_at(r)->colour, &l->v[LIGHT_SET_COLOUR + r - 1]) << r;
  }
  for (s32 r = 0; r < CFE_LIGHT_ROWS; ++r) EXPECT_EQ(cfe_light_row_at(r)->third, nullptr) << r;
}

TEST_F(CfeData, GetEntryAnswersOnlyLoadedActors) {
  EXPECT_EQ(cfeGetEntry(0), nullptr) << "no actor loaded";
  EXPECT_EQ(cfeGetEntry(-1), nullptr);
  CfeActorRec *a = cfe_actor_add();
  EXPECT_EQ(cfeGetEntry(0), a);
  // The limit is the number loaded and not the capacity: with one actor, index 1 already gives
  // null.
  EXPECT_EQ(cfeGetEntry(1), nullptr);
  EXPECT_EQ(cfeGetEntryCount(), 1);
}

TEST_F(CfeData, FrameRange) {
  // A value is held to the start first and to the end last, which decides the reversed range
  // 100..10: 50 is raised to 100 and then lowered to 10.
  const struct {
    s32 min, max, set, expected;
  } sets[] = {
      {10, 100, 50, 50}, {10, 100, 5, 10}, {10, 100, 500, 100}, {10, 100, INT_MIN, 10},
      {100, 10, 50, 10}, {100, 10, 5, 10}, {0, 0, 7, 0},
  };
  for (const auto &c : sets) {
    cfeRangeSetMin(c.min);
    cfeRangeSetMax(c.max);
    cfeRangeSetValue(c.set);
    EXPECT_EQ(cfeRangeGetValue(), c.expected) << c.min << ".." << c.max << " set " << c.set;
  }
  // A step past the end goes to the start and drops the excess: 95 + 20 gives 10, not 25. A step
  // below the start goes to the end. Adding INT_MIN to 10 stays within range of the type, comes
  // out negative and so gives 100.
  const struct {
    s32 from, delta, expected;
  } steps[] = {{100, 1, 10}, {10, -1, 100}, {50, 1, 51}, {50, -1, 49}, {99, 1, 100}, {95, 20, 10}, {10, INT_MIN, 100}};
  for (const auto &c : steps) {
    cfeRangeSetMin(10);
    cfeRangeSetMax(100);
    cfeRangeSetValue(c.from);
    cfeRangeStepWrap(c.delta);
    EXPECT_EQ(cfeRangeGetValue(), c.expected) << c.from << " step " << c.delta;
  }

  // Moving the ends pulls the current frame along.
  cfeRangeSetMin(0);
  cfeRangeSetMax(100);
  cfeRangeSetValue(5);
  cfeRangeSetMin(20);
  EXPECT_EQ(cfeRangeGetValue(), 20);
  cfeRangeSetValue(90);
  cfeRangeSetMax(60);
  EXPECT_EQ(cfeRangeGetValue(), 60);
  // The adjust calls add to an end and hold it against the other one. 20 + 100 stops at 60, and 60
  // - 50 gives 10. For the end, 60 - 100 stops at 10 and pulls the current frame down with it,
  // then 10 + 5 gives 15.
  cfeRangeAdjustMin(100);
  EXPECT_EQ(cfeRangeGetMin(), 60) << "not above the end";
  cfeRangeAdjustMin(-50);
  EXPECT_EQ(cfeRangeGetMin(), 10);
  EXPECT_EQ(cfeRangeGetValue(), 60);
  cfeRangeAdjustMax(-100);
  EXPECT_EQ(cfeRangeGetMax(), 10) << "not below the start";
  EXPECT_EQ(cfeRangeGetValue(), 10);
  cfeRangeAdjustMax(5);
  EXPECT_EQ(cfeRangeGetMax(), 15);
}

TEST_F(CfeData, ASecondCutSceneKeepsTheRange) {
  cfeRangeSetMin(40);
  cfeRangeSetMax(400);
  // 123 is neither end of the range, so a reset or a clamp during cfeInit would be noticed.
  cfeRangeSetValue(123);
  {
    zt::StderrCapture quiet;
    cfeInit();
  }
  EXPECT_EQ(cfeRangeGetMin(), 40);
  EXPECT_EQ(cfeRangeGetMax(), 400);
  EXPECT_EQ(cfeRangeGetValue(), 123);
}

// Each load table filled to its capacity with a mark in every record, then
// one more: refused with the report, the count and every mark as they were.
TEST_F(CfeData, LoadsPastACapacityAreRefused) {
  // One row per table. The condition is the text the report prints, so its wording is part of what
  // is checked, and the mark gives the address of a word in record i, or null when that record
  // does not answer.
  const struct {
    const char *condition;
    s32 capacity;
    std::function<void *()> add;
    std::function<s32()> count;
    std::function<s32 *(s32)> mark;  // a word of record i
  } tables[] = {
      {"numActor < 64", CFE_ACTOR_MAX, [] { return (void *)cfe_actor_add(); }, cfeGetEntryCount,
       [](s32 i) { return cfeGetEntry(i) ? &cfeGetEntry(i)->motion : nullptr; }},
      {"cfeGroupCount < 4", CFE_MAP_MAX, [] { return (void *)cfe_map_add(); }, cfe_map_count,
       [](s32 i) { return cfe_map_at(i) ? &cfe_map_at(i)->texMapDrop : nullptr; }},
      {"cfeEvalEntryCount < 16", CFE_MONITOR_MAX, [] { return (void *)cfe_monitor_add(); }, cfe_monitor_count,
       [](s32 i) { return cfe_monitor_at(i) ? &cfe_monitor_at(i)->rewind : nullptr; }},
      {"cfeCommandCount < 64", CFE_EFFECT_MAX, [] { return (void *)cfe_effect_add(); }, cfe_effect_count,
       [](s32 i) { return cfe_effect_at(i) ? &cfe_effect_at(i)->command : nullptr; }},
      {"cfeSndRecordCount < 16", CFE_SOUND_MAX, [] { return (void *)cfe_sound_add(); }, cfe_sound_count,
       [](s32 i) { return cfe_sound_at(i) ? &cfe_sound_at(i)->fadeFrames : nullptr; }},
  };
  // All tables are filled before any is pushed past its capacity, so a write beyond the end of one
  // table could also show as a broken mark in another. The mark 1000 + i differs per record, which
  // reveals a record that moved.
  for (const auto &t : tables) {
    SCOPED_TRACE(t.condition);
    for (s32 i = 0; i < t.capacity; ++i) {
      ASSERT_NE(t.add(), nullptr) << i;
      *t.mark(i) = 1000 + i;
    }
    EXPECT_EQ(t.count(), t.capacity);
  }
  for (const auto &t : tables) {
    SCOPED_TRACE(t.condition);
    zt::StdoutCapture out;
    // Asked twice, and two reports are expected: each refused call reports, and the first refusal
    // does not disturb the next one.
    EXPECT_EQ(t.add(), nullptr);
    EXPECT_EQ(t.add(), nullptr);
    const std::string said = out.take();
    EXPECT_EQ(zt::occurrences(said, std::string("> :: ") + t.condition + "\n"), 2u) << said;
    EXPECT_NE(said.find("ASSERTION <cfePlugIn, "), std::string::npos) << said;
    EXPECT_EQ(t.count(), t.capacity);
  }
  for (const auto &t : tables) {
    SCOPED_TRACE(t.condition);
    for (s32 i = 0; i < t.capacity; ++i) EXPECT_EQ(*t.mark(i), 1000 + i) << i;
  }
  // The index equal to the capacity is the first one outside, and it gives null even though the
  // table is full.
  EXPECT_EQ(cfe_map_at(CFE_MAP_MAX), nullptr);
  EXPECT_EQ(cfe_monitor_at(CFE_MONITOR_MAX), nullptr);
  EXPECT_EQ(cfe_effect_at(-1), nullptr);
  EXPECT_EQ(cfeGetEntry(CFE_ACTOR_MAX), nullptr);
  EXPECT_EQ(cfe_sound_at(CFE_SOUND_MAX), nullptr);
}

TEST_F(CfeData, RecordsAnsweredByIndex) {
  EXPECT_EQ(cfe_map_at(0), nullptr) << "none loaded";
  EXPECT_EQ(cfe_monitor_at(0), nullptr);
  EXPECT_EQ(cfe_effect_at(0), nullptr);
  EXPECT_EQ(cfe_message_at(0), nullptr);
  EXPECT_NE(cfe_sound_at(0), nullptr) << "record 0 plays without a load";
  EXPECT_NE(cfe_sound_at(15), nullptr);
  // These tables have a fixed size and no load count in the way, so each index from 0 to size - 1
  // answers, while size, -1 and INT_MAX do not.
  const struct {
    std::function<void *(s32)> at;
    s32 size;
  } fixed[] = {{[](s32 i) { return (void *)cfe_light_row_at(i); }, CFE_LIGHT_ROWS},
               {[](s32 i) { return (void *)cfe_screen_slot_at(i); }, CFE_SCREEN_SLOTS},
               {[](s32 i) { return (void *)cfe_sound_at(i); }, CFE_SOUND_MAX}};
  for (const auto &f : fixed) {
    for (s32 i = 0; i < f.size; ++i) EXPECT_NE(f.at(i), nullptr) << i;
    EXPECT_EQ(f.at(f.size), nullptr);
    EXPECT_EQ(f.at(-1), nullptr);
    EXPECT_EQ(f.at(INT_MAX), nullptr);
  }

  CfeMapRec *map = cfe_map_add();
  EXPECT_EQ(cfe_map_part_at(map, 0), nullptr) << "a map without parts";
  // The parts are never filled: only their addresses are compared, and the bounds come from
  // partCount. The same goes for the part keys below.
  CfePartRec parts[3];
  map->parts = parts;
  map->partCount = 3;
  EXPECT_EQ(cfe_map_part_at(map, 2), &parts[2]);
  EXPECT_EQ(cfe_map_part_at(map, 3), nullptr);
  EXPECT_EQ(cfe_map_part_at(map, -1), nullptr);
  EXPECT_EQ(cfe_map_part_at(nullptr, 0), nullptr);
  CfeActorRec *actor = cfe_actor_add();
  CfePartKey keys[2];
  actor->partKeys = keys;
  actor->partKeyCount = 2;
  EXPECT_EQ(cfe_actor_part_key_at(actor, 1), &keys[1]);
  EXPECT_EQ(cfe_actor_part_key_at(actor, 2), nullptr);
  EXPECT_EQ(cfe_actor_part_key_at(nullptr, 0), nullptr);
}

TEST_F(CfeData, CaptionsComeFromTheArenaBlock) {
  {
    zt::StdoutCapture out;
    // Without a block the capacity is 0, so the count of 0 is not below it and the add is refused
    // with a report.
    EXPECT_EQ(cfe_message_add(), nullptr) << "no block yet";
    EXPECT_NE(out.take().find(":: cfeMessageCount < allocated"), std::string::npos);
  }
  EXPECT_EQ(cfe_messages_alloc(0), nullptr);
  EXPECT_EQ(cfe_messages_alloc(-3), nullptr);
  CfeMessageRec *block = cfe_messages_alloc(3);
  ASSERT_NE(block, nullptr);
  EXPECT_GE((uintptr_t)block, ARENA);
  // The arena looks blocks up by a 32-bit address, which is why the pointer is narrowed. A
  // positive answer means that the arena knows the block.
  EXPECT_EQ(GameResBlockFindByBuffer((u32)(uintptr_t)block) > 0, true) << "an arena block";
  EXPECT_EQ(cfe_message_capacity(), 3);
  for (s32 i = 0; i < 3; ++i) {
    CfeMessageRec *m = cfe_message_add();
    // Records are handed out in block order, each with frame 0 and empty text. The frames set
    // here, 0, 10 and 20, let a later lookup show that it found the right one.
    ASSERT_EQ(m, &block[i]);
    EXPECT_EQ(m->startFrame, 0);
    EXPECT_EQ(m->text[0], 0);
    m->startFrame = 10 * i;
  }
  {
    zt::StdoutCapture out;
    EXPECT_EQ(cfe_message_add(), nullptr);
    EXPECT_NE(out.take().find(":: cfeMessageCount < allocated"), std::string::npos);
  }
  EXPECT_EQ(cfe_message_at(2)->startFrame, 20);
  EXPECT_EQ(cfe_message_at(3), nullptr);

  // A smaller second block: the count stays, only its records answer.
  CfeMessageRec *small = cfe_messages_alloc(1);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(cfe_message_at(0), small);
  EXPECT_EQ(cfe_message_at(1), nullptr);
  {
    zt::StdoutCapture out;
    // The count is still 3 and the capacity now 1, so the add is refused although the new block
    // has not been filled.
    EXPECT_EQ(cfe_message_add(), nullptr);
  }
  {
    zt::StderrCapture err;
    // The byte size for INT_MAX records does not fit 32 bits, so a size that wrapped round must
    // not reach the arena as a small request.
    EXPECT_EQ(cfe_messages_alloc(INT_MAX), nullptr);
    EXPECT_EQ(cfe_messages_alloc(100000), nullptr) << "more than the arena holds";
    EXPECT_NE(err.take().find("cfe: no room in the resource arena for 100000 captions"), std::string::npos);
  }
  // A failed request takes the old block away as well, so a caller cannot go on using the earlier
  // captions after it.
  EXPECT_EQ(cfe_message_at(0), nullptr) << "the old block is forgotten";
  cfe_messages_forget();
  EXPECT_EQ(cfe_messages_block(), nullptr);
}

TEST_F(CfeData, TheOwnerCfeRegisters) {
  // The native owners are counted globally. Resetting first makes the count of 1 belong to this
  // registration, and resetting at the end hides it from later tests.
  sbResetNativeCounts();
  EXPECT_EQ(cfeRegisterPlugIn(), 1);
  ASSERT_EQ(sb_native_owner_count(), 1);
  EXPECT_STREQ(sb_native_owner(0)->name, "cfe");
  EXPECT_STREQ(cfePlugInName, "cfe");
  sbResetNativeCounts();
}

TEST_F(CfeData, EditingAids) {
  EXPECT_EQ(cfeFloatAddDouble(1.5f, 2.25), 3.75f);
  // Neighbouring floats just above 1 lie about 1.2e-7 apart, so the added 1e-9 is lost in the
  // result.
  EXPECT_EQ(cfeFloatAddDouble(1.0f, 1e-9), 1.0f) << "the sum is a float";
  const struct {
    s32 v, lo, hi, in;
  } ranges[] = {{5, 0, 10, 1}, {0, 0, 10, 1}, {10, 0, 10, 1}, {-1, 0, 10, 0}, {11, 0, 10, 0}, {5, 10, 0, 0}};
  // Both ends belong to the range, and a reversed range holds nothing: 5 is not in 10..0.
  for (const auto &r : ranges) EXPECT_EQ(zglIsInRange(r.v, r.lo, r.hi), r.in) << r.v << " in " << r.lo << ".." << r.hi;
}

// Without room for the key pool: the report, no key kept, every track at
// its default, and the frame loop still reaches the end frame.
TEST_F(CfeData, NoRoomForTheKeyPoolPlaysStillFrames) {
  zt::StderrCapture err;
  // Replaces the fixture's arena with a smaller one: 0x40000 is 262144 bytes, below the 294912 the
  // pool needs. cfeInit has to run again after it to meet the shortage.
  GameResourceInit(ARENA, 0x40000);  // less than the pool's block
  cfeInit();
  EXPECT_NE(err.take().find("cfe: no room in the resource arena for the 294912-byte key pool"), std::string::npos);
  EXPECT_EQ(cfeNodePool, nullptr);
  CfeActorRec *a = cfe_actor_add();
  ASSERT_NE(a, nullptr);
  // Without a pool the setters return null and leave the track pointer null, so a caller needs no
  // check of its own before setting a key.
  EXPECT_EQ(cfeListSetValue(&a->body[0], 0, 5.0f), nullptr);
  EXPECT_EQ(cfeListSetAngleLinear(&a->body[3], 0, 1.0f), nullptr);
  EXPECT_EQ(cfeListSetKeyMode(&cfe_camera()->tracks[6], CFE_MODE_FLAT, 0, 0.8f), nullptr);
  EXPECT_EQ(a->body[0], nullptr);
  cfeRangeSetMin(0);
  cfeRangeSetMax(90);
  s32 frame = 0, frames = 0;
  // The next frame is read back from the range, which holds it to the end: after frame 90 it
  // becomes 91 and the loop stops, making 91 passes from 0 to 90. The limit of 1000 ends the loop
  // if the frame ever fails to advance.
  while (frame <= cfeRangeGetMax() && frames < 1000) {
    cfeRangeSetValue(frame);
    // A track without keys samples as 0 on every frame, which is what lets the loop run on.
    EXPECT_EQ(cfeTrackSample(a->body[0], cfeRangeGetValue()), 0.0f);
    EXPECT_EQ(cfeTrackSample(cfe_camera()->tracks[6], cfeRangeGetValue()), 0.0f);
    frame = cfeRangeGetValue() + 1;
    ++frames;
  }
  EXPECT_EQ(frames, 91) << "one still frame each, then the end";
  EXPECT_EQ(cfe_screen_slot_at(0)->value, 1.0f) << "the other tables are set up as ever";
}

}  // namespace
