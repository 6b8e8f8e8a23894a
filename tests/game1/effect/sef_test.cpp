// The effect system's frame: its start on the synthetic disc as the
// battle's first set-up and the field's start run it (the common packs
// read, mapped and uploaded), the modes and their render callbacks, death
// and steal requests, status and field effects, the battle cast, queries
// and ends, the hit of one step, the push and pop of field effects, the
// draw entries behind the field's gate, and a field effect started by a
// script's Effect object that comes back after a battle.
#include "game1/effect/sef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_proc.h"
#include "game1/effect/effect_fixture.h"
#include "game1/effect/effect_internal.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef_line.h"
#include "game1/engine/camera.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/script_rig.h"
#include "support/script_words.h"
#include "support/vif_chain.h"

namespace {

using namespace zt_effect;

// The disc image is built once for the suite and shared, while each test boots it anew and starts
// with an emptied frame packet. The effect system keeps its state in globals, so a test that needs
// it unstarted has to clear it itself.
class EffectStart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { image = new std::string(effect_disc_image()); }
  static void TearDownTestSuite() { delete image; }
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without the
    // console memory windows.
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    zt_cd::boot_cd(*image);
  }
  static std::string *image;
};
std::string *EffectStart::image;

TEST_F(EffectStart, ReadsTheCommonPacksAndUploadsTheirImagesAtTheirAreaWords) {
  // The capture opens before either start runs, so the reads of both land in one string and the
  // offsets found in it give their order. The common and field patterns stop at the opening
  // parenthesis and leave the size free; only seffect.esp has to be exactly 51200 bytes.
  zt::StderrCapture cap;
  entryFirstInit();  // the battle's one-time set-up at game start
  sefInitEffectCf();  // the field's start
  const std::string err = cap.take();
  const size_t common = err.find("[pc] effect: read data/tavrosi/esp/default.esp ("),
               names = err.find("[pc] effect: read data/tavrosi/seffect.esp (51200 bytes)"),
               field = err.find("[pc] effect: read data/tavrosi/esp/cf_def.esp (");
  ASSERT_NE(common, std::string::npos) << err;
  ASSERT_NE(names, std::string::npos) << err;
  ASSERT_NE(field, std::string::npos) << err;
  EXPECT_LT(common, names);
  EXPECT_LT(names, field);
  EXPECT_FALSE(sefCheckLoad());
  EXPECT_STREQ(srsGetEsdData(zt::EffectDisc::FIELD_EFFECT), "cf_lamp");

  // The uploads of the loaded mappers, asked for at once and made by the
  // effects' normal drawing pass (after its TEXFLUSH and environment).
  auto uploads_at_their_area_words = [](const char *how) {
    // The scan covers the packet from its start to the write position, so it counts every upload
    // made since the packet was last emptied.
    const ZglPacket *p = zglPacketGetCurrent();
    const std::vector<zt::ImageUpload> u = zt::vif_image_uploads(p->pk.start, p->pk.pos);
    // The common pack from E0000 (64 x 64 8-bit, its 256 colours, 32 x 32
    // 4-bit, its 16 colours), the field common pack from E8000.
    const zt::EffectDisc &d = zt::effect_disc();
    struct Want {
      u32 word, psm, w, h;
      const std::string *pixels;
    };
    // Words are GS memory addresses in 32-bit words, and each image follows the one before it. 64
    // x 64 at 8 bits is 4096 bytes or 0x400 words, so its palette is at E0400; 16 x 16 colours of
    // 4 bytes take 0x100 words, which gives E0500; 32 x 32 at 4 bits takes 0x80, which gives
    // E0580. The formats are the GS codes: 0x13 for 8-bit, 0x14 for 4-bit and 0x00 for 32-bit
    // colour.
    const Want want[] = {
        {0xE0000, 0x13, 64, 64, &d.common[1].payload},       {0xE0400, 0x00, 16, 16, &d.common[2].payload},
        {0xE0500, 0x14, 32, 32, &d.common[3].payload},       {0xE0580, 0x00, 8, 2, &d.common[4].payload},
        {0xE8000, 0x13, 32, 32, &d.field_common[1].payload}, {0xE8100, 0x00, 16, 16, &d.field_common[2].payload},
    };
    // This must be fatal: the loop runs over the uploads found and indexes the table with the same
    // number, so a surplus upload would read past its end. It leaves the lambda only, and the
    // second check still runs.
    ASSERT_EQ(u.size(), sizeof want / sizeof want[0]) << how;
    for (size_t i = 0; i < u.size(); ++i) {
      // The transfer's base pointer counts blocks of 64 words: E0000 is stored as 0x3800.
      EXPECT_EQ(u[i].dbp() * 64, want[i].word) << how << i;
      EXPECT_EQ(u[i].dpsm(), want[i].psm) << how << i;
      EXPECT_EQ(u[i].rrw(), want[i].w) << how << i;
      EXPECT_EQ(u[i].rrh(), want[i].h) << how << i;
      // The length is in quadwords of 16 bytes, 256 of them for the 64 x 64 image. It is fatal on
      // a mismatch because the memcmp below reads the full payload size from the upload's address.
      ASSERT_EQ(u[i].qwc * 16, want[i].pixels->size()) << how << i;
      EXPECT_EQ(memcmp((const void *)(uintptr_t)u[i].addr, want[i].pixels->data(), want[i].pixels->size()), 0)
          << how << i;
    }
  };
  svLoadMapperList();
  uploads_at_their_area_words("asked: ");
  // Without emptying the packet the second scan would still find the six uploads asked for above,
  // and the count would not match.
  zglPacketInit();
  sefDrawEffect();
  uploads_at_their_area_words("drawn: ");
}

