// Effect starts: battle requests, field starts with aliases and canonical
// keys, group starts, loads by key and the area spawns.
#include "game2/effect/sef_start.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game2/effect/effect_key.h"
#include "game2/effect/effect_rig.h"
#include "game2/effect/key_record.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_group.h"
#include "game2/effect/sef_random.h"
#include "game2/motion/zorv_actor.h"
#include "support/capture.h"

namespace {

// Sub-numbers in hex: 0x001 is 1, 0x023 is 35, 0x384 is 900 and 0x3B6 is 950; the 0x0C8 before
// them is 200.
constexpr s32 CE200_001 = 0x100C8001, CE200_035 = 0x100C8023, CE200_900 = 0x100C8384, CE200_950 = 0x100C83B6;
constexpr s32 PE300_017 = 0x12C011, PE300_018 = 0x12C012;
constexpr u16 HEAD = 20;  // word offset of the effect data head in the scripts below

// One line of an effect data head. script() writes it as five words, with the flags split into a
// low and a high half.
struct Line {
  s16 start;
  u32 flags;
};

// A script whose key record (mode, mode word, table) names effect data heads
// at word HEAD and on, each with its lines.
std::string script(u16 mode, u16 word, const std::vector<u16> &table, const std::vector<std::vector<Line>> &heads) {
  zt::EffectScriptData d;
  d.add(std::vector<u16>(8, 0));
  d.add({mode, word});
  d.add(table);
  // Padding brings the first shadow word to word 19, so its head starts at word 20. The record and
  // table must stay shorter than that, because resize would cut off the rest.
  d.words.resize(HEAD - 1, 0);
  for (const auto &lines : heads) {
    d.add({0, 0, 0, 0, 0, 0});  // the shadow word before, then five schedules
    for (const Line &l : lines) d.add({(u16)l.start, 0, (u16)(l.flags & 0xFFFF), (u16)(l.flags >> 16), 0xFFFF});
    // A line starting at 0xFFFF ends the list, so a head without lines still has this one.
    d.add({0xFFFF, 0, 0, 0, 0xFFFF});
  }
  return d.bytes();
}
// The head after the first one's `lines` lines.
u16 second_head(size_t lines) { return (u16)(HEAD + 6 + 5 * (lines + 1)); }

// The smallest script that counts: one line at 0 without flags. An empty line list gives a record
// that is not counted.
const std::vector<Line> ONE_LINE = {{0, 0}};

// Every record's lines keep running.
s32 lines_running(EffectScheduler *, s32) { return 1; }
f32 unit_scale(void) { return 1.0f; }

// Brings every global that a start reads or writes to a known state, and binds the scheduler's
// callbacks so that records stay alive when they are stepped. Some tests call SetUp again for each
// case, so it must work when repeated without a TearDown.
class Starts : public zt::EffectLoads {
 protected:
  void SetUp() override {
    zt::EffectLoads::SetUp();
    memset(pcSefScheduler, 0, sizeof pcSefScheduler);
    sefInitScheduler();
    sefEffectRecordHead = 0;
    // Battle starts copy this number into their record's groupKey. Together with the effect key it
    // decides which group a start joins, and raising it by one stands for the next frame.
    sefGroupKey = 40;
    memset(sefGroupTable, 0, sizeof sefGroupTable);
    memset(sefHandleSlots, 0, sizeof sefHandleSlots);
    sefResetEffectSlots();
    // The table is built once in a process; later calls leave it as it is.
    sefNoiseInit();
    scripts.clear();
    sef_scheduler_calls_bind({lines_running, nullptr, nullptr, unit_scale});
  }
  // The records point into script data, so they are cleared before the base class takes the loads
  // down.
  void TearDown() override {
    sef_scheduler_calls_bind({});
    memset(pcSefScheduler, 0, sizeof pcSefScheduler);
    memset(sefHandleSlots, 0, sizeof sefHandleSlots);
    sefResetEffectSlots();
    zt::EffectLoads::TearDown();
  }
  // A record is in use while its table pointer is set. The result follows the array's order, so in
  // a fresh array it is also the order of starting; the pointers go straight into the array and
  // show later changes.
  std::vector<const EffectScheduler *> used() const {
    std::vector<const EffectScheduler *> u;
    for (const EffectScheduler &r : pcSefScheduler)
      if (r.table) u.push_back(&r);
    return u;
  }
  zt::ResidentScripts scripts;
};

// The key asked for is turned into the one whose script is registered, and the record keeps the
// latter. 0x100C8023 is number 35, an alias for 935, which belongs to the group of 900; 0x12C012
// is number 18, which falls back to 17.
TEST_F(Starts, FieldStartsLookUpTheCanonicalKeysRecord) {
  const struct {
    const char *what;
    s32 key, looked_up;
  } cases[] = {
      {"an alias into the ce200_900 group", CE200_035, CE200_900},
      {"the ce200 group member", 0x100C8390, CE200_900},
      {"pe300 sub-numbers by sixteen", PE300_018, PE300_017},
      {"a key as it is", CE200_001, CE200_001},
  };
  for (const auto &c : cases) {
    // SetUp drops the scripts of the case before, so only the canonical key's script exists and a
    // lookup by the key as given would find nothing for the first three rows.
    SetUp();
    const u8 *base = scripts.add(srsGetEffectStem(c.looked_up), script('<', HEAD, {}, {ONE_LINE}));
    const f32 at[4] = {1, 2, 3, 1}, turn[4] = {0, 1.5f, 0, 0}, size[4] = {2, 2, 2, 1};
    auto *r = static_cast<EffectScheduler *>(sefCreateEffectCf2(c.key, at, turn, size, -1));
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->key, c.looked_up) << c.what;
    EXPECT_EQ(r->loadTag, base) << c.what;
    // The head is at word 20, or byte 40, and its five schedule words take 10 more bytes, so the
    // lines begin at byte 50.
    EXPECT_EQ(r->table, base + 2 * HEAD + 10) << c.what;
    EXPECT_EQ(r->position[2], 3.0f);
    EXPECT_EQ(r->rotation[1], 1.5f);
    EXPECT_EQ(r->scale[0], 2.0f);
    EXPECT_EQ(r->speed, 1.0f);
    EXPECT_EQ(r->flags, SEF_FLAG_COUNTED | SEF_FLAG_FIELD) << c.what;
    EXPECT_EQ(r->visible, 1);
    EXPECT_EQ(r->cullRadius, 8.0f);
    EXPECT_EQ(r->mapperIndex, 0) << "resident";
    EXPECT_EQ(used().size(), 1u);
  }
  // The last case left just ce200_001 registered, so this key has no script, and the start returns
  // null without taking a record.
  EXPECT_EQ(sefCreateEffectCf2(0x100C8005, nullptr, nullptr, nullptr, -1), nullptr) << "no key record";
  EXPECT_EQ(sefCreateEffectCf(0, nullptr, nullptr), nullptr);
}

