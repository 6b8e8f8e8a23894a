// The effect schedulers over effect tables placed in effect memory: the
// creation ring, what a new scheduler holds, the delay, loops and their
// one rewind a frame, hits and the reaction effects, hit-gated lines per
// scheduler, the mirrored weapon effects, the battle actor table and its
// lights, followers whose parent goes away, the field way of freeing, and
// offsets that leave the effect's file.
#include "game1/effect/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/battle/presentation/arena_map.h"
#include "game1/effect/effect_fixture.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_line.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

using namespace zt_effect;
using zt::EffectLineDesc;

// Fixture that starts each test from cleared schedulers, actors, field units, game flags and call
// log. Most tests build a table, place it in effect memory through create, then step the
// schedulers and read the global state directly.
class Schedulers : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test runs without the console
    // memory that the tables are placed in.
    ASSERT_TRUE(zt::console_windows());
    reset_schedulers();
    memset(actor, 0, sizeof actor);
    memset(MapUnit, 0, sizeof MapUnit);
    GameLoopState.flags = 0;
    field_calls_clear_for_tests();
  }
  // A scheduler of the table at `table` of `d`, placed as a file.
  s32 create(const zt::EffectScriptData &d, u16 table, const EffectRequest &r = request_of(2001), s32 delay = 0,
             s32 index = -1) {
    // Offsets in a table count 16-bit words from the start of the placed file, so the scheduler
    // needs both the table's address and the file's base. An index of -1 leaves the choice of slot
    // to the ring.
    const PlacedScript p = place(d);
    return sefCreateScheduler2(p.table(table), &r, nullptr, p.script, delay, index);
  }
  // A table of lines without data; the scheduler made from it.
  s32 create_lines(const std::vector<EffectLineDesc> &lines, const EffectRequest &r = request_of(2001)) {
    zt::EffectScriptData d = script_data();
    const u16 t = d.add(zt::effect_table(lines));
    return create(d, t, r);
  }
};

TEST_F(Schedulers, TheRingGivesItsSlotsInOrderFromTheCursorAndNeverProbesTheSlotBeforeIt) {
  zt::EffectScriptData d = script_data();
  const u16 t = d.add(zt::effect_table({{10}}));
  const PlacedScript p = place(d);
  const EffectRequest r = request_of(2001);
  // Starting in the middle shows the wrap: the slots come out as 5 to 127, then 0 to 4, and the
  // 128th creation brings the cursor back to 5.
  _schridx = 5;
  for (s32 k = 0; k < SEF_SCHEDULERS; ++k)
    ASSERT_EQ(sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1), (5 + k) % SEF_SCHEDULERS) << k;
  EXPECT_EQ(sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1), -1) << "the 129th";
  EXPECT_EQ(_schridx, 5);
  // A search from cursor 5 runs through 6, 7 and on around to 3, then stops. Slot 4 is never
  // looked at, so creation can fail with one slot free.
  sefFreeScheduler(4);
  EXPECT_EQ(sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1), -1) << "only the slot before the cursor is free";
  // Now slot 5 is found taken and slot 6 free. The cursor moves to one past the slot given, which
  // is 7; the failed creations before left it alone.
  sefFreeScheduler(6);
  EXPECT_EQ(sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1), 6);
  EXPECT_EQ(_schridx, 7);
}