TEST_F(EffectStart, TheFieldStartBeforeTheEffectSystemLoadsNothing) {
  // Earlier tests in the same process may have started the system, and its globals outlive them,
  // so they are cleared before the field's start is tried on its own.
  reset_effects();
  smInitilize(_eftBuffer, 0);  // as before the first set-up
  zt::StderrCapture cap;
  sefInitEffectCf();
  EXPECT_EQ(cap.take().find("cf_def.esp"), std::string::npos);
  EXPECT_EQ(_srsMemRes.memory[15], nullptr);
}

// Two separate things keep sefCheckLoad true: a number in the load queue and a non-zero count of
// outstanding reads. The queue is emptied before _nRead is set, so each is seen to be enough
// alone; srsInitCdRead then brings the count back to none.
TEST_F(EffectStart, LoadsAreAwaitedWhileQueuedOrOutstanding) {
  sefInitEffect();
  EXPECT_FALSE(sefCheckLoad());
  sefSetLoadQue(2001);
  EXPECT_EQ(*sefGetLoadQue(), 2001);
  EXPECT_TRUE(sefCheckLoad());
  sefSetLoadQue(0);
  _nRead = 1;
  EXPECT_TRUE(sefCheckLoad());
  srsInitCdRead();
  EXPECT_FALSE(sefCheckLoad());
}

// The newline is added after the cut, so the 400 characters come out as 259 and a line end, 260 in
// all. The caller's format carries no newline of its own.
TEST_F(EffectStart, TracePrintWritesOneLineOfAtMost259Characters) {
  zt::StdoutCapture out;
  tracePrint("-- err category(%d) eft(%d)", 14, 2001);
  tracePrint("%s", std::string(400, 'x').c_str());
  EXPECT_EQ(out.take(), "-- err category(14) eft(2001)\n" + std::string(259, 'x') + "\n");
}

// ---- The frame and its calls ----

class EffectApi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    reset_schedulers();
    memset(actor, 0, sizeof actor);
    GameLoopState.flags = 0;
    field_calls_clear_for_tests();
  }
  // A scheduler running effect `eftNo` with a line that waits at frame 100.
  s32 running_effect(s16 eftNo, u32 flags = 0, s16 actorId = 0) {
    // The table's single line has key 100, so a test that steps only a few frames keeps a live
    // scheduler whose line has not started. Extra flags are added after the creation and only to a
    // valid index; a negative result is handed back as it is, and callers use the result to index
    // _scheduler directly.
    zt::EffectScriptData d = script_data();
    const u16 t = d.add(zt::effect_table({{100}}));
    const PlacedScript p = place(d);
    EffectRequest r = request_of(eftNo);
    r.actorId = actorId;
    const s32 i = sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1);
    if (i >= 0) _scheduler[i].flags |= flags;
    return i;
  }
};

TEST_F(EffectApi, DeathRequestsBecomeTheBossOrTheKindsDeathEffect) {
  struct Case {
    s16 actorId, actorKind;
    u16 unitFlags;
    s32 eftNo;
    bool on_itself;  // the unit becomes its own target
  };
  // Certain unit ids decide the effect by themselves and leave the target alone: 153 gets 2689
  // even with kind 3 and flag 0x2000 set. For the other units the kind and the unit flags decide,
  // and the unit becomes its own target. Kind 4 gives 2610 with 0x1000 but 2607 with 0x3000, so
  // the 0x2000 bit changes the choice.
  const Case cases[] = {
      {184, 0, 0, 2689, false},      // boss 153's death effect
      {153, 3, 0x2000, 2689, false}, {151, 0, 0, 2683, false}, {183, 0, 0, 2779, false},
      {186, 0, 0, 2740, false},      {3, 4, 0x1000, 2610, true}, {3, 4, 0x3000, 2607, true},
      {5, 6, 0, 2605, true},         {5, 8, 0x1000, 2611, true}, {5, 12, 0x1000, 2609, true},
  };
  for (const Case &c : cases) {
    field_calls_clear_for_tests();
    EffectRequest r = request_of(SEF_REQ_DEATH);
    // Actor, target and target id all differ, so a replaced target shows. For unit 3 the target id
    // goes from 77 to 3 and the pointer from actor[2] to actor[1]; for 184 both stay.
    r.actor = &actor[1];
    r.target = &actor[2];
    r.actorId = c.actorId;
    r.actorKind = c.actorKind;
    r.targetId = 77;
    r.unitFlags = (s16)c.unitFlags;
    // The negative result is expected here, so the choice is read from two other places: the
    // script number that was asked for and the request kept in _battleData.
    EXPECT_LT(sefCreateEffect(&r), 0) << "no script starts without the interpreter";
    EXPECT_EQ(scripts_asked(), std::vector<s32>{c.eftNo}) << c.actorId << " kind " << c.actorKind;
    const EffectRequest &now = _battleData.request;
    EXPECT_EQ(now.eftNo, c.eftNo);
    EXPECT_EQ(now.target, c.on_itself ? (void *)&actor[1] : (void *)&actor[2]) << c.actorId;
    EXPECT_EQ(now.targetId, c.on_itself ? c.actorId : 77);
    EXPECT_EQ(r.eftNo, SEF_REQ_DEATH) << "the caller's request is copied";
  }
  EXPECT_EQ(_battleData.position.w, 1.0f);
}

