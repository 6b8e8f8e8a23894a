// The device tables' cursor over rows placed as an effect file: times, the
// end, hit rows with and without the hit wait, the saturating counter, a
// table that runs past its file; the timed sounds; the ambient fade and the
// effects that may start it.
#include "game1/effect/sdv.h"

#include <gtest/gtest.h>

#include <vector>

#include "game1/battle/presentation/arena_map.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/sef.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "support/capture.h"
#include "game1/effect/effect_fixture.h"

namespace {

using namespace zt_effect;



// Steps single device cursors by hand, with _nowScheduler pointing at the fixture's own scheduler,
// whose request says whether hit rows wait. sdvExecSeqTbl returns the index of the row that fires,
// -1 when none does and 1024 at the end, and it fires at most one row a step.
class SdvSeq : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_schedulers();
    memset(&stepped, 0, sizeof stepped);
    _nowScheduler = &stepped;
  }
  // The global would otherwise point into a fixture that no longer exists.
  void TearDown() override { _nowScheduler = nullptr; }
  // A cursor over the rows, placed as a file of their own.
  // at_end: the rows end the file (effect memory gives 2,048-byte blocks).
  sSdvSeq cursor(const std::vector<u16> &rows, s32 stride, bool at_end = false) {
    zt::EffectScriptData d = script_data();
    // Pads the file so that the rows finish at word 1024, the end of the 2,048-byte block. In a
    // shorter file the words after the rows would still belong to the block, and reading on would
    // not be noticed.
    if (at_end) d.words.resize(1024 - rows.size());
    const u16 at = d.add(rows);
    const PlacedScript p = place(d);
    sSdvSeq s;
    // Zeroing starts the cursor at its first row and frame 0, with no looping sound remembered.
    memset(&s, 0, sizeof s);
    s.table = (const s16 *)p.table(at);
    s.script = p.script;
    // The stride is the length of a row in words.
    s.stride = stride;
    return s;
  }
  EffectScheduler stepped;
};

TEST_F(SdvSeq, RowsFireByTimeHitRowsBySignalAndTheEndStopsTheCounter) {
  struct Case {
    const char *what;
    bool hit_wait;
    s32 hit_at;  // the step whose hit flag is set, -1 none
    std::vector<s32> fired;
    s32 frames;  // the counter after the steps
  };
  // Rows: time 0, time 3, a hit row, time 2 (already due), the end.
  const std::vector<u16> rows = {0, 11, 3, 12, 4096, 13, 2, 14, 1024, 0};
  // Each call counts one frame, so the row of time 3 fires in step 3. Without the hit wait, step 4
  // is spent skipping the hit row and the overdue row of time 2 fires in step 5. Steps 0 to 5
  // count and the two at the end do not, which leaves 6. With the wait, nothing behind the hit row
  // fires until the hit comes in step 6.
  const Case cases[] = {
      {"no hit wait: the hit row is skipped", false, -1, {0, -1, -1, 1, -1, 3, 1024, 1024}, 6},
      {"hit wait: the hit row waits for the hit", true, 6, {0, -1, -1, 1, -1, -1, 2, 3, 1024}, 8},
      {"hit wait without a hit", true, -1, {0, -1, -1, 1, -1, -1, -1, -1, -1}, 9},
  };
  for (const Case &c : cases) {
    stepped.request.reaction = c.hit_wait ? 1 : 0;
    sSdvSeq s = cursor(rows, 2);
    for (size_t i = 0; i < c.fired.size(); ++i) {
      // The flag is up for one step only, so a hit row must take it in that very step.
      _hitFlag = (s32)i == c.hit_at;
      EXPECT_EQ(sdvExecSeqTbl(&s), c.fired[i]) << c.what << ", step " << i;
    }
    _hitFlag = 0;
    EXPECT_EQ(s.frameCount, c.frames) << c.what << ": the end does not count";
  }
  // Here the hit flag is down, so the signal alone releases the row.
  _hitSignal = 1;
  stepped.request.reaction = 1;
  sSdvSeq s = cursor({4096, 0, 1024, 0}, 2);
  EXPECT_EQ(sdvExecSeqTbl(&s), 0) << "the hit signal serves as well";
  _hitSignal = 0;
}

