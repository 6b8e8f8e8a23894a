// The scene's sound set-up over recorded front-end calls: bank names per
// slot (the same name loads nothing), music by the scene's list, voice
// records fixed and positional with pan and volume from the player, the
// footstep banks of the player and of enemies, what lies outside the tables
// refused, and the state restored after a battle.
#include "game2/field/scene_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game2/field/scene_script.h"
#include "game2/field/scene_test_rig.h"
#include "support/capture.h"
#include "support/game2_scene_files.h"

namespace {

using zt_scene2::calls_of;
using zt_scene2::sound_calls;

constexpr u32 VOICE3 = 0x03000005;  // a voice of bank slot 3

class SceneSound : public zt_scene2::SceneOnDisc {
 protected:
  void SetUp() override {
    SceneOnDisc::SetUp();
    // Two enemy models of our own for the enemy footsteps.
    zt_scene2::rows("file_group 7/1 ene01\nfile_group 7/2 ene02\n");
  }
  // A script's sound records applied as a scene change applies them.
  static void apply(const std::vector<std::string> &lines) {
    const std::string text = zt::scn_text(lines);
    zt::StderrCapture quiet;
    res_parse_for_tests(7100, text.data(), (s32)text.size());
    resResetDescriptorTables();
    zt_scene2::apply_sound_records();
  }
};

TEST_F(SceneSound, TheSameBankNameLoadsNothingAndKeepsItsFixedVoices) {
  EXPECT_EQ(seBankSetName(3, "harbour"), 4096);
  seVoiceRecordSet(VOICE3, 100, 40);  // a fixed voice of slot 3
  const f32 at[3] = {1, 0, 1};
  seVoiceRecordAddAt(VOICE3 + 1, at);  // and a positional one
  sound_calls.clear();
  EXPECT_EQ(seBankSetName(3, "harbour"), 0);
  EXPECT_TRUE(calls_of("bank").empty());
  ASSERT_EQ(calls_of("stop").size(), 1u) << "only the positional voice stops";
  EXPECT_EQ(calls_of("stop")[0].a, (s32)VOICE3 + 1);
  EXPECT_EQ(resRecordTable[0].voice, VOICE3 | SE_VOICE_FIXED);

  // Another name: every voice of the slot stops, slot 4 goes, slot 3 loads.
  sound_calls.clear();
  seBankSetName(3, "quay");
  ASSERT_EQ(calls_of("stop").size(), 1u);
  const std::vector<zt_scene2::SoundCall> banks = calls_of("bank");
  ASSERT_EQ(banks.size(), 2u);
  EXPECT_EQ(banks[0].a, 4);
  EXPECT_EQ(banks[0].name, "");
  EXPECT_EQ(banks[1].a, 3);
  EXPECT_EQ(banks[1].name, "quay");
  EXPECT_EQ(resRecordTable[0].voice, 0u);
  // A pooled slot the same way.
  sound_calls.clear();
  seBankSetName(5, "bell");
  seBankSetName(5, "bell");
  EXPECT_EQ(calls_of("bank").size(), 1u);
}

TEST_F(SceneSound, ThePositionalVoicePlaysAtItsNearestRecord) {
  scene_player_set({true, {0, 0, 0}, 0x10002, 0});
  seSetMaxDistance(10.0f);
  const f32 near[3] = {2, 0, 0}, far[3] = {0, 0, 5};
  const u32 voice = 0x0B000002;
  seVoiceRecordAddAt(voice, far);
  seVoiceRecordAddAt(voice, near);
  ASSERT_EQ(calls_of("start").size(), 1u) << "started once, at volume 0";
  EXPECT_EQ(calls_of("start")[0].volume, 0);
  EXPECT_EQ(calls_of("start")[0].pan, 64);
  seVoiceRecordsUpdatePan();
  const std::vector<zt_scene2::SoundCall> pans = calls_of("pan");
  ASSERT_EQ(pans.size(), 1u);
  EXPECT_EQ(pans[0].volume, (s32)((1 - 2 / 10.0f) * 127));
  EXPECT_EQ(pans[0].pan, seVoicePanVolumeFromPosition(near) & 0x7F);
  EXPECT_NE(pans[0].pan, seVoicePanVolumeFromPosition(far) & 0x7F) << "two directions, two pans";
  // Beyond the maximum distance: silent.
  const f32 beyond[3] = {0, 0, 11};
  EXPECT_EQ(seVoicePanVolumeFromPosition(beyond), 0);
  // The pan follows the direction: straight ahead is the middle.
  const f32 ahead[3] = {0, 0, 4};
  EXPECT_EQ(seVoicePanVolumeFromPosition(ahead) & 0x7F, 63);
  EXPECT_EQ(seVoicePanVolumeFromPosition(ahead) >> 8, (s32)((1 - 4 / 10.0f) * 127));

  // Volume 0 on one record frees it; the voice stops with its last.
  sound_calls.clear();
  seVoiceRecordSet(voice, 0, 1);
  EXPECT_TRUE(calls_of("stop").empty());
  seVoiceRecordSet(voice, 0, 0);
  EXPECT_EQ(calls_of("stop").size(), 1u);
  for (const ResVoiceRecord &r : resRecordTable) EXPECT_EQ(r.voice, 0u);
}

TEST_F(SceneSound, PlayerFootstepsUseSlotsEightOnByMaterial) {
  apply({"foot kon,wat,sno"});
  scene_player_set({true, {0, 0, 0}, 0x10002, 2});
  sound_calls.clear();
  seFootBanksLoad();
  EXPECT_STREQ(seBankNames[7], "break_hro");
  EXPECT_STREQ(seBankNames[8], "fs_hro_kon");
  EXPECT_STREQ(seBankNames[9], "fs_hro_wat");
  EXPECT_STREQ(seBankNames[10], "fs_hro_sno");
  EXPECT_EQ(seBankNames[11], nullptr);
  EXPECT_FLOAT_EQ(seMaxDistance, 10.0f);
  const struct {
    s32 attribute, slot;
  } cases[] = {{1024, 8}, {1033, 9}, {1064, 10}, {1042, 9}, {1053, -1}, {1023, -1}, {1280, -1}};
  for (const auto &c : cases) EXPECT_EQ(seFootBankFromKind(0x10002, c.attribute), c.slot) << c.attribute;
  scene_player_set({true, {0, 0, 0}, 0x10002, 0});
  EXPECT_EQ(seFootBankFromKind(0x10002, 1024), -1) << "footsteps off";
}

TEST_F(SceneSound, EnemyFootstepsFollowTheirMaterials) {
  apply({"foot kon,wat,sno", "enefoot ene01,ene02"});
  EXPECT_EQ(resEnemyFootGroups[0], 0x18001);
  EXPECT_EQ(resEnemyFootGroups[1], 0x18002);
  EXPECT_EQ(resEnemyFootGroups[2], -1);
  EXPECT_EQ(resEnemyFootCount, 3);
  EXPECT_STREQ(seBankNames[12], "fs_ene01_kon");
  EXPECT_STREQ(seBankNames[17], "fs_ene02_sno");
  EXPECT_EQ(seFootBankFromKind(0x18002, 1064), 12 + 1 * 3 + 2);
  EXPECT_EQ(seFootBankFromKind(0x18001, 1033), 13);
  EXPECT_EQ(seFootBankFromKind(0x18003, 1064), -1) << "no footstep bank";
}

TEST_F(SceneSound, WhatLiesOutsideTheTablesIsRefusedWithALine) {
  zt::StderrCapture cap;
  for (u32 v = 1; v <= 25; ++v) seVoiceRecordSet(0x02000000 | v, 90, 64);
  EXPECT_EQ(calls_of("start").size(), 24u);
  EXPECT_EQ(seBankSetName(22, "far"), 0);
  EXPECT_EQ(seBankSetName(-1, "far"), 0);
  EXPECT_TRUE(calls_of("bank").empty());
  EXPECT_EQ(resFootMaterialIndex(1024 + 60), -1);
  scene_player_set({true, {0, 0, 0}, 0x10001, 2});  // in no group
  seFootBanksLoad();
  zt_scene2::rows();  // no row for group 0's code: no footstep banks
  table_rows_for_tests("");
  scene_player_set({true, {0, 0, 0}, 0x10002, 2});
  seFootBanksLoad();
  const std::string said = cap.take();
  EXPECT_EQ(zt::times_said(said, "all 24 voice records are taken"), 1u) << said;
  EXPECT_NE(said.find("bank slot 22 has no place"), std::string::npos) << said;
  EXPECT_NE(said.find("bank slot -1 has no place"), std::string::npos) << said;
  EXPECT_NE(said.find("ground attribute 1084 names no footstep material"), std::string::npos) << said;
  EXPECT_NE(said.find("player model 0x10001 is in no footstep group"), std::string::npos) << said;
  EXPECT_NE(said.find("footstep group 0 has no three-letter code"), std::string::npos) << said;
  EXPECT_EQ(seBankNames[8], nullptr);
}

TEST_F(SceneSound, MusicFromTheScenesList) {
  apply({"bgm one,two,three", "bgmvol 100"});
  ASSERT_EQ(calls_of("bgm").size(), 1u);
  EXPECT_EQ(calls_of("bgm")[0].name, "one");
  EXPECT_EQ(calls_of("bgm")[0].a, 0x20001);
  EXPECT_EQ(seBgmVolume, 100);
  // The list index picks a later name once, then the first again.
  bgmNameListIndex = 3;
  apply({"bgm one,two,three"});
  EXPECT_STREQ(seBgmName, "three");
  EXPECT_EQ(bgmNameListIndex, 1);
  sound_calls.clear();
  apply({"bgm three"});
  EXPECT_TRUE(calls_of("bgm").empty()) << "the same music goes on";
}

TEST_F(SceneSound, TheStateComesBackAfterABattle) {
  seBankSetName(3, "harbour");
  seBgmNameSet("harbour");
  seVoiceRecordSet(VOICE3, 90, 30);
  const f32 at[3] = {1, 0, 0};
  seVoiceRecordAddAt(0x0C000001, at);
  seVoiceRecordAddAt(0x0C000001, at);
  sound_calls.clear();
  seStateRestoreField();
  const std::vector<zt_scene2::SoundCall> banks = calls_of("bank");
  bool harbour = false;
  for (const auto &b : banks) {
    EXPECT_NE(b.a, 1) << "the system bank stays";
    harbour |= b.a == 3 && b.name == "harbour";
  }
  EXPECT_TRUE(harbour);
  ASSERT_EQ(calls_of("bgm").size(), 1u);
  EXPECT_EQ(calls_of("bgm")[0].a, SE_STATE_FIELD + 1);
  const std::vector<zt_scene2::SoundCall> starts = calls_of("start");
  ASSERT_EQ(starts.size(), 2u) << "the fixed voice and the positional one once";
  EXPECT_EQ(starts[0].a, (s32)VOICE3);
  EXPECT_EQ(starts[0].volume, 90);
  EXPECT_EQ(starts[0].pan, 30);
  EXPECT_EQ(starts[1].a, 0x0C000001);
  EXPECT_EQ(starts[1].volume, 0);
  seStateClear();
  EXPECT_STREQ(seBgmName, "");
  for (const ResVoiceRecord &r : resRecordTable) EXPECT_EQ(r.voice, 0u);
}

}  // namespace