TEST_F(EffectApi, NumbersOfZeroOrLessStartNothingAndTheStealForcesAHit) {
  // The integer form hands a number of zero or less straight back, so 0 and -5 are results without
  // an index behind them; the pointer forms answer null. No script is asked for in either case.
  EffectRequest none = request_of(0), below = request_of(-5);
  EXPECT_EQ(sefCreateEffect(&none), 0);
  EXPECT_EQ(sefCreateEffect(&below), -5);
  EXPECT_EQ(sefCreateEffect2(&none), nullptr);
  EXPECT_EQ(sefCreateEffectCf(0, nullptr, nullptr), nullptr);
  EXPECT_TRUE(scripts_asked().empty());
  // Unlike a death request, whose new number goes into the copy alone, the steal changes the
  // caller's own request: 0x3300 becomes 1 there and in the battle data.
  EffectRequest steal = request_of(55);
  steal.reaction = 0x3300;
  sefCreateEffect(&steal);
  EXPECT_EQ(steal.reaction, 1) << "in the caller's request";
  EXPECT_EQ(_battleData.request.reaction, 1);
}

TEST_F(EffectApi, FieldEffectsStartFromTheirScriptDataFollowingCulledAndLooping) {
  load_field_lamp(1001, "cf_lamp");
  const ZglVector at = {1.0f, 2.0f, 3.0f, 1.0f}, turn = {0.0f, 1.5f, 0.0f, 0.0f};
  EffectScheduler *s = (EffectScheduler *)sefCreateEffectCf(1001, &at, &turn);
  ASSERT_NE(s, nullptr);
  // 0x412 is 0x400, 0x10 and 0x02 together. The 0x10 bit is the culling: the pop test below takes
  // it away and is left with 0x402.
  EXPECT_EQ(s->flags, 0x412u);
  EXPECT_EQ(s->position.z, 3.0f);
  EXPECT_EQ(s->rotation.y, 1.5f);
  EXPECT_EQ(s->request.eftNo, 1001);
  EXPECT_EQ(s->mapper, 16);
  EXPECT_NE(s->lines[0].data, nullptr);
  for (int f = 0; f < 30; ++f) sefExecEffect();
  EXPECT_EQ(s->frame, 30) << "its line runs until the effect is freed";
  // Without a position or rotation the effect gets defaults, among them w at 1 and no turn.
  EffectScheduler *o = (EffectScheduler *)sefCreateEffectCf(1001, nullptr, nullptr);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->position.w, 1.0f);
  EXPECT_EQ(o->rotation.y, 0.0f);
  EXPECT_EQ(sefCreateEffectCf(1002, nullptr, nullptr), nullptr) << "no file for it";
  // The third form of the mark: the sub-index picks the table.
  std::map<int, std::string> names = {{601, "cf_set"}};
  // Only 601 has a name, so 602 and 603 have to be found through it as sub-indexes 1 and 2. The
  // two tables use keys 5 and 6 merely to be told apart: 602 takes the second table and shows key
  // 6, while 603 would need a third table and starts nothing.
  set_names(names);
  zt::EffectScriptData d = zt::effect_field_header(3);
  const u16 tt = d.add(zt::effect_timetable({{0, 0, 1}}));
  const u16 a = d.add(zt::effect_table({{5, tt}})), b = d.add(zt::effect_table({{6, tt}}));
  zt::effect_field_mark(d, '=', {a, b});
  const std::string pack = zt::effect_file({zt::effect_script("cf_set", 1, d.bytes())});
  ASSERT_GE(map_file(15, pack), 0);
  EffectScheduler *second = (EffectScheduler *)sefCreateEffectCf(602, nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->lines[0].key, 6) << "entry 1 of the table for sub-index 1";
  EXPECT_EQ(sefCreateEffectCf(603, nullptr, nullptr), nullptr) << "a sub-index past the count";
}

TEST_F(EffectApi, StatusEffectsRunInTheBackgroundAndTheLoopingOnesFollowTheirUnit) {
  std::map<int, std::string> names = {{2630, "st_sleep"}, {2640, "st_guard"}};
  set_names(names);
  ASSERT_GE(map_file(0, zt::effect_file({zt::effect_script("st_sleep", 1, zt::effect_field_lamp()),
                                         zt::effect_script("st_guard", 2, zt::effect_field_lamp())})),
            0);
  // 2631 has no name of its own in the map above, so the effect can start only through the script
  // named for 2630.
  EffectRequest r = request_of(2631);  // the second of 2630-2636: the shared script
  r.actor = &actor[1];
  r.target = &actor[2];
  EffectScheduler *s = sefCreateEffect2(&r);
  ASSERT_NE(s, nullptr);
  // The two status effects differ in bit 0x02 alone, 0x242 against 0x240, and with it in whom they
  // belong to: the looping one is moved to the request's target, the other stays with its actor.
  EXPECT_EQ(s->flags, 0x242u);
  EXPECT_EQ(s->actor, &actor[2]) << "it follows the unit it is on";
  r.eftNo = 2640;
  EffectScheduler *g = sefCreateEffect2(&r);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->flags, 0x240u);
  EXPECT_EQ(g->actor, &actor[1]);
  // Both effects are still running at this point; their 0x40 flag keeps them out of the answer.
  EXPECT_TRUE(sefIsFinishEffect(0)) << "background effects are not busy";
  sefDeleteEffect2(s);
  EXPECT_TRUE(sefIsDeadSchduler(s->index));
  EffectRequest wait = request_of(SEF_REQ_WAIT);
  wait.actorId = 20;
  EXPECT_EQ(sefCreateEffect2(&wait), nullptr) << "unit 20 has no wait effect";
}