TEST_F(Schedulers, ANewSchedulerHoldsItsTableRequestPlacementAndDevices) {
  zt::EffectScriptData d = script_data();
  const u16 sound = d.add({0, 0, 0, 0, 1024, 0, 0, 0});
  const u16 special = d.add({1024, 0});
  const u16 tt = running(d);
  // The four words in the second list come before the lines and are word offsets of the device
  // tables: sound, camera, special and trail. 0x7FFF lies far past this small file, so the trail
  // must come out without a table.
  const u16 t = d.add(zt::effect_table({{3, tt}, {0x1000 | 7, 0}}, {sound, 0, special, 0x7FFF}));
  const PlacedScript p = place(d);
  EffectRequest r = request_of(2001);
  r.actor = &actor[1];
  r.target = &actor[2];
  r.extra = 77;
  // Creation copies these two globals into the scheduler, and the script frees at the end of this
  // file find their schedulers by them.
  _nowScript = 3;
  _nowEvent = 2;
  const ZglVector at = {1.0f, 2.0f, 3.0f, 1.0f};
  const s32 i = sefCreateScheduler2(p.table(t), &r, &at, p.script, 4, -1);
  ASSERT_EQ(i, 0);
  const EffectScheduler &s = _scheduler[i];
  EXPECT_EQ(s.table, p.table(t + 4)) << "the line table after the four device words";
  EXPECT_EQ(s.script, p.script);
  EXPECT_EQ(s.scriptSlot, 3);
  EXPECT_EQ(s.scriptTask, 2);
  EXPECT_EQ(s.loopFrame, -1);
  EXPECT_EQ(s.frame, 0);
  EXPECT_EQ(s.delay, 4);
  EXPECT_EQ(s.request.extra, 77);
  EXPECT_EQ(s.actor, &actor[1]);
  EXPECT_EQ(s.target, &actor[2]);
  EXPECT_EQ(s.casterObject, nullptr);
  EXPECT_EQ(s.owner, 0u);
  EXPECT_EQ(s.position.y, 2.0f);
  EXPECT_EQ(s.rotation.y, 0.0f);
  EXPECT_EQ(s.scale.x, 1.0f);
  EXPECT_EQ(s.scale.w, 1.0f);
  EXPECT_EQ(s.param, 3.0f);
  EXPECT_EQ(s.flags, 0u);
  EXPECT_EQ(s.visible, 1);
  EXPECT_EQ(s.reactions, 0);
  EXPECT_EQ(s.index, 0);
  EXPECT_EQ(s.category, SRS_CAT_BATTLE);
  EXPECT_EQ(s.mapper, SRS_SLOT_BATTLE);
  EXPECT_EQ(s.lines[0].data, p.table(tt));
  EXPECT_EQ(s.lines[0].key, 3);
  EXPECT_EQ(s.lines[0].scheduler, 0);
  EXPECT_EQ(s.lines[0].instances[31], 0xFF);
  // A line without data holds this marker and not null, because null means that the line has ended
  // or was never there.
  EXPECT_EQ(s.lines[1].data, SEF_LINE_NO_DATA);
  EXPECT_EQ(s.lines[1].key, 0x1000 | 7);
  for (int k = 2; k < SEF_LINES; ++k) EXPECT_EQ(s.lines[k].data, nullptr) << k;
  EXPECT_EQ((const void *)s.sound.table, p.table(sound));
  EXPECT_EQ(s.sound.stride, 4);
  EXPECT_EQ((const void *)s.special.table, p.table(special));
  EXPECT_EQ(s.special.script, p.script);
  EXPECT_EQ(s.special.stride, 2);
  EXPECT_EQ(s.trail.table, nullptr) << "a trail table past the file";
  EXPECT_EQ(s.trail.stride, 18);
  // Without a position: the origin.
  const s32 j = sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1);
  EXPECT_EQ(_scheduler[j].position.w, 1.0f);
  EXPECT_EQ(_scheduler[j].position.y, 0.0f);
}

TEST_F(Schedulers, AnIndexTakesThatSchedulerWhateverItHeld) {
  // Slot 0 is live when it is asked for by index below. The ring would pass over it, but an
  // explicit index replaces its request and lines.
  ASSERT_EQ(create_lines({{10}}, request_of(2001)), 0);
  zt::EffectScriptData d = script_data();
  const u16 t = d.add(zt::effect_table({{20}}));
  EXPECT_EQ(create(d, t, request_of(2002), 0, 0), 0);
  EXPECT_EQ(_scheduler[0].request.eftNo, 2002);
  EXPECT_EQ(_scheduler[0].lines[0].key, 20);
  // The index is one past the last slot, so it is refused.
  EXPECT_EQ(create(d, t, request_of(2002), 0, SEF_SCHEDULERS), -1);
}