// The two scripts differ in mode and in lines: '=' adds 0x800000 to the flags, and the presence of
// a line adds SEF_FLAG_COUNTED. Omitted placement becomes position 0, 0, 0, 1, no rotation and a
// scale of 1.
TEST_F(Starts, FieldFlagsFollowTheModeAndTheTableAndNullsTakeTheNeutralPlacement) {
  scripts.add("ce200_001", script('=', HEAD, {}, {ONE_LINE}));
  scripts.add("ce200_002", script('<', HEAD, {}, {{}}));
  auto *marked = static_cast<EffectScheduler *>(sefCreateEffectCf(CE200_001, nullptr, nullptr));
  ASSERT_TRUE(marked);
  EXPECT_EQ(marked->flags, 0x800000u | SEF_FLAG_COUNTED | SEF_FLAG_FIELD);
  EXPECT_EQ(marked->position[3], 1.0f);
  EXPECT_EQ(marked->position[0], 0.0f);
  EXPECT_EQ(marked->scale[1], 1.0f);
  EXPECT_EQ(marked->rotation[1], 0.0f);
  // An empty line list is no failure: the start still takes a record, just without
  // SEF_FLAG_COUNTED.
  auto *empty = static_cast<EffectScheduler *>(sefCreateEffectCf(0x100C8002, nullptr, nullptr));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->flags, SEF_FLAG_FIELD) << "a table without lines is not counted";
  sefDeleteEffectCf(empty);
  // Clearing the table pointer is what gives the record back, since that pointer marks it as used.
  // Deleting null is accepted.
  EXPECT_EQ(empty->table, nullptr);
  sefDeleteEffectCf(nullptr);
}