TEST_F(EffectApi, WaitAndWeaponVariantsByUnit) {
  struct Wait {
    s16 unit;
    s32 eftNo;
  };
  // The request is rewritten in place, and a unit without a wait effect leaves 0 in it, a number
  // that starts nothing.
  for (const Wait &c : {Wait{1, 2510}, Wait{2, 2506}, Wait{7, 2522}, Wait{8, 0}, Wait{16, 0}, Wait{151, 2681},
                        Wait{184, 2687}, Wait{186, 2738}, Wait{17, 0}, Wait{0, 0}}) {
    EffectRequest r = request_of(SEF_REQ_WAIT);
    r.actorId = c.unit;
    sefCnvWaitEffectNo(&r);
    EXPECT_EQ(r.eftNo, c.eftNo) << c.unit;
  }
  struct Variant {
    s32 eftNo, unit, becomes;
  };
  // A number moves to the unit's own variant and stays put if it is that already. Unit 2 turns
  // 2024 into 2027 and 2026 into 2029, three higher, and unit 1 turns 2027 back into 2024. In the
  // other group the step is two: unit 1 turns 2038 into 2040, unit 3 turns 2041 into 2039. 2030 is
  // not touched.
  for (const Variant &c : {Variant{2024, 2, 2027}, Variant{2026, 2, 2029}, Variant{2024, 1, 2024},
                           Variant{2027, 1, 2024}, Variant{2027, 2, 2027}, Variant{2038, 1, 2040},
                           Variant{2039, 3, 2039}, Variant{2041, 3, 2039}, Variant{2040, 1, 2040},
                           Variant{2030, 2, 2030}})
    EXPECT_EQ(sefCnvEtEffectNo(c.eftNo, c.unit), c.becomes) << c.eftNo << " for " << c.unit;
}

TEST_F(EffectApi, FinishedMeansNoBusyEffectOfThatNumberRuns) {
  EXPECT_TRUE(sefIsFinishEffect(0));
  const s32 i = running_effect(2001);
  EXPECT_FALSE(sefIsFinishEffect(0)) << "any effect";
  EXPECT_FALSE(sefIsFinishEffect(2001));
  EXPECT_TRUE(sefIsFinishEffect(2002));
  _scheduler[i].flags |= SEF_F_NOT_BUSY;
  EXPECT_TRUE(sefIsFinishEffect(0)) << "flag 0x40 is ignored";
  // The weapon variant a unit runs answers for the number asked.
  running_effect(2027, 0, 2);
  EXPECT_FALSE(sefIsFinishEffect2(2024));
  EXPECT_FALSE(sefIsFinishEffect2(2027));
  EXPECT_TRUE(sefIsFinishEffect2(2025));
  // Zero means any effect to sefIsFinishEffect, but here zero and negative numbers answer finished
  // even though 2027 is running.
  EXPECT_TRUE(sefIsFinishEffect2(0));
  EXPECT_TRUE(sefIsFinishEffect2(-3));
}

TEST_F(EffectApi, AHitIsSeenByOneStepOnly) {
  zt::EffectScriptData d = script_data();
  const u16 tt = running(d);
  // Key 0x1000 makes a line wait for a hit instead of a frame. Two lines wait for it, so the test
  // can tell a hit that starts one line from one that starts all of them.
  const u16 t = d.add(zt::effect_table({{0x1000, tt}, {0x1000, tt}}));
  const PlacedScript p = place(d);
  EffectRequest r = request_of(2001);
  r.reaction = 1;
  const s32 i = sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1);
  sefHitEffect();
  EXPECT_EQ(_hitFlag, 1);
  // The step uses the hit up: the flag goes back to 0 and the first waiting line starts, its key
  // now 0. The second line stays at 0x1000 and would need another hit.
  sefExecEffect();
  EXPECT_EQ(_hitFlag, 0);
  EXPECT_EQ(_scheduler[i].lines[0].key, 0) << "started by the hit";
  EXPECT_EQ(_scheduler[i].lines[1].key, 0x1000);
  sefExecEffect();
  sefExecEffect();
  EXPECT_EQ(_scheduler[i].lines[1].key, 0x1000) << "the hit is not seen again";
}