TEST_F(Schedulers, ADelayOfThreeStepsFirstOnTheFourthFrameAndIsBusyBefore) {
  zt::EffectScriptData d = script_data();
  const u16 t = d.add(zt::effect_table({{10}}));
  // The delay counts 2, 1, 0 over the first three calls while the frame stays 0. Only the fourth
  // call, which finds the delay at 0, steps the lines.
  const s32 i = create(d, t, request_of(2001), 3);
  const EffectScheduler &s = _scheduler[i];
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_EQ(sefExecScheduler(), 1) << frame;
    EXPECT_EQ(s.frame, 0) << frame;
    EXPECT_EQ(s.delay, 3 - frame);
  }
  EXPECT_EQ(sefExecScheduler(), 1);
  EXPECT_EQ(s.frame, 1) << "stepped on the fourth frame";
  // The flag changes only what the call returns: the frame still goes on from 1 to 2.
  _scheduler[i].flags |= SEF_F_NOT_BUSY;
  EXPECT_EQ(sefExecScheduler(), 0) << "flag 0x40: running, not busy";
  EXPECT_EQ(s.frame, 2);
}

TEST_F(Schedulers, ALoopingSchedulerRestartsInTheFrameItsLastLineEnds) {
  const s32 i = create_lines({{2, 0, 0}, {5}});
  const EffectScheduler &s = _scheduler[i];
  EXPECT_EQ(s.loopFrame, 2) << "the start frame of the line linked to";
  for (int f = 0; f < 5; ++f) sefExecScheduler();
  EXPECT_EQ(s.frame, 5);
  EXPECT_EQ(s.lines[0].data, nullptr) << "ended at its start frame";
  EXPECT_EQ(s.lines[1].data, SEF_LINE_NO_DATA);
  sefExecScheduler();  // line 1 ends at frame 5: back to frame 2 at once
  ASSERT_NE(s.table, nullptr);
  EXPECT_EQ(s.frame, 3) << "frame 2 stepped again in the same frame";
  EXPECT_EQ(s.lines[0].data, nullptr);
  EXPECT_EQ(s.lines[1].data, SEF_LINE_NO_DATA) << "waiting for frame 5 again";
}

TEST_F(Schedulers, LinesThatEndAgainRightAfterTheirRewindWaitForTheNextFrame) {
  // The line ends on frame 0 and its loop goes back to frame 0, where it ends again at once.
  // Without the limit of one rewind a call, this would never return; with it, the frame stays 0
  // and the scheduler lives on.
  const s32 i = create_lines({{0, 0, 0}});
  for (int f = 0; f < 3; ++f) EXPECT_EQ(sefExecScheduler(), 1) << "a loop counts as busy";
  EXPECT_NE(_scheduler[i].table, nullptr);
  EXPECT_EQ(_scheduler[i].frame, 0);
  // The forced loop of the field natives does the same.
  const s32 j = create_lines({{0}});
  // No line has a link here, so the flag alone keeps the scheduler from being freed when its line
  // ends.
  _scheduler[j].flags |= SEF_F_LOOP;
  sefExecScheduler();
  EXPECT_NE(_scheduler[j].table, nullptr);
}

TEST_F(Schedulers, ASchedulerWhoseLinesEndWithoutLoopIsFreed) {
  const s32 i = create_lines({{0}, {1}});
  EXPECT_EQ(sefExecScheduler(), 1);
  EXPECT_FALSE(sefIsDeadSchduler(i));
  EXPECT_EQ(sefExecScheduler(), 0);
  EXPECT_TRUE(sefIsDeadSchduler(i));
  EXPECT_EQ(_scheduler[i].scriptSlot, -1);
  // Indexes outside the table count as dead, so the -1 of a failed creation can be asked about
  // without a check first.
  EXPECT_TRUE(sefIsDeadSchduler(-1));
  EXPECT_TRUE(sefIsDeadSchduler(SEF_SCHEDULERS));
}

TEST_F(Schedulers, AHiddenArenaGroupIsShownAgainWhenTheLinesEnd) {
  mapInit();
  // Every group is hidden first, so the test can tell that only group 0 is shown again when the
  // scheduler ends.
  mapDispOffAll();
  const s32 i = create_lines({{0}});
  _scheduler[i].flags |= SEF_F_ARENA_HIDDEN;
  sefExecScheduler();
  EXPECT_EQ(map_group_hidden_for_tests(0), 0);
  EXPECT_EQ(map_group_hidden_for_tests(1), 1) << "the floor stays as it was";
  // The hidden groups are global state, so they are put back for the tests that follow.
  mapInit();
}