TEST_F(Starts, EachStartSaysWhichRecordItTook) {
  scripts.add("ce200_001", script('<', HEAD, {}, {ONE_LINE}));
  // The capture has to begin before the starts, because it is their output to stderr that is
  // checked.
  zt::StderrCapture err;
  auto *a = static_cast<EffectScheduler *>(sefCreateEffectCf(CE200_001, nullptr, nullptr));
  auto *b = static_cast<EffectScheduler *>(sefCreateEffectCf(CE200_001, nullptr, nullptr));
  ASSERT_TRUE(a && b);
  const std::string text = err.take();
  EXPECT_NE(text.find("effect: record 0 takes ce200_001"), std::string::npos) << text;
  EXPECT_NE(text.find("effect: record 1 takes ce200_001"), std::string::npos) << text;
}

TEST_F(Starts, AParticleKeyGoesToAResourceSlotAndTakesNoRecord) {
  // Mode 'I' names its head through the table, not through the mode word. Neither kind of start
  // takes a record for it: the field start answers null and the battle start 0.
  scripts.add("ce200_001", script('I', 0, {HEAD}, {}));
  EXPECT_EQ(sefCreateEffectCf(CE200_001, nullptr, nullptr), nullptr);
  EffectRequest q = {};
  q.key = CE200_001;
  // The 0 here is not the index of a record, which is why the test goes on to look at the records
  // themselves.
  EXPECT_EQ(sefCreateEffect(&q), 0) << "no table for a battle record";
  EXPECT_TRUE(used().empty());
}

TEST_F(Starts, BattleStartsFillTheRecordFromTheRequest) {
  scripts.add("pe300_017", script('<', HEAD, {}, {ONE_LINE}));
  scripts.add("pe300_033", script('=', HEAD, {}, {ONE_LINE}));
  ZorvActor unit{}, target{};
  // Only the addresses of these two are compared; nothing reads their values.
  s32 model, vector;
  // The request starts zeroed, and speed is left at 0 on purpose, to show that the record gets 1.0
  // for it.
  EffectRequest q = {};
  q.firstActor = &unit;
  q.secondActor = &target;
  q.attachment = &unit;
  q.model = &model;
  q.vector = &vector;
  q.word6 = 77;
  q.key = PE300_017;
  q.childSwitch = 2;
  q.childMask = 0x30;
  q.kept1 = 5;
  q.kept2 = 6;
  q.unitMode = 3;
  const f32 at[4] = {4, 5, 6, 1};
  // The position travels beside the request, not inside it, and the result is the index of the
  // record taken.
  const s32 i = sefStartEffectAtPosition(&q, at);
  ASSERT_GE(i, 0);
  const EffectScheduler &r = pcSefScheduler[i];
  EXPECT_EQ(r.owner, &unit);
  EXPECT_EQ(r.secondActor, &target);
  EXPECT_EQ(r.attachment, &unit);
  EXPECT_EQ(r.model, &model);
  EXPECT_EQ(r.vector, &vector);
  EXPECT_EQ(r.word6, 77);
  EXPECT_EQ(r.key, PE300_017);
  EXPECT_EQ(r.speed, 1.0f) << "0 means 1";
  EXPECT_EQ(r.childSwitch, 2);
  EXPECT_EQ(r.childMask, 0x30);
  EXPECT_EQ(r.kept1, 5);
  EXPECT_EQ(r.kept2, 6);
  EXPECT_EQ(r.unitMode, 3);
  EXPECT_EQ(r.position[1], 5.0f);
  // This is the value SetUp gave sefGroupKey. Below, SEF_FLAG_FIELD is missing from the flags,
  // unlike in a field start.
  EXPECT_EQ(r.groupKey, 40);
  EXPECT_EQ(r.flags, SEF_FLAG_COUNTED);
  EXPECT_EQ(memcmp(&sefRequestBuffer, &q, sizeof q), 0);

  q.key = 0x12C021;  // pe300_033
  q.speed = 0.5f;
  // This start takes no position and still gets w = 1. Its script has mode '=', so the flags gain
  // 0x800000 here too.
  const s32 j = sefCreateEffect(&q);
  ASSERT_GE(j, 0);
  EXPECT_EQ(pcSefScheduler[j].flags, 0x800000u | SEF_FLAG_COUNTED);
  EXPECT_EQ(pcSefScheduler[j].speed, 0.5f);
  EXPECT_EQ(pcSefScheduler[j].position[3], 1.0f);

  // Zero and negative keys are refused with -1, while a well-formed key without a script answers
  // 0; in both cases the answer comes before any use of a record.
  const struct {
    s32 key, result;
  } refused[] = {{0, -1}, {-5, -1}, {0x12C031, 0}};
  for (const auto &c : refused) {
    q.key = c.key;
    EXPECT_EQ(sefStartEffect(&q, nullptr), c.result) << std::hex << c.key;
  }
  EXPECT_EQ(sefStartEffect(nullptr, nullptr), -1);
  // No free record.
  q.key = PE300_017;
  // Each successful start uses up a record that nothing frees, so the loop ends when the array is
  // full and the answer turns negative.
  while (sefCreateEffect(&q) >= 0) {
  }
  EXPECT_EQ(sefCreateEffect(&q), -1);
}