TEST_F(EffectApi, KillingDeletingAndTheWaitEffectOfAUnitThatLeaves) {
  const s32 a = running_effect(2001), b = running_effect(2001), c = running_effect(2002);
  const s32 w1 = running_effect(2510, SEF_F_BACKGROUND | SEF_F_NOT_BUSY), w2 = running_effect(2506, SEF_F_BACKGROUND | SEF_F_NOT_BUSY);
  EXPECT_EQ(sefKillEffect(2001), 2);
  EXPECT_TRUE(sefIsDeadSchduler(a));
  EXPECT_TRUE(sefIsDeadSchduler(b));
  EXPECT_FALSE(sefIsDeadSchduler(c));
  // The unit's wait number is looked up first: unit 1 has 2510 and unit 2 has 2506, so only w1
  // goes. Unit 40 has none, and that must not be taken as a call to end everything.
  sefDeleteEffectWait(1);
  EXPECT_TRUE(sefIsDeadSchduler(w1)) << "unit 1's wait effect";
  EXPECT_FALSE(sefIsDeadSchduler(w2));
  sefDeleteEffectWait(40);  // no wait effect
  EXPECT_FALSE(sefIsDeadSchduler(w2));
  int elsewhere = 0;
  sefDeleteEffectCf(nullptr);
  sefDeleteEffectCf(&elsewhere);
  // This address lies inside the array but 16 bytes into an element. A range check alone would
  // accept it and end effect c, so the pointer has to match the start of a scheduler.
  sefDeleteEffectCf((u8 *)&_scheduler[c] + 16);
  sefDeleteEffectCf(&_scheduler[a]);  // dead already
  EXPECT_FALSE(sefIsDeadSchduler(c)) << "only a scheduler's own address reaches it";
  sefDeleteEffectCf(&_scheduler[c]);
  EXPECT_TRUE(sefIsDeadSchduler(c));
  // -1 stands for every number and reaches background effects too. By now a, b, c and w1 are dead,
  // so w2 is the one counted.
  EXPECT_EQ(sefKillEffect(-1), 1);
  EXPECT_EQ(sefRewindEffectCf(nullptr), nullptr);
  EffectScheduler *odd = (EffectScheduler *)((u8 *)&_scheduler[3] + 4);
  // The whole array is copied first, so a write through the misplaced pointer shows whichever
  // scheduler it falls in.
  std::vector<u8> before((u8 *)_scheduler, (u8 *)_scheduler + sizeof _scheduler);
  EXPECT_EQ(sefRewindEffectCf(odd), odd);
  EXPECT_EQ(memcmp(before.data(), _scheduler, sizeof _scheduler), 0) << "nothing written through it";
}

TEST_F(EffectApi, PopBringsBackTheOwnedFieldEffectsTenFramesOnAndDropsTheOthers) {
  load_field_lamp(1001, "cf_lamp");
  EffectScheduler *battle = &_scheduler[running_effect(2001)];
  EffectScheduler *owned = (EffectScheduler *)sefCreateEffectCf(1001, nullptr, nullptr);
  EffectScheduler *loose = (EffectScheduler *)sefCreateEffectCf(1001, nullptr, nullptr);
  ASSERT_NE(owned, nullptr);
  ASSERT_NE(loose, nullptr);
  const s32 index = owned->index;
  // The owner decides who returns: a pushed field effect with an owner is recreated, while the
  // loose one, equal in all else, is dropped.
  owned->owner = 0x12345;
  owned->position = {4.0f, 5.0f, 6.0f, 1.0f};
  owned->rotation = {0.0f, 2.0f, 0.0f, 0.0f};
  owned->scale = {2.0f, 2.0f, 2.0f, 1.0f};
  owned->casterObject = &actor[5];
  owned->flags = 0x402;  // a field caller cleared the culling
  // Hidden effects are not stepped, so the frame is still 0 after these three steps and after the
  // pop, which would otherwise advance it.
  owned->visible = 0;
  for (int f = 0; f < 3; ++f) sefExecEffect();
  sefPushEffect();
  EXPECT_EQ(_savePrm[index].eftNo, 1001);
  sefInitEffectBattle();  // the battle destroys every effect
  EXPECT_TRUE(sefIsDeadSchduler(index));
  // The pop starts the effect again from its script data, so the data has to be mapped before it;
  // a field effect without a file yields no scheduler.
  load_field_lamp(1001, "cf_lamp");  // the scene's files come back first
  // The dead slot is made visible on purpose: the 0 checked after the pop can then come only from
  // the saved record.
  owned->visible = 1;
  sefPopEffect();
  ASSERT_FALSE(sefIsDeadSchduler(index)) << "recreated at its own index";
  EXPECT_EQ(owned->owner, 0x12345u);
  EXPECT_EQ(owned->position.y, 5.0f);
  EXPECT_EQ(owned->rotation.y, 2.0f);
  EXPECT_EQ(owned->scale.x, 2.0f);
  EXPECT_EQ(owned->casterObject, &actor[5]);
  EXPECT_EQ(owned->flags, 0x402u);
  EXPECT_EQ(owned->visible, 0) << "kept hidden: not stepped";
  EXPECT_EQ(owned->frame, 0);
  EXPECT_TRUE(sefIsDeadSchduler(loose->index)) << "no owner";
  EXPECT_TRUE(sefIsDeadSchduler(battle->index));
  EXPECT_EQ(_savePrm[index].eftNo, 0) << "cleared";
  // Shown, it has advanced ten frames with the pop.
  sefPushEffect();
  // The push above saved the effect as hidden, so the record has to be changed along with the
  // scheduler; otherwise the pop would hide it again and the frame would stay at 0.
  owned->visible = 1;
  _savePrm[index].visible = 1;
  sefPopEffect();
  EXPECT_EQ(owned->frame, SEF_PROGRESS_AFTER_POP);
}

TEST_F(EffectApi, TheDrawEntriesDrawNothingBeforeTheStartOrWhileTheFieldSuppressesEffects) {
  zglPacketInit();
  // Bytes each entry adds to the frame packet (the passes set the GS state
  // up even with no effect running; the 2D pass only after 2D lines).
  auto draw_all = [] {
    ZglPacket *p = zglPacketGetCurrent();
    std::vector<size_t> grew;
    for (void (*entry)(void) : {sefDrawEffect3D, sefDrawEffect, sefDrawEffect2D}) {
      const u32 *from = p->pk.pos;
      entry();
      grew.push_back((size_t)(p->pk.pos - from));
    }
    return grew;
  };
  _initialize = 0;
  EXPECT_EQ(draw_all(), (std::vector<size_t>{0, 0, 0}));
  // The start flag is set again before the menu flag is tried, so the second row of zeros can come
  // from the menu alone.
  _initialize = 1;
  GameLoopState.flags = GAME_FLAG_MENU_OPEN;
  EXPECT_EQ(draw_all(), (std::vector<size_t>{0, 0, 0}));
  GameLoopState.flags = 0;
  const std::vector<size_t> grew = draw_all();
  EXPECT_GT(grew[0], 0u);
  EXPECT_GT(grew[1], 0u);
  EXPECT_EQ(grew[2], 0u) << "no 2D line was met";
}