TEST_F(Schedulers, TwoHitsStartTheReactionsOnce) {
  EffectRequest r = request_of(2001);
  r.reaction = 0x1001;
  r.target = &actor[1];
  r.targetKind = 4;
  const s32 i = create_lines({{100}}, r);
  _hitFlag = 1;
  sefExecScheduler();
  // Reaction 0x1001 gives 2616 for target kind 4. The next test has the same reaction word giving
  // 2615 for kind 0 and 2617 for kind 8.
  EXPECT_EQ(scripts_asked(), std::vector<s32>{2616});
  _hitFlag = 1;
  sefExecScheduler();
  EXPECT_EQ(scripts_asked(), std::vector<s32>{2616}) << "the second hit starts nothing";
  EXPECT_EQ(_scheduler[i].reactions, 2);
  // A hit signal of another scheduler in the same frame counts as a hit.
  const s32 j = create_lines({{100}}, r);
  // The hit flag is down, so only the signal can count. The first scheduler is still live but has
  // used up its reactions, so the one new script comes from the second.
  _hitFlag = 0;
  _hitSignal = 1;
  sefExecScheduler();
  EXPECT_EQ(_scheduler[j].reactions, 1);
  EXPECT_EQ(scripts_asked().size(), 2u);
}

TEST_F(Schedulers, TheReactionEffectsFollowTheReactionWordTheElementsAndTheTarget) {
  struct Case {
    u16 reaction;
    u8 element;
    s16 gameFlags, targetKind, targetId;
    bool target;
    std::vector<s32> effects;
  };
  // A low byte of 0 gives no effects whatever the high bits are. Element bits count up from 2651:
  // 0x05 has bits 0 and 2 and gives 2651 and 2653, while 0x80 has bit 7 and gives 2658 in place of
  // 2660. Effect 2659 needs game flag 1, a target id such as 35 or 153, and a low byte such as 1
  // or 3; id 37 or low byte 5 gives nothing.
  const Case cases[] = {
      {0x2200, 0, 0, 0, 5, true, {}},  // a miss starts nothing
      {0x2201, 0, 0, 6, 5, true, {2614}},
      {0x0201, 0, 0, 0, 5, true, {2612}},
      {0x1001, 0x05, 0, 0, 5, true, {2615, 2651, 2653}},
      {0x0101, 0, 0, 0, 5, true, {2660}},
      {0x0101, 0x80, 0, 0, 5, true, {2658}},
      {0x3301, 0, 0, 8, 5, true, {2614, 2617, 2660}},
      {0x0001, 0, 1, 0, 35, true, {2659}},
      {0x0003, 0, 1, 0, 153, true, {2659}},
      {0x0001, 0, 1, 0, 37, true, {}},
      {0x0001, 0, 0, 0, 35, true, {}},
      {0x0005, 0, 1, 0, 35, true, {}},
      {0x1001, 0, 0, 0, 5, false, {2617}},  // no target: the actor (kind 8)
  };
  for (const Case &c : cases) {
    // The log of asked scripts adds up across calls, so it is emptied to compare each case by
    // itself.
    field_calls_clear_for_tests();
    // The function takes no arguments and reads this global request, so every case writes it anew
    // through the reference.
    EffectRequest &r = _battleData.request;
    r = request_of(2001);
    r.reaction = c.reaction;
    r.element = c.element;
    r.gameFlags = c.gameFlags;
    r.actor = &actor[1];
    r.actorKind = 8;
    r.actorId = 5;
    r.target = c.target ? &actor[2] : nullptr;
    r.targetKind = c.targetKind;
    r.targetId = c.targetId;
    sefCreateReactionEffect();
    EXPECT_EQ(scripts_asked(), c.effects) << std::hex << c.reaction << " element " << (int)c.element;
  }
}