// The first start of a key in a frame makes the leader and a member, and later ones add just a
// member. Three starts therefore leave four records, all in one group.
TEST_F(Starts, AGroupStartedByThreeUnitsInAFrameHasOneLeaderAndDelayedMembers) {
  const u16 member = second_head(2);
  // The table gives the leader's head first and the members' head second. The 0x8000 on the
  // leader's first line is the mark that makes the leader counted.
  scripts.add("pe300_017", script('>', 0x8004, {HEAD, member}, {{{0, 0x8000}, {3, 0}}, ONE_LINE}));
  ZorvActor units[3] = {};
  for (s32 u = 0; u < 3; ++u) units[u].position[0] = 3.0f * (f32)u, units[u].position[3] = 1.0f;
  std::vector<s32> results;
  for (ZorvActor &a : units) {
    EffectRequest q = {};
    q.firstActor = q.attachment = &a;
    q.key = PE300_017;
    // For a group the result is its entry in the group table and not a record index, so all three
    // starts answer 0.
    results.push_back(sefCreateEffect(&q));
  }
  EXPECT_EQ(results, (std::vector<s32>{0, 0, 0})) << "the group's entry";
  const auto u = used();
  ASSERT_EQ(u.size(), 4u);
  const EffectScheduler &leader = *u[0];
  EXPECT_TRUE(leader.flags & SEF_FLAG_LEADER);
  EXPECT_TRUE(leader.flags & SEF_FLAG_COUNTED) << "its lines have a marked one";
  EXPECT_EQ(leader.attachment, &units[0]);
  std::vector<s32> delays;
  for (s32 m = 1; m < 4; ++m) {
    EXPECT_FALSE(u[m]->flags & SEF_FLAG_LEADER);
    // Members run the second head's lines, which begin at byte 2 * 41 + 10 = 92 of the script.
    EXPECT_EQ(u[m]->table, (const u8 *)leader.loadTag + 2 * member + 10);
    delays.push_back(u[m]->delay);
  }
  // Every further member waits 4 longer than the one before, so the copies do not all begin
  // together.
  EXPECT_EQ(delays, (std::vector<s32>{0, 4, 8}));
  EXPECT_FALSE(u[1]->flags & SEF_FLAG_COUNTED);
  EXPECT_FALSE(u[2]->flags & SEF_FLAG_COUNTED);
  // Each new member takes the counted flag over from the earlier ones, so the group counts through
  // its leader and its last member alone.
  EXPECT_TRUE(u[3]->flags & SEF_FLAG_COUNTED) << "only the newest member keeps the effect unfinished";
  f32 c[4];
  sefGetGroupCenter(c, PE300_017, 40);
  // The three units stand at x = 0, 3 and 6, so the mean is 3; the leader adds nothing, though it
  // is attached to the first unit.
  EXPECT_FLOAT_EQ(c[0], 3.0f);

  // The next frame starts a new group with its own leader.
  ++sefGroupKey;
  EffectRequest q = {};
  q.firstActor = q.attachment = &units[0];
  q.key = PE300_017;
  // The same key with a new group number is a new group: it gets entry 1 and two more records, a
  // leader and a member, which makes six.
  EXPECT_EQ(sefCreateEffect(&q), 1);
  EXPECT_EQ(used().size(), 6u);
}