TEST_F(EffectApi, TheBillboardMatrixTurnsByTheActiveCamerasAnglesInYXZOrder) {
  zglStudioChange(0);
  // With all eight cameras switched off and only camera 0 switched on again, the angles below can
  // come from no other one.
  for (int k = 0; k < 8; ++k) zglStudioGetCamera2(k)->active = 0;
  sCamera *c = zglStudioGetCamera2(0);
  c->active = 1;
  c->angles = {0.3f, 1.1f, -0.4f, 0.0f};
  c->position = {5.0f, 6.0f, 7.0f, 1.0f};
  sefDrawEffect();
  // The expected matrix is built from three separate single-axis turns, so a wrong order in the
  // drawing pass shows up. The three angles are all different and non-zero for the same reason.
  ZglMatrix x, y, z, xy, want;
  zglMatrixStackUnit();
  zglMatrixStackRotX(0.3f);
  zglMatrixStackSave(&x);
  zglMatrixStackUnit();
  zglMatrixStackRotY(1.1f);
  zglMatrixStackSave(&y);
  zglMatrixStackUnit();
  zglMatrixStackRotZ(-0.4f);
  zglMatrixStackSave(&z);
  // Turned on the stack in Y, X, Z order, as the camera's own matrix is:
  // Z acts first, then X, then Y (zglMatrixMul(d, a, b) is b x a).
  zglMatrixMul(&xy, &y, &x);
  zglMatrixMul(&want, &xy, &z);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(_invView.m[r][k], want.m[r][k], 1e-5f) << r << k;
  // The camera stands at 5, 6, 7, yet the translation stays 0: a billboard takes the camera's turn
  // and not its place.
  EXPECT_EQ(_invView.m[3][0], 0.0f);
  EXPECT_EQ(_invView.m[3][2], 0.0f);
  EXPECT_EQ(_invView.m[3][3], 1.0f);
}

TEST_F(EffectApi, AccessorsForTheDrawingAndTheDevices) {
  EXPECT_EQ(sefGetScheduler(), &_scheduler[0]);
  EXPECT_EQ(sefGetBattleData(), &_battleData);
  // The number depends on the kind of the acting unit in the current battle request: kind 1 gives
  // 528 and kind 2 gives 527.
  _battleData.request.actorKind = 1;
  EXPECT_EQ(sefGetDmgNull(), 528);
  _battleData.request.actorKind = 2;
  EXPECT_EQ(sefGetDmgNull(), 527);
  // A negative index gives null for the line and for either argument of the parent lookup, instead
  // of reaching in front of an array.
  EXPECT_EQ(sefGetLineAdr(-1), nullptr);
  EXPECT_EQ(sefGetParentLine(-1, 0), nullptr);
  EXPECT_EQ(sefGetParentLine(0, -1), nullptr);
  const s32 i = running_effect(2001);
  // The step is what sets the current scheduler, script address and effect number; the waiting
  // line keeps the scheduler alive so they can be compared with it.
  sefExecEffect();
  EXPECT_EQ(sefGetNowScheduler(), &_scheduler[i]);
  EXPECT_EQ(_nowScriptAdr, _scheduler[i].script);
  EXPECT_EQ(_nowEftNo, 2001);
}

// ---- The battle's cast and the modes, on a disc with the cast's packs ----

const std::string &cast_disc() {
  // The static local is built at the first call and reused afterwards, so every cast test boots
  // the same image.
  static const std::string image = effect_disc_image({
      {"tavrosi/esp/zovu_001.esp", zt::effect_file({zt::effect_image("zv1", 1, 32, 32, 8)})},
      {"tavrosi/esp/zovu_002.esp", zt::effect_file({zt::effect_image("zv2", 1, 32, 32, 8)})},
      {"tavrosi/esp/chr_03.esp", zt::effect_file({zt::effect_image("c3", 1, 32, 32, 8)})},
  });
  return image;
}

class EffectCast : public EffectApi {
 protected:
  void SetUp() override {
    EffectApi::SetUp();
    zt_cd::boot_cd(cast_disc());
    set_names(zt::effect_disc().names);
    // The index is the unit's id and the value is its pack's name without folder or extension:
    // unit 40 reads tavrosi/esp/zovu_001.esp. The names must match the files put on the cast's
    // disc.
    _loadComboData[3] = "chr_03";
    _loadComboData[40] = "zovu_001";
    _loadComboData[41] = "zovu_002";
  }
};