TEST_F(SdvSeq, TheCounterStopsAt1023AndARowDueLaterStillFires) {
  sSdvSeq s = cursor({2000, 0, 1024, 0}, 2);
  // 1100 steps would pass 1023 if the counter did not stop there. A row of time 2000 is therefore
  // never due.
  for (int i = 0; i < 1100; ++i) ASSERT_EQ(sdvExecSeqTbl(&s), -1) << i;
  EXPECT_EQ(s.frameCount, 1023);
  sSdvSeq t = cursor({1023, 0, 1024, 0}, 2);
  // Starts at the limit directly. The counter stays at 1023, so a row of that time is still
  // reached.
  t.frameCount = 1023;
  EXPECT_EQ(sdvExecSeqTbl(&t), 0);
  EXPECT_EQ(t.frameCount, 1023);
}

TEST_F(SdvSeq, ATableThatRunsPastItsFileTurnsItsDeviceOff) {
  zt::StderrCapture err;
  sSdvSeq s = cursor({0, 1, 0, 2}, 2, true);  // two rows and no end
  // Both rows are due at frame 0, yet they fire in two steps. The third step would read past the
  // file, so it clears the table instead.
  EXPECT_EQ(sdvExecSeqTbl(&s), 0);
  EXPECT_EQ(sdvExecSeqTbl(&s), 1);
  EXPECT_EQ(sdvExecSeqTbl(&s), -1);
  EXPECT_EQ(s.table, nullptr);
  EXPECT_EQ(sdvExecSeqTbl(&s), -1) << "off stays off";
  // Three words remain in the file but a row needs 40, so not even the first row can be read.
  sSdvSeq wide = cursor({0, 1, 1024}, 40, true);  // its first row is longer than the file
  EXPECT_EQ(sdvExecSeqTbl(&wide), -1);
  EXPECT_EQ(wide.table, nullptr);
  sSdvSeq none = cursor({0, 1}, 0);
  EXPECT_EQ(sdvExecSeqTbl(&none), -1) << "a stride of 0";
  EXPECT_EQ(sdvExecSeqTbl(nullptr), -1);
  // One message each from s, wide and none. A cursor that is already off and a null cursor say
  // nothing.
  EXPECT_EQ(zt::times_said(err.take(), "table runs past its file: the device is off"), 3u);
}

TEST_F(SdvSeq, SoundRowsPlayTheirIdAndRememberALoopingOne) {
  memset(&SoundWork, 0, sizeof SoundWork);
  // The high word of a sound id picks the entry and its bank replaces that word: 0x10007 uses
  // entry 1 with bank 0x40 and is sent as 0x400007.
  SoundWork.effect[1].bank = 0x40;
  // time, loop flag, id low, id high.
  std::vector<u16> rows;
  for (const std::vector<u16> &r : {zt::effect_sound_row(0, 0, 0x10007), zt::effect_sound_row(0, 0, 0),
                                    zt::effect_sound_row(2, 1, 0x10009), zt::effect_sound_row(3, 0, -1),
                                    zt::effect_device_end(4)})
    rows.insert(rows.end(), r.begin(), r.end());
  sSdvSeq s = cursor(rows, 4);
  sdvScheduleSound(&s);
  ASSERT_EQ(SoundWork.packet_count, 1) << "the time-0 row plays in the first step";
  EXPECT_EQ(SoundWork.packet[0].word[0], 0x400007u);
  EXPECT_EQ(s.loopSound, 0);
  sdvScheduleSound(&s);  // id 0: nothing
  EXPECT_EQ(SoundWork.packet_count, 1);
  sdvScheduleSound(&s);
  ASSERT_EQ(SoundWork.packet_count, 2);
  EXPECT_EQ(SoundWork.packet[1].word[0], 0x400009u);
  // The loop flag stores the id as it stands in the row, not the one with the bank put in. Rows
  // without the flag leave it alone, and so does the end.
  EXPECT_EQ(s.loopSound, 0x10009);
  sdvScheduleSound(&s);  // a negative id: nothing
  for (int i = 0; i < 3; ++i) sdvScheduleSound(&s);
  EXPECT_EQ(SoundWork.packet_count, 2);
  EXPECT_EQ(s.loopSound, 0x10009);
  // The id takes the third and fourth words of a row. With a stride of 2 it would come from the
  // next row, so the device is turned off and nothing plays.
  sSdvSeq narrow = cursor({0, 0, 7, 1, 1024, 0}, 2);
  sdvScheduleSound(&narrow);
  EXPECT_EQ(narrow.table, nullptr) << "sound rows shorter than their id";
  EXPECT_EQ(SoundWork.packet_count, 2);
  memset(&SoundWork, 0, sizeof SoundWork);
}