TEST_F(Starts, AGroupLeaderWithoutMarkedLinesIsNotCounted) {
  // Here both heads have one plain line, so the second head is at word 20 + 6 + 10 = 36. A plain
  // line is enough for an ordinary start to be counted, but a group's leader needs a marked one.
  scripts.add("pe300_017", script('>', 0x8001, {HEAD, second_head(1)}, {ONE_LINE, ONE_LINE}));
  EffectRequest q = {};
  q.key = PE300_017;
  sefCreateEffect(&q);
  ASSERT_EQ(used().size(), 2u);
  EXPECT_EQ(used()[0]->flags & (SEF_FLAG_LEADER | SEF_FLAG_COUNTED), SEF_FLAG_LEADER);
}

// A spawn request only fills a slot; the copies come from sefUpdateEffectSlots, perFrame of them
// on each call, until the duration is used up.
TEST_F(Starts, AnAreaSpawnOfACoarseBoxStartsOneCopyAFrameForItsDuration) {
  scripts.add("ce200_950", script('<', HEAD, {}, {ONE_LINE}));
  const f32 centre[4] = {10, 0, 10, 1}, extent[4] = {1, 1, 1, 1}, size[4] = {3, 1, 3, 1};
  sefSpawnEffect(CE200_950, centre, extent, size, 0.0f, 4);
  // A reference to the live slot, so the checks after the loop see what the updates did to it.
  const EffectSlot &s = sefEffectSlots[0];
  EXPECT_EQ(s.key, CE200_950);
  EXPECT_EQ(s.duration, 4);
  EXPECT_EQ(s.perFrame, 1);
  EXPECT_EQ(s.coarse, 1);
  EXPECT_EQ(s.extent[0], 2.0f);
  EXPECT_EQ(s.extent[3], 1.0f);
  for (s32 frame = 1; frame <= 4; ++frame) {
    sefUpdateEffectSlots();
    ASSERT_EQ(used().size(), (size_t)frame);
    const EffectScheduler &r = *used().back();
    EXPECT_EQ(r.scale[0], 2.0f);
    // Copies are scattered around the centre by at most half the box, and half of 3 is 1.5.
    EXPECT_LE(std::abs(r.position[0] - 10.0f), 1.5f);
    EXPECT_LE(std::abs(r.position[2] - 10.0f), 1.5f);
  }
  EXPECT_EQ(s.key, 0) << "freed after its duration";
  // With the slot free, one more update starts nothing. The four records are still there because
  // the bound callback keeps their lines running.
  sefUpdateEffectSlots();
  EXPECT_EQ(used().size(), 4u);
}