TEST_F(Schedulers, OneHitStartsOneHitGatedLineInEachOfTwoSchedulers) {
  zt::EffectScriptData d = script_data();
  const u16 tt = running(d);
  // Key 0x1000 makes a line wait for a hit, with no start frame of its own. Two such lines in each
  // scheduler show that a hit starts one line per scheduler and is not used up by the first
  // scheduler.
  const u16 t = d.add(zt::effect_table({{0x1000, tt}, {0x1000, tt}}));
  EffectRequest r = request_of(2001);
  r.reaction = 1;
  const s32 a = create(d, t, r), b = create(d, t, r);
  _hitFlag = 1;
  sefExecScheduler();
  for (s32 i : {a, b}) {
    EXPECT_EQ(_scheduler[i].lines[0].key, 0) << i << ": started at frame 0";
    EXPECT_EQ(_scheduler[i].lines[1].key, 0x1000) << i << ": waits for the next hit";
  }
  _hitFlag = 0;
  sefExecScheduler();
  EXPECT_EQ(_scheduler[a].lines[1].key, 0x1000);
  _hitFlag = 1;
  sefExecScheduler();
  EXPECT_EQ(_scheduler[a].lines[1].key, 2);
}

TEST_F(Schedulers, TheSecondHandWeaponEffectsMirrorTheirZAxis) {
  struct Case {
    s16 eftNo;
    s32 extra;
    s32 mirrored;
  };
  // The cases lie on both sides of the limits: extra 24, 25 and 31 mirror, 23 and 32 do not.
  // 0x70019 mirrors because its low half, 0x19, is 25. Effects 2801 and 2719 do not mirror even
  // with 25.
  const Case cases[] = {{2819, 25, 1}, {2819, 23, 0}, {2819, 31, 1}, {2819, 32, 0}, {2919, 24, 1},
                        {2822, 0x70019, 1}, {2801, 25, 0}, {2719, 25, 0}};
  for (const Case &c : cases) {
    reset_schedulers();
    EffectRequest r = request_of(c.eftNo);
    r.extra = c.extra;
    create_lines({{100}}, r);
    // The flag starts at the opposite of the expected value, so a step that failed to write it
    // would be noticed.
    _revDirZ = !c.mirrored;
    sefExecScheduler();
    EXPECT_EQ(_revDirZ, c.mirrored) << c.eftNo << " extra " << c.extra;
  }
}

TEST_F(Schedulers, TheBattleActorTableIsRebuiltForAnEffectButNotForTheSystemRange) {
  actor[1].position = {1.0f, 0.0f, 2.0f, 1.0f};
  actor[2].position = {3.0f, 4.0f, 6.0f, 1.0f};
  EffectRequest r = request_of(2001);
  r.actor = &actor[0];
  r.actorId = 2;
  r.target = &actor[1];
  r.targetId = 40;
  create_lines({{100}}, r);
  r.target = &actor[2];
  r.targetId = 41;
  create_lines({{100}}, r);
  r.target = &actor[3];
  const s32 f = create_lines({{100}}, r);
  // This scheduler and the one of effect 2002 after it must add nothing to the table for 2001, one
  // for being a follower, the other for its number. So actors 3 and 4 do not appear.
  _scheduler[f].flags |= SEF_F_FOLLOW;
  r.eftNo = 2002;
  r.target = &actor[4];
  create_lines({{100}}, r);

  // A made-up entry is put in the table, so leaving it alone and rebuilding it give different
  // results.
  _battleActor.count = 1;
  _battleActor.entry[0].actor = &actor[9];
  _battleActor.entry[0].hits = 3;
  sefCreateBattleActorTbl(2600);
  EXPECT_EQ(_battleActor.count, 1) << "2500-2786 leave the table";
  EXPECT_EQ(_battleActor.entry[0].hits, 3);

  sefCreateBattleActorTbl(2001);
  // Both schedulers share actor 0, which is entered once, with kind 1; their two targets follow
  // with kind 0.
  ASSERT_EQ(_battleActor.count, 3);
  const EffectBattleActor *e = _battleActor.entry;
  EXPECT_EQ(e[0].actor, &actor[0]);
  EXPECT_EQ(e[0].kind, 1);
  EXPECT_EQ(e[0].unitId, 2);
  EXPECT_EQ(e[1].actor, &actor[1]);
  EXPECT_EQ(e[1].kind, 0);
  EXPECT_EQ(e[1].unitId, 40);
  EXPECT_EQ(e[2].actor, &actor[2]);
  EXPECT_EQ(e[2].unitId, 41);
  ZglVector c;
  // The centre is the mean of the targets alone: x (1 + 3) / 2, y (0 + 4) / 2 and z (2 + 6) / 2.
  // Actor 0 is left out; counted in, it would pull y below 2.
  sefCaclAllTarget(&c);
  EXPECT_EQ(c.x, 2.0f);
  EXPECT_EQ(c.y, 2.0f);
  EXPECT_EQ(c.z, 4.0f);
  EXPECT_EQ(c.w, 1.0f);
  // With the count at 0 there is nothing to divide by, so the empty table has to be handled apart.
  memset(&_battleActor, 0, sizeof _battleActor);
  sefCaclAllTarget(&c);
  EXPECT_EQ(c.x, 0.0f);
  EXPECT_EQ(c.w, 1.0f) << "no target: the origin";
}