TEST_F(SdvSeq, ARunningSchedulerDrivesItsSoundAndCameraTables) {
  memset(&SoundWork, 0, sizeof SoundWork);
  SoundWork.effect[2].bank = 0x41;
  // Takes out the scheduler SetUp put in place, as this test runs a real one through
  // sefCreateScheduler2 and sefExecScheduler.
  _nowScheduler = nullptr;
  // Needed for the camera half of the test, since the camera does nothing outside battle.
  _sefBattleMode = 1;
  zt::EffectScriptData d = script_data();
  std::vector<u16> sound = zt::effect_sound_row(1, 1, 0x20005);
  const std::vector<u16> end = zt::effect_device_end(4);
  sound.insert(sound.end(), end.begin(), end.end());
  const u16 sounds = d.add(sound);
  zt::EffectCameraKey eye;
  eye.x = 100;
  const u16 camera = zt::effect_camera_table(d, d.add(zt::effect_camera_keys({eye})));
  const u16 table = d.add(zt::effect_table({{0, running(d)}}, {sounds, camera}));
  const PlacedScript p = place(d);
  EffectRequest r = request_of(2001);
  const s32 i = sefCreateScheduler2(p.table(table), &r, nullptr, p.script, 0, -1);
  ASSERT_GE(i, 0);
  // The camera table is chosen when the scheduler is created, before any frame has run.
  EXPECT_NE(_scheduler[i].camera.selected, nullptr);
  field_calls_clear_for_tests();
  // Frame 0: the camera key of time 0 is set at once, while the sound row waits for frame 1.
  sefExecScheduler();
  EXPECT_EQ(SoundWork.packet_count, 0) << "the sound row is due at frame 1";
  const std::string calls = field_calls_for_tests();
  EXPECT_NE(calls.find("MCamSet(0, mode 0 (1.00 0.00 0.00)"), std::string::npos) << calls;
  sefExecScheduler();
  ASSERT_EQ(SoundWork.packet_count, 1);
  EXPECT_EQ(SoundWork.packet[0].word[0], 0x410005u);
  EXPECT_EQ(_scheduler[i].sound.loopSound, 0x20005);
  sefFreeScheduler(i);
  _sefBattleMode = 0;
  memset(&SoundWork, 0, sizeof SoundWork);
}