// h is the box's x side times its z side: 2 * 2 = 4 for box and 8 * 8 = 64 for big. A small count
// spreads the copies over frames, for example 4 / 2 + 2 = 4 a frame for 2 frames; a duration of 0
// means a single spawn.
TEST_F(Starts, SpawnCountsAndBoxesAsATable) {
  // One bad side is NaN and the others are far too large to count cells with, yet the row must
  // still give a small, fixed number of copies.
  const f32 box[4] = {2, 1, 2, 1}, big[4] = {8, 1, 8, 1}, bad[4] = {std::nanf(""), 1e30f, -1e30f, 1},
            huge[4] = {40, 1, 40, 1};
  const struct {
    s32 key;
    const f32 *size;
    s32 count;
    s32 perFrame, duration;
    f32 extent;
    // Set for big boxes, where the copies are larger and the count is divided by 16: 1,600 cells
    // would still give 100 copies, so the limit of 64 decides.
    u16 coarse;
  } cases[] = {
      {CE200_900, nullptr, 5, 3, 5, 1.2f, 0},  // the ce200_900 group is not halved
      {CE200_950, nullptr, 5, 1, 5, 1.2f, 0},  // 3 halved
      {CE200_900, box, 0, 4, 0, 1.2f, 0},      // h = 4
      {CE200_900, box, 2, 4, 2, 1.2f, 0},      // 4 / 2 + 2
      {CE200_900, box, 9, 6, 0, 1.2f, 0},      // h + 2, spawned once
      {CE200_900, big, 20, 1, 10, 4.0f, 1},    // h = 64: 64 / 20 = 3, >> 4 gives 0 -> 1; 20 frames halved
      {CE200_001, box, 7, 1, 1, 1.0f, 0},      // not spread
      {CE200_900, box, -3, 4, 0, 1.2f, 0},     // a negative count spawns once
      {CE200_900, bad, 5, 2, 0, 1.2f, 0},      // NaN and huge sides: no cells
      {CE200_900, huge, 100000, 64, 0, 4.0f, 1},  // 1,600 cells >> 4: no more copies than records
  };
  for (const auto &c : cases) {
    // Emptying the slots makes every request land in slot 0, the one read below.
    sefResetEffectSlots();
    sefSpawnEffect(c.key, nullptr, nullptr, c.size, 0.5f, c.count);
    const EffectSlot &s = sefEffectSlots[0];
    EXPECT_EQ(s.perFrame, c.perFrame) << std::hex << c.key << std::dec << " count " << c.count;
    EXPECT_EQ(s.duration, c.duration) << c.count;
    EXPECT_FLOAT_EQ(s.extent[0], c.extent) << c.count;
    EXPECT_EQ(s.coarse, c.coarse) << c.count;
  }
}

TEST_F(Starts, AKeyOutsideTheCe200AreaStartsOneCopyAtTheCentreOnTheNextStep) {
  scripts.add("ce200_001", script('<', HEAD, {}, {ONE_LINE}));
  const f32 centre[4] = {7, 8, 9, 1}, size[4] = {5, 5, 5, 1};
  // The box of 5 and the count of 30 have no effect for this key: one copy appears, exactly at the
  // centre, and the slot is free again.
  sefSpawnEffect(CE200_001, centre, nullptr, size, 1.0f, 30);
  EXPECT_TRUE(used().empty());
  // The request waits in its slot until the scheduler steps, so nothing is in use before this
  // call.
  sefExecScheduler(nullptr);
  ASSERT_EQ(used().size(), 1u);
  EXPECT_EQ(used()[0]->position[0], 7.0f);
  EXPECT_EQ(used()[0]->position[1], 8.0f);
  EXPECT_EQ(used()[0]->position[2], 9.0f);
  EXPECT_EQ(sefEffectSlots[0].key, 0);
  // A full table drops the request.
  for (EffectSlot &s : sefEffectSlots) s.key = CE200_001, s.duration = 50;
  // With every slot occupied the new request is dropped without replacing a waiting one.
  sefSpawnEffectById(CE200_950, centre, nullptr, size, 0.0f, 3);
  for (const EffectSlot &s : sefEffectSlots) EXPECT_EQ(s.key, CE200_001);
}

TEST_F(Starts, LoadsByKeyRegisterTheirHandles) {
  const s32 key = effect_key_of(2, 12, 3);
  put(std::string("esd/") + srsGetEffectStem(key) + ".esd", zt::game2_effect_single(key));
  // Key 0 answers 0 and a missing file -1, and neither leaves a handle behind, so the first slot
  // is still empty afterwards.
  EXPECT_EQ(sefStartEffectKeyDefault(nullptr, 0), 0);
  EXPECT_EQ(sefStartEffectKeyDefault(nullptr, effect_key_of(2, 13, 3)), -1) << "missing";
  EXPECT_EQ(sefHandleSlots[0].key, 0);
  // The handle is registered as soon as the load is requested; the script can be found once
  // complete_all has let the load finish.
  EXPECT_GT(sefStartEffectKeyDefault(nullptr, key), 0);
  EXPECT_EQ(sefHandleSlots[0].key, key);
  EXPECT_EQ(sefHandleSlots[1].key, 0);
  complete_all();
  EXPECT_TRUE(svGetScript(key));
  // The battle load reads the file and registers nothing.
  const s32 other = effect_key_of(2, 14, 1);
  put(std::string("esd/") + srsGetEffectStem(other) + ".esd", zt::game2_effect_single(other));
  sefLoadEffect(other);
  sefLoadEffect(0);
  complete_all();
  EXPECT_TRUE(svGetScript(other));
  EXPECT_EQ(sefHandleSlots[1].key, 0);
  // Loaded again from the handles.
  srsReleaseEffectRecords();
  EXPECT_FALSE(svGetScript(key));
  // The release dropped the script but not the handle, so the key in the slot is enough to request
  // the file again.
  sefDispatchHandleSlots();
  complete_all();
  EXPECT_TRUE(svGetScript(key));
}