TEST_F(Schedulers, HitsAndSignalsAreCountedOnTheTargetForOneFrame) {
  EffectRequest r = request_of(2001);
  r.reaction = 1;
  r.actor = &actor[0];
  r.target = &actor[1];
  // The low bits are the start frame and the high bits the kind of signal: a hit on frame 1, a
  // sound on frame 2. The line at 100 keeps the scheduler alive throughout.
  create_lines({{0x2000 | 1}, {0x0800 | 2}, {100}}, r);
  // The table is gathered from the live schedulers, so it must be built after the scheduler is
  // made. Signals are counted in its entries, and an actor without an entry gets none.
  sefCreateBattleActorTbl(2001);
  sefExecEffect();
  EXPECT_FALSE(sefIsHitActor(&actor[1]));
  sefExecEffect();  // frame 1: the hit signal
  EXPECT_TRUE(sefIsHitActor(&actor[1]));
  EXPECT_FALSE(sefIsSeSignal(&actor[1]));
  EXPECT_FALSE(sefIsHitActor(&actor[0])) << "the acting actor";
  sefExecEffect();  // frame 2: the sound signal
  EXPECT_FALSE(sefIsHitActor(&actor[1])) << "counted for one frame";
  EXPECT_TRUE(sefIsSeSignal(&actor[1]));
  EXPECT_FALSE(sefIsHitActor(nullptr));
  EXPECT_FALSE(sefIsSeSignal(&actor[7])) << "not in the table";
}

TEST_F(Schedulers, ActorsKeepTheEffectLightOnlyWhileLit) {
  create_lines({{100}});
  _battleActor.count = 2;
  _battleActor.entry[0].actor = &actor[1];
  _battleActor.entry[0].lit = 4;  // lit in the last frame
  _battleActor.entry[1].actor = &actor[2];
  // Two flags are set so that the test shows the step taking away the light flag alone.
  actor[1].flags = actor[2].flags = ACT_F_OWN_LIGHTS | ACT_F_SHADOW;
  sefExecScheduler();
  EXPECT_EQ(_battleActor.entry[0].lit, 0);
  EXPECT_EQ(actor[1].flags, ACT_F_SHADOW) << "nothing lit it this frame";
  EXPECT_EQ(actor[2].flags, ACT_F_SHADOW);
}