TEST_F(SdvSeq, OnlyTheFadingEffectsStartTheFade) {
  struct Case {
    s32 eftNo;
    bool starts;
  };
  // 2300, 2400 and 2481 lie in category 14 and do not start the fade, while 2299 and 2482 on
  // either side of them do. Outside that category, 2853 starts it and 2852 does not.
  const Case cases[] = {{2299, true}, {2300, false}, {2400, false}, {2481, false}, {2482, true}, {2853, true},
                        {2852, false}, {2610, false}, {1001, false}};
  for (const Case &c : cases) {
    s32 set = 0, category = 0;
    // Checks which category the numbers fall in, so that a change in that sorting fails here and
    // not as a puzzling fade result.
    srsAnalyzeEftNo(c.eftNo, &set, &category);
    if (c.eftNo >= 2299 && c.eftNo <= 2482) {
      ASSERT_EQ(category, 14) << c.eftNo;
    }
    if (c.eftNo >= 2852 || c.eftNo < 2000) {
      ASSERT_NE(category, 14) << c.eftNo;
    }
    // Clears the state, or a fade started by the case before would count for this one.
    sdvInitAmbient();
    sdvSetAmbState(1, c.eftNo);
    EXPECT_EQ(_sdvAmbState, c.starts ? 1 : 0) << c.eftNo;
  }
  sdvInitAmbient();
  sdvSetAmbState2(2);
  EXPECT_EQ(_sdvAmbState, 2) << "the second form for any effect";
}

TEST_F(SdvSeq, TheFadeHalvesTheLightsAndTheArenaInTwentyFramesAndBack) {
  zglStudioInit();
  sLightSet *l = zglStudioGetLight2();
  ASSERT_NE(l, nullptr);
  // The fourth components are 1.0 and 0.75 so that the checks below can show that the fade leaves
  // them alone.
  const ZglVector ambient = {0.8f, 0.6f, 0.4f, 1.0f}, map = {1.0f, 0.5f, 0.25f, 0.75f};
  zglLightIntensityAmbient(l, &ambient);
  mapMulSet(&map);
  sdvSaveAmbient();
  EXPECT_EQ(_sdvAmbState, 0);
  sdvSetAmbState2(1);
  // The factor falls from 1 to 0.5 over 20 steps, so after 10 it is 0.75: 0.8 becomes 0.6 and 0.5
  // becomes 0.375.
  for (int i = 0; i < 10; ++i) sdvExecAmbient();
  EXPECT_NEAR(l->ambient.x, 0.6f, 1e-5f) << "half way: three quarters";
  EXPECT_NEAR(mapMulGet()->y, 0.375f, 1e-5f);
  for (int i = 0; i < 10; ++i) sdvExecAmbient();
  EXPECT_EQ(_sdvAmbState, 0) << "the state ends at 20";
  EXPECT_EQ(_sdvAmbFrame, 20);
  const ZglVector half_light = {0.4f, 0.3f, 0.2f, 1.0f}, half_map = {0.5f, 0.25f, 0.125f, 0.75f};
  for (int i = 0; i < 5; ++i) sdvExecAmbient();  // and the scene stays dark
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR((&l->ambient.x)[k], (&half_light.x)[k], 1e-5f) << k;
    EXPECT_NEAR((&mapMulGet()->x)[k], (&half_map.x)[k], 1e-5f) << k;
  }
  sdvSetAmbState2(2);
  // State 2 counts the frames back from 20 to 0. After 19 steps it is still running, and the
  // twentieth ends it with the saved values back in place.
  for (int i = 0; i < 19; ++i) sdvExecAmbient();
  EXPECT_EQ(_sdvAmbState, 2);
  sdvExecAmbient();
  EXPECT_EQ(_sdvAmbState, 0);
  EXPECT_EQ(_sdvAmbFrame, 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR((&l->ambient.x)[k], (&ambient.x)[k], 1e-5f) << k;
    EXPECT_NEAR((&mapMulGet()->x)[k], (&map.x)[k], 1e-5f) << k;
  }
  // Darkens both directly, with no fade running, so that the values seen next can only come from
  // what sdvSaveAmbient kept.
  zglLightIntensityAmbient(l, &half_light);
  mapMulSet(&half_map);
  sdvRestoreAmbient();
  EXPECT_FLOAT_EQ(l->ambient.x, 0.8f);
  EXPECT_FLOAT_EQ(mapMulGet()->w, 0.75f);
  mapInit();
}

}  // namespace