TEST_F(EffectCast, PartyMembersJoinOnceUpToThreeAndAFourthIsRefused) {
  sefSetupPlayer(189, 70, 71, 72);
  const sBattlePrm zero = {};
  EXPECT_EQ(memcmp(&_battlePrm, &zero, sizeof zero), 0) << "189 carries no effects";
  sefSetupPlayer(3, 0, 0, 0);
  finish_reads();
  EXPECT_EQ(_battlePrm.party[0], 3);
  EXPECT_EQ(_battlePrm.partyPending[0], 0) << "loaded by the set-up";
  EXPECT_NE(_srsMemRes.memory[SRS_SLOT_PARTY], nullptr);
  // The second call for unit 3 brings other weapons, but neither a new slot nor the weapons of the
  // first slot change. Units 160 and 161 then take slots 1 and 2, which fills the party.
  sefSetupPlayer(3, 1, 1, 1);
  EXPECT_EQ(_battlePrm.party[1], 0) << "already in the party";
  EXPECT_EQ(_battlePrm.weapon[0][0], 0);
  sefSetupPlayer(160, 0, 0, 0);
  sefSetupPlayer(161, 5, 6, 7);
  EXPECT_EQ(_battlePrm.weapon[2][2], 7);
  // The whole record is copied before the refused call, so the later comparison covers every field
  // and not just the slots.
  const sBattlePrm before = _battlePrm;
  zt::StdoutCapture out;
  sefSetupPlayer(162, 0, 0, 0);
  EXPECT_EQ(out.take(), "\xa5\xad\xa5\xe3\xa5\xe9\xa4\xac\xc4\xc9\xb2\xc3\xa4\xc7\xa4\xad\xa4\xde\xa4\xbb\xa4\xf3\n");
  EXPECT_EQ(memcmp(&_battlePrm, &before, sizeof before), 0);
  // Leaving frees the member's memory and its slot.
  sefReleaseID(3);
  EXPECT_EQ(_battlePrm.party[0], 0);
  EXPECT_EQ(_srsMemRes.memory[SRS_SLOT_PARTY], nullptr);
  zt::StdoutCapture out2;
  sefReleaseID(99);
  EXPECT_EQ(out2.take(),
            "\xbb\xd8\xc4\xea\xa3\xc9\xa3\xc4\xa4\xce\xa5\xad\xa5\xe3\xa5\xe9(99)\xa4\xcf\xc2\xb8\xba\xdf\xa4\xb7\xa4\xde"
            "\xa4\xbb\xa4\xf3!!\n");
}

TEST_F(EffectCast, AnEnemyAddedAgainReusesItsMemoryWithoutALoad) {
  zt::StderrCapture err;
  sefSetupEnemy(40);
  finish_reads();
  void *memory = _srsMemRes.memory[SRS_SLOT_ENEMY];
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(_imageMapper[SRS_SLOT_ENEMY].ownerId, 40);
  // An enemy that leaves frees its slot but not its memory, unlike a party member. lastEnemy
  // remembers whose data is still there, which lets the same enemy return without a read.
  sefReleaseID(40);
  EXPECT_EQ(_battlePrm.enemy[0], 0);
  EXPECT_EQ(_battlePrm.lastEnemy[0], 40) << "its memory kept";
  sefSetupEnemy(40);
  EXPECT_EQ(_battlePrm.enemy[0], 40);
  EXPECT_EQ(_battlePrm.enemyPending[0], 0);
  EXPECT_EQ(_nRead, 0) << "nothing read";
  EXPECT_EQ(_srsMemRes.memory[SRS_SLOT_ENEMY], memory);
  // The capture has run since before the first set-up, so a single mention of the file proves that
  // the second set-up read nothing.
  EXPECT_EQ(zt::occurrences(err.take(), "esp/zovu_001.esp"), 1u);
  // Another enemy in that slot frees the kept memory first.
  sefReleaseID(40);
  sefSetupEnemy(41);
  finish_reads();
  EXPECT_EQ(_battlePrm.lastEnemy[0], 41);
  EXPECT_EQ(_imageMapper[SRS_SLOT_ENEMY].ownerId, 41);
  EXPECT_FALSE(sefIsEntryBoss());
  // Number 0 adds nobody: 41, 160 and 42 fill slots 0, 1 and 2, and 43 finds none free. The boss
  // answer turns true with 160, having been false with 41 alone.
  sefSetupEnemy(0);
  sefSetupEnemy(160);
  EXPECT_TRUE(sefIsEntryBoss());
  sefSetupEnemy(42);
  EXPECT_EQ(_battlePrm.enemy[2], 42);
  const sBattlePrm before = _battlePrm;
  zt::StdoutCapture out;
  sefSetupEnemy(43);
  EXPECT_EQ(out.take(), "\xc5\xa8\xa5\xad\xa5\xe3\xa5\xe9\xa4\xac\xc4\xc9\xb2\xc3\xa4\xc7\xa4\xad\xa4\xde\xa4\xbb\xa4\xf3 : 43\n");
  EXPECT_EQ(memcmp(&_battlePrm, &before, sizeof before), 0);
}