TEST_F(Schedulers, FollowersEndWithTheirCasterObjectOrTheirActor) {
  struct Case {
    const char *what;
    void *caster;
    s16 caster_id;
    void *actor;
    u16 actor_id;
    u32 flags;
    bool live;
    bool followed;
  };
  int somewhere = 0;
  // Only a follower is checked. It ends if its caster is a field unit with id -1, or if it has no
  // caster and its actor's id is 0. A caster pointer that is not the start of a field unit does
  // not end it, but is passed on as null. Without the flag, the same dead ids change nothing and
  // the caster is passed on as it is.
  const Case cases[] = {
      {"removed caster", &MapUnit[3], -1, nullptr, 0, SEF_F_FOLLOW, false, false},
      {"live caster", &MapUnit[3], 2, nullptr, 0, SEF_F_FOLLOW, true, true},
      {"a pointer that is no field object", (u8 *)&MapUnit[3] + 16, -1, nullptr, 0, SEF_F_FOLLOW, true, false},
      {"elsewhere", &somewhere, -1, nullptr, 0, SEF_F_FOLLOW, true, false},
      {"disposed actor", nullptr, 0, &actor[2], 0, SEF_F_FOLLOW, false, false},
      {"live actor", nullptr, 0, &actor[2], 5, SEF_F_FOLLOW, true, false},
      {"no follower", &MapUnit[3], -1, &actor[2], 0, 0, true, true},
  };
  for (const Case &c : cases) {
    reset_schedulers();
    MapUnit[3].id = c.caster_id;
    actor[2].id = c.actor_id;
    EffectRequest r = request_of(1001);
    r.actor = c.actor;
    const s32 i = create_lines({{100}}, r);
    // The caster is set by hand after creation, since the request gives none here.
    _scheduler[i].casterObject = c.caster;
    _scheduler[i].flags |= c.flags;
    sefExecScheduler();
    EXPECT_EQ(!sefIsDeadSchduler(i), c.live) << c.what;
    if (c.live) {
      EXPECT_EQ(_battleData.casterObject, c.followed ? c.caster : nullptr) << c.what;
    }
  }
}

TEST_F(Schedulers, FollowersAndStatusEffectsAreFreedTheFieldWay) {
  struct Case {
    u32 flags;
    bool field_way;
  };
  // Either flag is enough for the field way, which clears the loop sound. The plain way leaves the
  // value standing in the dead slot.
  for (const Case &c : {Case{0, false}, Case{SEF_F_FOLLOW, true}, Case{SEF_F_BACKGROUND, true}}) {
    reset_schedulers();
    const s32 i = create_lines({{100}});
    _scheduler[i].flags = c.flags;
    _scheduler[i].sound.loopSound = 0x10005;
    sefFreeScheduler(i);
    EXPECT_TRUE(sefIsDeadSchduler(i));
    EXPECT_EQ(_scheduler[i].scriptSlot, -1);
    EXPECT_EQ(_scheduler[i].sound.loopSound, c.field_way ? 0 : 0x10005) << "its sound stopped: " << c.flags;
  }
  EXPECT_EQ(sefFreeSchedulerCf(nullptr), 0);
  EXPECT_EQ(sefFreeSchedulerCf(&_scheduler[50]), 0) << "dead";
}

TEST_F(Schedulers, OptionalLinesPlayOnlyWithTheOptionAndLinksMarkTheArenaLines) {
  for (s16 options : {0, 1}) {
    reset_schedulers();
    EffectRequest r = request_of(2001);
    r.options = options;
    // These links are special values and not line numbers. An optional line without the option is
    // off from creation, while show and hide become flags of their line.
    const s32 i = create_lines({{10, 0, SEF_LINK_OPTIONAL}, {11, 0, SEF_LINK_SHOW}, {12, 0, SEF_LINK_HIDE}}, r);
    const EffectScheduler &s = _scheduler[i];
    EXPECT_EQ(s.lines[0].data, options ? SEF_LINE_NO_DATA : nullptr) << options;
    EXPECT_EQ(s.lines[1].flags, SEF_LINE_SHOW);
    EXPECT_EQ(s.lines[2].flags, SEF_LINE_HIDE);
    EXPECT_EQ(s.loopFrame, -1) << "no line number among the links";
  }
}