// sefCanonicalEffectId applies the alias first and then the grouping: 0x100C8023 becomes
// 0x100C83A7, which lies in the group of 0x100C8384.
TEST_F(Starts, AliasesAndCanonicalKeys) {
  // The rows sit on the edges of the rules. 0x3AB is the last number shown to join 0x384, and
  // 0x3AC stands for itself. In file 340, number 999 goes down to 993, which is 62 * 16 + 1, while
  // 1000 is left alone, as is number 0 in file 300.
  const struct {
    s32 key, alias, canonical;
  } cases[] = {
      {0x100C8023, 0x100C83A7, 0x100C8384}, {0x100C8024, 0x100C83A8, 0x100C8384},
      {0x100C801D, 0x100C8399, 0x100C8384}, {0x100C801E, 0x100C839A, 0x100C8384},
      {0x100C8385, 0x100C8385, 0x100C8384}, {0x100C83AB, 0x100C83AB, 0x100C8384},
      {0x100C83AC, 0x100C83AC, 0x100C83AC}, {0x100C8384, 0x100C8384, 0x100C8384},
      {0x12C001, 0x12C001, 0x12C001},       {0x12C00F, 0x12C00F, 0x12C001},
      {0x1543E7, 0x1543E7, 0x1543E1},       {0x1543E8, 0x1543E8, 0x1543E8},
      {0x12C000, 0x12C000, 0x12C000},       {0x100C8022, 0x100C8022, 0x100C8022},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(sefResolveEffectAlias(c.key), c.alias) << std::hex << c.key;
    EXPECT_EQ(sefCanonicalEffectId(c.key), c.canonical) << std::hex << c.key;
  }
}

}  // namespace

namespace {

// sefPushEffect saves the records flagged SEF_FLAG_KEEP and sefPopEffect starts them again, so the
// push has to come before the records are killed.
TEST_F(Starts, AKeptFieldEffectStartsAgainInItsRecordAfterABattle) {
  scripts.add("ce200_001", script('<', HEAD, {}, {ONE_LINE}));
  scripts.add("ce200_002", script('<', HEAD, {}, {ONE_LINE}));
  // This effect fills record 0 and is not kept. The kept one is therefore in record 1, and a
  // restart in the first free record would be noticed.
  sefCreateEffectCf(0x100C8002, nullptr, nullptr);
  const f32 at[4] = {3, 4, 5, 1};
  auto *r = static_cast<EffectScheduler *>(sefCreateEffectCf(CE200_001, at, nullptr));
  ASSERT_TRUE(r);
  const s32 index = r->ownIndex;
  ASSERT_EQ(index, 1);
  s32 owner, attachment;
  // The pointers come back unchanged, so what they point at has to outlive the time between push
  // and pop.
  r->owner = &owner;
  r->attachment = &attachment;
  // A fresh start sets visible to 1, so 0 shows that the saved state is put back over the
  // restarted record.
  r->visible = 0;
  r->flags |= SEF_FLAG_KEEP;
  const u32 flags = r->flags;
  sefPushEffect();
  EXPECT_EQ(sefHandleSlots[0].key, CE200_001) << "its file is a handle";
  // With -1 the call empties every record, kept ones included, so whatever is found after the pop
  // was started again.
  sefKillEffect(-1);
  ASSERT_TRUE(used().empty());
  sefPopEffect();
  ASSERT_EQ(used().size(), 1u);
  const EffectScheduler &back = pcSefScheduler[index];
  EXPECT_EQ(back.key, CE200_001);
  EXPECT_EQ(back.position[1], 4.0f);
  EXPECT_EQ(back.owner, &owner);
  EXPECT_EQ(back.attachment, &attachment);
  EXPECT_EQ(back.flags, flags);
  EXPECT_EQ(back.visible, 0);
}

}  // namespace