TEST_F(EffectCast, TheModesSwapTheRenderCallbacksAndTheirMemory) {
  sefInitEffect();
  EXPECT_EQ(_initialize, 1);
  const s32 field = running_effect(1001);
  sefInitEffectBattle();
  EXPECT_EQ(_sefBattleMode, 1);
  EXPECT_NE(sRender.callback[2], nullptr);
  EXPECT_EQ(sRender.callback[5], nullptr);
  EXPECT_TRUE(sefIsDeadSchduler(field));
  ASSERT_NE(_srsMemRes.memory[SRS_SLOT_BATTLE], nullptr);
  // Entering battle mode reserves the battle slot at its full size before any effect is known, and
  // loaded stays -1 until a read fills it.
  EXPECT_EQ(sm_room_from(_srsMemRes.memory[SRS_SLOT_BATTLE]), SRS_BATTLE_BYTES);
  EXPECT_EQ(_srsMemRes.loaded[SRS_SLOT_BATTLE], -1);
  // The battle's load queue runs in the effect step.
  sefSetLoadQue(zt::EffectDisc::BATTLE_EFFECT);
  EXPECT_TRUE(sefCheckLoad());
  // Queueing a number only records it; the effect step starts the read, and finish_reads then
  // completes it. Until both have happened the slot does not hold the effect.
  sefExecEffect();
  finish_reads();
  EXPECT_EQ(_srsMemRes.loaded[SRS_SLOT_BATTLE], zt::EffectDisc::BATTLE_EFFECT);
  EXPECT_FALSE(sefCheckLoad());
  // Number 0 loads nothing and returns 0, while an effect already in memory returns its category
  // without another read.
  EXPECT_EQ(sefLoadEffect(0, 1), 0);
  EXPECT_EQ(sefLoadEffect(zt::EffectDisc::BATTLE_EFFECT, 1), SRS_CAT_BATTLE) << "held already";
  // The member is written straight into the record, so the zero after sefDestroyEffect shows that
  // ending the battle also empties the cast.
  _battlePrm.party[0] = 3;
  sefDestroyEffect();
  EXPECT_EQ(_battlePrm.party[0], 0);
  EXPECT_EQ(_srsMemRes.memory[SRS_SLOT_BATTLE], nullptr);
  sefInitEffectCf();
  EXPECT_EQ(_sefBattleMode, 0);
  EXPECT_EQ(sRender.callback[2], nullptr);
  EXPECT_NE(sRender.callback[5], nullptr);
  EXPECT_NE(_srsMemRes.memory[SRS_SLOT_FIELD_COMMON], nullptr);
}

// ---- The road of a field effect: a script's Effect object, a battle, and back ----

class EffectRoad : public EffectCast {
 protected:
  void SetUp() override {
    EffectCast::SetUp();
    ASSERT_NE(rig.load("zorv/Effect"), nullptr);
    sefInitEffect();
    sefInitEffectCf();
  }
  zt::ScriptRig rig;
};

TEST_F(EffectRoad, AScriptsEffectStartsASchedulerThatComesBackAfterABattle) {
  // What the stage script's Effect does: its peer loads and starts the effect.
  void *o = newObject(classJava_zorv_Effect);
  xtk_set_field_word(o, "id", zt::EffectDisc::FIELD_EFFECT);
  // Object fields are plain 32-bit words, so the float goes in as its bit pattern, 0x40000000 for
  // 2.0.
  xtk_set_field_word(o, "px", pc_f32_bits(2.0f));
  zt::StderrCapture err;
  // Natives take their arguments as 32-bit words with the object's address first. The peer word
  // that comes back is itself the address of the scheduler, which also keeps the object's address
  // as its owner.
  u32 self[1] = {zt::address_word(o)}, peer = 0;
  Java_zorv_util_Toolkit_getPeer__Ljava_lang_Object_(nullptr, self, &peer);
  EffectScheduler *e = (EffectScheduler *)(uintptr_t)peer;
  ASSERT_NE(e, nullptr) << err.take();
  EXPECT_EQ(xtk_peer_scheduler(o), e);
  EXPECT_EQ(e->owner, (u32)(uintptr_t)o);
  EXPECT_EQ(e->position.x, 2.0f);
  // The same two words, the object and true, serve both calls: one sets the loop flag, the other
  // shows the effect so that the five steps below count.
  u32 args[2] = {zt::address_word(o), 1};
  Java_zorv_Effect_setForceLoop__Z(nullptr, args, nullptr);
  Java_zorv_Effect_disp__Z(nullptr, args, nullptr);
  for (int f = 0; f < 5; ++f) sefExecEffect();
  const std::string log = err.take();
  EXPECT_NE(log.find("effect: read data/tavrosi/esd/cf_lamp.esd"), std::string::npos) << log;
  EXPECT_EQ(log.find("no effect with a scheduler"), std::string::npos) << log;
  EXPECT_EQ(e->flags & SEF_F_LOOP, SEF_F_LOOP);
  EXPECT_EQ(e->frame, 5);

  // The field keeps its effects, the battle starts its encounter effects and
  // ends, the scene's files come back, and so does the effect.
  sefPushEffect();
  sefInitEffectBattle();
  // 0x05 has bits 0 and 2 set, and two scripts are asked for, 2626 and 2628.
  cfEncountSet(0x05);
  encountEffDisp();
  EXPECT_EQ(scripts_asked(), (std::vector<s32>{2626, 2628}));
  // The battle's memory is given up before the field's start, and the lamp's file is loaded again
  // before the pop, which needs it to recreate the effect.
  sefDestroyEffect();
  sefInitEffectCf();
  sefLoadEffectCf(0, zt::EffectDisc::FIELD_EFFECT);
  sefPopEffect();
  ASSERT_FALSE(sefIsDeadSchduler(e->index));
  EXPECT_EQ(e->owner, (u32)(uintptr_t)o);
  EXPECT_EQ(e->position.x, 2.0f);
  // The effect had reached frame 5 before the battle but returns at 10, not 15: it is recreated
  // from its beginning and then advanced.
  EXPECT_EQ(e->frame, SEF_PROGRESS_AFTER_POP);
  // The old pointer can still be used because the pop recreates the effect at its former index, so
  // the object's peer word is right again without being rewritten by the test.
  EXPECT_EQ(xtk_peer_scheduler(o), e) << "the object's peer is its effect again";
}

}  // namespace