TEST_F(Schedulers, OffsetsOutsideTheEffectsFileTurnLinesAndDevicesOff) {
  // The file is its block of effect memory: 2,048 bytes here.
  zt::EffectScriptData d = script_data();
  const u16 tt = running(d);
  while (d.words.size() < 1018) d.words.push_back(0);
  // A timetable whose first entry is the file's last 12 bytes: its end lies past.
  const u16 cut = d.add({0, 0, EMITTERS, 0xFFFF, 0, 0});
  ASSERT_EQ(d.words.size(), 1024u);
  zt::EffectScriptData head = script_data();
  // The first three offsets fail in different ways: far outside the file, inside it but cut off by
  // its end, and two words before its end. The fourth is good and shows that a bad line does not
  // stop the others. The device offsets fail likewise, 1023 being the file's last word.
  const u16 t = head.add(zt::effect_table({{0, 0x7000}, {0, cut}, {0, 1022}, {0, tt}}, {0x9000, 1023}));
  // The table is built apart and copied over padding at word 40. Its data offsets count from the
  // start of the file, so they stay right after the move; only the table's own offset grows by 40.
  for (size_t k = 0; k < head.words.size(); ++k) d.words[40 + k] = head.words[k];
  zt::StderrCapture err;
  const s32 i = create(d, (u16)(40 + t));
  const std::string log = err.take();
  ASSERT_GE(i, 0);
  const EffectScheduler &s = _scheduler[i];
  EXPECT_EQ(s.lines[0].data, nullptr);
  EXPECT_EQ(s.lines[1].data, nullptr);
  EXPECT_EQ(s.lines[2].data, nullptr);
  EXPECT_NE(s.lines[3].data, nullptr);
  EXPECT_EQ(zt::occurrences(log, "effect 2001: a line's data at word"), 3u) << log;
  EXPECT_EQ(s.sound.table, nullptr);
  EXPECT_EQ(s.camera.selected, nullptr);

  // A table whose end lies past the file gives as many lines as lie in it.
  zt::EffectScriptData tail = script_data();
  while (tail.words.size() < 1024 - 4 - 6) tail.words.push_back(0);
  const u16 edge = tail.add(zt::effect_table({{10}, {11}, {12}}));
  tail.words.resize(1024);
  const s32 j = create(tail, edge);
  ASSERT_GE(j, 0);
  EXPECT_EQ(_scheduler[j].lines[0].data, SEF_LINE_NO_DATA);
  EXPECT_EQ(_scheduler[j].lines[1].data, SEF_LINE_NO_DATA);
  EXPECT_EQ(_scheduler[j].lines[2].data, nullptr) << "its entry lies past the file";

  // A table outside the file, or none, starts nothing.
  const PlacedScript p = place(head);
  const EffectRequest r = request_of(2001);
  zt::StderrCapture err2;
  // The file has 1,024 words, so word 1500 is beyond it. Each of the three refusals returns -1 and
  // reports the same message.
  EXPECT_EQ(sefCreateScheduler(p.table(1500), &r, nullptr, p.script, -1), -1);
  EXPECT_EQ(sefCreateScheduler(p.table(t), &r, nullptr, &actor[0], -1), -1) << "script data outside effect memory";
  EXPECT_EQ(sefCreateScheduler(nullptr, &r, nullptr, p.script, -1), -1);
  EXPECT_EQ(zt::times_said(err2.take(), "effect 2001: its effect table lies outside its file: not started"), 3u);
}

TEST_F(Schedulers, TheMatrixScaleIsTheLengthOfTheFirstRow) {
  // The length is taken over the first three values: the root of 9 + 16 is 5. The 100 in the
  // fourth column would show at once if it were counted.
  ZglMatrix m = {};
  m.m[0][0] = 3.0f;
  m.m[0][1] = -4.0f;
  m.m[0][3] = 100.0f;
  EXPECT_EQ(sefGetMatrixScale(&m), 5.0f);
}

TEST_F(Schedulers, ScriptSlotsAndTasksFreeTheirOwnSchedulers) {
  _nowScript = 2;
  _nowEvent = 0;
  const s32 a = create_lines({{100}});
  _nowEvent = 1;
  const s32 b = create_lines({{100}});
  // The task is still 1, so this scheduler shares its task with the second and differs only in its
  // script slot.
  _nowScript = 3;
  const s32 c = create_lines({{100}});
  // Slot and task must both match, so only the second scheduler goes. The call with the slot alone
  // then frees the first, whatever its task, and leaves slot 3 running.
  sefDestroyScriptScheduler2(2, 1);
  EXPECT_FALSE(sefIsDeadSchduler(a));
  EXPECT_TRUE(sefIsDeadSchduler(b));
  sefDestroyScriptScheduler(2);
  EXPECT_TRUE(sefIsDeadSchduler(a));
  EXPECT_FALSE(sefIsDeadSchduler(c));
}

}  // namespace
