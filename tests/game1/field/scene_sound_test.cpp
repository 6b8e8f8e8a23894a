// The scene's sound lines on the fake driver: enemy and NPC banks tied to
// models, the footstep set, the map's environment bank and music, the
// sequences, the keep tests that send nothing for what the driver already
// plays, and the queries; from the disc and from a scene archive alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/field/field_sound.h"
#include "game1/field/scene.h"
#include "game1/stage/resource.h"
#include "game1/stage/sound_banks.h"
#include "game1/world/party.h"
#include "support/capture.h"
#include "support/fake_tsd.h"
#include "support/iso.h"
#include "support/scene_files.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

// The memory area handed to GameResourceInit, from which the scene's slots are filled.
constexpr s32 ARENA = 0x1000000, ARENA_BYTES = 0x800000;
// Driver function numbers as the fake driver records them; the tests count these to tell what was
// sent. The last two are queries whose answers a test can set.
constexpr s32 ADD_WAVE = 32, ADD_SEQUENCE = 49, START_SEQUENCE = 52, IS_PLAYING = 130, SEQ_STATUS = 64;

// The number is padded to four digits: scene 12 becomes scene/cf0012.txt, the file that
// GameResourceLoad(12) reads.
zt::ArcFile scene_file(s32 n, const std::vector<std::string> &lines) {
  char path[32];
  snprintf(path, sizeof path, "scene/cf%04d.txt", n);
  return {path, zt::scene_command_file(lines)};
}

// Takes the first list by value, so the calls can be nested to build one disc from several file
// sets without changing any of them.
std::vector<zt::ArcFile> plus(std::vector<zt::ArcFile> a, const std::vector<zt::ArcFile> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SceneSound : public ::testing::Test {
 protected:
  // Lets the driver finish its outstanding work, so that none of it runs on into the next test.
  void TearDown() override {
    zt::fake_tsd_settle();
  }
  // The disc, then the driver, then an empty slot table.
  void boot(const std::vector<zt::ArcFile> &files) {
    // The client is reset before it is initialised because its state outlives a test. The
    // start-up's own calls are settled and then cleared, so a test sees only what its scene sends.
    zt_cd::disc(files);
    zt::fake_tsd_install();
    zgl_sound_client_reset_for_tests();
    zglSoundInitial();
    ASSERT_TRUE(zt::fake_tsd_settle());
    GameResourceInit(ARENA, ARENA_BYTES);
    zt::fake_tsd_clear_calls();
  }
  // The function numbers the driver saw since the last look.
  static std::vector<s32> calls() { return zt::fake_tsd_take_numbers(); }
  // Counts one function number in a list already taken. The list has to be kept in a variable when
  // two numbers are counted, since calls() empties the record.
  static int count(const std::vector<s32> &v, s32 fno) { return (int)std::count(v.begin(), v.end(), fno); }
};

// The four lines' banks, numbered 0x51-0x54.
std::vector<zt::ArcFile> four_banks() {
  // The number in each file is what later shows in SoundWork.effect[].bank: boss_se, the third,
  // carries 0x53.
  std::vector<zt::ArcFile> f;
  const char *names[] = {"zovu_se", "utma_se", "boss_se", "mu_se"};
  for (int i = 0; i < 4; ++i) f = plus(f, zt::sound_bank_files(names[i], (u16)(0x51 + i)));
  return f;
}
// The lines differ in their separators on purpose: a comma, a space, a tab, and blanks around a
// comma all part the fields. The second line has no footstep number and gets 0.
const std::vector<std::string> kBankLines = {"enese EID_ZOVU_001,zovu_se,2", "enese EID_ZOVU_002 utma_se",
                                             "enese\tEID_BOSS_033, boss_se ,0", "npcse MU_001,mu_se,4"};

TEST_F(SceneSound, ThreeEnemyLinesAndOneNpcLineFillBanks4To7FromDiscOrArchive) {
  for (bool archive : {false, true}) {
    SCOPED_TRACE(archive ? "archive" : "disc");
    // The command file is on the disc in both passes; only the banks move into the scene's
    // archive.
    std::vector<zt::ArcFile> files = {scene_file(12, kBankLines)};
    if (archive)
      files.push_back({"scene/cf0012.a", zt::scene_archive(four_banks())});
    else
      files = plus(files, four_banks());
    boot(files);
    GameResourceLoad(12);
    const struct {
      s16 model;
      u8 kind, footstep;
      const char *name;
    } want[] = {{0x4001, 0, 2, "zovu_se"}, {0x4002, 0, 0, "utma_se"}, {0x4F21, 0, 0, "boss_se"}, {0x7001, 1, 4, "mu_se"}};
    // Record r goes with effect bank 4 + r. The model number takes the name's decimal digits as a
    // value, so EID_BOSS_033 ends in 0x21, which is 33. An npcse line differs by its kind, 1
    // instead of 0.
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(EnemySeBank[r].model, want[r].model) << r;
      EXPECT_EQ(EnemySeBank[r].kind, want[r].kind) << r;
      EXPECT_EQ(EnemySeBank[r].footstep, want[r].footstep) << r;
      EXPECT_STREQ(EnemySeBank[r].name, want[r].name) << r;
      EXPECT_EQ(SoundWork.effect[4 + r].bank, 0x51 + r) << "bank " << 4 + r;
      EXPECT_NE(SoundWork.effect[4 + r].data, ZGL_SOUND_NONE) << "bank " << 4 + r;
    }
    EXPECT_EQ(EnemySeBank[4].model, 0);
    EXPECT_EQ(SoundWork.effect[8].bank, ZGL_SOUND_NONE);
    // The bank comes back in the upper 16 bits: 0x4002 is in record 1, so bank 5 gives 0x50000. A
    // model without a record gives -1.
    EXPECT_EQ(RES_GetEnemySeBank(0x4002), 0x50000);
    EXPECT_EQ(RES_GetEnemySeBank(0x4003), -1);
    EXPECT_EQ(RES_GetEnemySeType(0x7001), 1);
    EXPECT_EQ(RES_GetEnemySeFoot(0x4001), 2);
    EXPECT_EQ(RES_GetEnemySeFoot(0x4003), -1);
    // Asked by record index, not by model; an index outside 0 to 7 gives a null pointer.
    EXPECT_STREQ(RES_GetEnemySeName(1), "utma_se");
    EXPECT_EQ(RES_GetEnemySeName(8), nullptr);
    EXPECT_EQ(RES_GetEnemySeName(-1), nullptr);
    EXPECT_EQ(GameResource[0].type, -1) << "nothing stays in a slot";

    // The reset must both empty the records and unload their banks. A bank left loaded would still
    // take up its place when the next scene fills banks 4 to 7.
    GameResourceReset(0);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(EnemySeBank[r].model, 0);
    for (int b = 4; b < 8; ++b) EXPECT_EQ(SoundWork.effect[b].bank, ZGL_SOUND_NONE) << "unloaded " << b;
    // The driver finishes before the disc goes away, and the second pass then boots on a disc of
    // its own.
    zt::fake_tsd_settle();
    zt_cd::leave_cd();
  }
}

TEST_F(SceneSound, AllEightRecordsTakenTheNextLineTakesTheLast) {
  std::vector<std::string> lines;
  // Line i asks for model 0x4100 + i with footstep i, so each record tells which line filled it.
  for (int i = 1; i <= 9; ++i) lines.push_back("enese EID_UTMA_00" + std::to_string(i) + ",none," + std::to_string(i));
  boot({scene_file(12, lines)});
  GameResourceLoad(12);
  EXPECT_EQ(EnemySeBank[6].model, 0x4107);
  // The eighth line had put 0x4108 here. The ninth overwrites it, so looking up 0x4108 finds
  // nothing afterwards.
  EXPECT_EQ(EnemySeBank[7].model, 0x4109) << "the ninth line";
  EXPECT_EQ(EnemySeBank[7].footstep, 9);
  EXPECT_EQ(RES_GetEnemySeBank(0x4108), -1);
  EXPECT_EQ(count(calls(), ADD_WAVE), 0) << "no bank files: nothing sent";
}

TEST_F(SceneSound, LoadseSetsTheFootstepsTheEnvironmentAndTheMusic) {
  // The three fields of loadse are the footstep set, the environment bank and the music, in that
  // order. The environment goes to effect bank 3 and the music to sequence 0.
  boot(plus({scene_file(12, {"loadse ab_walk,first_env,first_bgm+"}), zt::sequence_file("first_bgm", 0x42)},
            zt::sound_bank_files("first_env", 0x41)));
  GameResourceLoad(12);
  EXPECT_STREQ(foot_name, "ab_walk");
  EXPECT_STREQ(env_name, "first_env");
  EXPECT_EQ(SoundWork.effect[3].bank, 0x41);
  EXPECT_NE(SoundWork.effect[3].data, ZGL_SOUND_NONE);
  EXPECT_NE(SoundWork.sequence[0].data, ZGL_SOUND_NONE);
  const std::vector<s32> seen = calls();
  EXPECT_EQ(count(seen, ADD_SEQUENCE), 1);
  EXPECT_EQ(count(seen, START_SEQUENCE), 1) << "the '+' starts it";
  char name[32];
  // The result is the length of the name, 9 characters for first_env.
  EXPECT_EQ(RES_GetMapEnvSeName(name), 9);
  EXPECT_STREQ(name, "first_env");
  EXPECT_EQ(RES_GetLeaderSeName(name), -1) << "no leader codes are known";
  // The buffer still held first_env, so the empty string shows that a failed query clears it.
  EXPECT_STREQ(name, "");
  PartyDataGet()->leader_id = 9;
  zt::StderrCapture err;
  EXPECT_EQ(RES_GetLeaderSeName(name), -1);
  EXPECT_NE(err.take().find("res: leader index 9 has no footstep bank"), std::string::npos);
  // Put back so that later tests in this process start with leader 0.
  PartyDataGet()->leader_id = 0;
}

TEST_F(SceneSound, EmptyFieldsUnloadAndAFullStopStopsTheMusicReadingNothing) {
  // Scene 12's music has no '+': it is loaded but not started. In scene 13 the first two fields
  // are empty and the third is the full stop.
  boot(plus({scene_file(12, {"loadse ab_walk,first_env,first_bgm"}), scene_file(13, {"loadse ,,.", "0 loadtex 1"}),
             {"scene/cf0013.a", zt::scene_archive({{"texture/fm0001.ztx", zt::pattern(100, 7)}})},
             zt::sequence_file("first_bgm", 0x42)},
            zt::sound_bank_files("first_env", 0x41)));
  GameResourceLoad(12);
  ASSERT_EQ(SoundWork.effect[3].bank, 0x41);
  ASSERT_NE(SoundWork.sequence[0].data, ZGL_SOUND_NONE);
  GameResourceLoad(13);
  EXPECT_EQ(SoundWork.effect[3].bank, ZGL_SOUND_NONE) << "bank 3 unloaded";
  EXPECT_EQ(SoundWork.effect[3].data, ZGL_SOUND_NONE);
  EXPECT_EQ(SoundWork.sequence[0].data, ZGL_SOUND_NONE) << "the music stopped";
  EXPECT_STREQ(env_name, "");
  // Had the full stop been read as a file name, the line could have used up the archive's entry
  // before loadtex asked for it. The address is widened through u32 so that it is not
  // sign-extended into a 64-bit pointer.
  EXPECT_EQ(memcmp((const u8 *)(uintptr_t)(u32)GameResource[0].address, zt::pattern(100, 7).data(), 100), 0)
      << "the archive's only entry went to the next line";
}

TEST_F(SceneSound, AnEnvironmentTheDriverStillPlaysIsKeptOnlyWithTheKeepMark) {
  boot(plus({scene_file(12, {"loadse ab_walk,first_env,"}), scene_file(13, {"loadse ab_walk,first_env-,"}),
             scene_file(14, {"loadse ab_walk,other_env-,"})},
            plus(zt::sound_bank_files("first_env", 0x41), zt::sound_bank_files("other_env", 0x43))));
  GameResourceLoad(12);
  ASSERT_EQ(SoundWork.effect[3].bank, 0x41);
  // Drops the calls of the first load, so that each case below counts only its own.
  calls();
  struct Case {
    s32 scene;
    s32 playing, status;
    bool sent;
  };
  // Every case starts with bank 0x41 loaded, because the ones that send load the same bank again.
  // Either answer alone is enough to keep a marked bank.
  const Case cases[] = {
      {13, 1, 0, false},  // kept: the effect file plays
      {13, 0, 1, false},  // kept: its sequence status is 1
      {13, 0, 0, true},   // the mark, but nothing plays
      {12, 1, 1, true},   // no mark
  };
  for (const Case &c : cases) {
    // The trace packs the case into one number: scene 13, playing 1, status 0 reads 1310.
    SCOPED_TRACE(c.scene * 100 + c.playing * 10 + c.status);
    // Both answers are set for every case, so none is left over from the case before.
    zt::fake_tsd_set_result(IS_PLAYING, c.playing);
    zt::fake_tsd_set_result(SEQ_STATUS, c.status);
    GameResourceLoad(c.scene);
    const std::vector<s32> seen = calls();
    if (!c.sent) {
      // Both queries go out even when the first already says that the bank plays.
      EXPECT_EQ(seen, (std::vector<s32>{IS_PLAYING, SEQ_STATUS})) << "asked, nothing sent";
    } else {
      // The playing query is sent without the mark as well; what the mark changes is whether its
      // answer can stop the load.
      EXPECT_EQ(count(seen, IS_PLAYING), 1);
      EXPECT_EQ(count(seen, ADD_WAVE), 1);
    }
    EXPECT_EQ(SoundWork.effect[3].bank, 0x41);
  }
  // Another bank: not the one loaded, so nothing is asked.
  zt::fake_tsd_set_result(IS_PLAYING, 1);
  // The line carries the keep mark and the driver would answer that it plays, yet the bank is
  // loaded, because first_env is the one in place.
  GameResourceLoad(14);
  const std::vector<s32> seen = calls();
  EXPECT_EQ(count(seen, IS_PLAYING), 0);
  EXPECT_EQ(SoundWork.effect[3].bank, 0x43);
}

TEST_F(SceneSound, SequencesGoToTheirSlotsAndAPlayingOneIsKeptWithItsMark) {
  // The fake gives sequence ids from 1: files of ids 1 and 2 are the ones
  // loaded.
  boot({scene_file(12, {"loadsmd bgm_a+,bgm_b"}), scene_file(13, {"loadsmd bgm_a-, bgm_b-+"}),
        scene_file(14, {"loadsmd"}), zt::sequence_file("bgm_a", 1), zt::sequence_file("bgm_b", 2)});
  // The position in the list chooses the sequence slot: bgm_a goes to 0 and bgm_b to 1.
  GameResourceLoad(12);
  EXPECT_EQ(SoundWork.sequence[0].data, 1);
  EXPECT_EQ(SoundWork.sequence[1].data, 2);
  std::vector<s32> seen = calls();
  EXPECT_EQ(count(seen, ADD_SEQUENCE), 2);
  EXPECT_EQ(count(seen, START_SEQUENCE), 1) << "only bgm_a starts";

  zt::fake_tsd_set_result(SEQ_STATUS, 1);
  GameResourceLoad(13);
  seen = calls();
  // bgm_b has '-' and '+' together. Once it is kept, its '+' does not start it again, so only the
  // two status queries are seen.
  EXPECT_EQ(seen, (std::vector<s32>{SEQ_STATUS, SEQ_STATUS})) << "both playing and marked: nothing sent";
  zt::fake_tsd_set_result(SEQ_STATUS, 0);
  GameResourceLoad(13);
  seen = calls();
  // With nothing playing the '-' has no effect, and both sequences are added again.
  EXPECT_EQ(count(seen, ADD_SEQUENCE), 2);
  EXPECT_EQ(count(seen, START_SEQUENCE), 1) << "bgm_b's '+'";
  GameResourceLoad(14);
  EXPECT_EQ(calls(), std::vector<s32>{}) << "an empty list loads nothing";
}

// The battle's swap: the purge frees the sequences and banks 1 to 11 and
// moves the driver's allocation from the field's segment to
// the battle's; the reload moves it back, loads the system bank again and
// leaves the scene's banks to the scene.
TEST_F(SceneSound, TheBattleSwapFreesTheBanksAndMovesTheDriversSegmentBothWays) {
  // REGISTCF is the system bank. Scene 12 does not load it, so the first purge finds only the four
  // scene banks to dispose of.
  boot(plus(plus({scene_file(12, kBankLines)}, four_banks()), zt::sound_bank_files("REGISTCF", 0x60)));
  GameResourceLoad(12);
  for (int b = 4; b < 8; ++b) ASSERT_NE(SoundWork.effect[b].bank, ZGL_SOUND_NONE) << b;
  calls();
  // The segment calls in order, with their words.
  auto segments = [] {
    // The calls are only looked at here, not taken, so calls() can still count the same ones
    // afterwards. Settling first makes sure that the whole swap has reached the driver.
    zt::fake_tsd_settle();
    std::vector<std::vector<u32>> v;
    // Function 44 carries two words, the segment and the step. Function 45 carries one, and its
    // second place is filled with 0 so that both kinds compare as three numbers.
    for (const zt::FakeTsdCall &c : zt::fake_tsd_calls())
      if (c.fno == 44 || c.fno == 45)
        v.push_back({(u32)c.fno, c.head.word[0], c.fno == 44 ? c.head.word[1] : 0u});
    return v;
  };
  GameCFSoundPurge();
  // The order matters: 45 names the segment being left before 44 names the one moved to. The
  // reload sends the same pair with the segments exchanged.
  EXPECT_EQ(segments(), (std::vector<std::vector<u32>>{{45, (u32)FIELD_SOUND_SEGMENT, 0},
                                                       {44, (u32)BATTLE_SOUND_SEGMENT, (u32)SOUND_SEGMENT_STEP}}));
  // Taking the calls also empties the record, so the next segments() shows the reload alone.
  const std::vector<s32> purged = calls();
  EXPECT_EQ(count(purged, 34), 4) << "the four scene banks disposed";
  for (int b = 1; b < 12; ++b) EXPECT_EQ(SoundWork.effect[b].bank, ZGL_SOUND_NONE) << "bank " << b;

  GameCFSoundReload();
  EXPECT_EQ(segments(), (std::vector<std::vector<u32>>{{45, (u32)BATTLE_SOUND_SEGMENT, 0},
                                                       {44, (u32)FIELD_SOUND_SEGMENT, (u32)SOUND_SEGMENT_STEP}}));
  const std::vector<s32> reloaded = calls();
  EXPECT_EQ(count(reloaded, ADD_WAVE), 1) << "only the system bank";
  EXPECT_EQ(SoundWork.effect[1].bank, 0x60);
  // Banks 4 to 7 stay empty although scene 12 had filled them; loading them again is left to the
  // scene's own lines.
  for (int b = 2; b < 12; ++b) EXPECT_EQ(SoundWork.effect[b].bank, ZGL_SOUND_NONE) << "bank " << b;

  // A second purge frees only what the reload loaded.
  GameCFSoundPurge();
  // Function 34 is sent once for each loaded bank. Only the system bank in place 1 is left, so the
  // count drops from 4 to 1.
  EXPECT_EQ(count(calls(), 34), 1);
}

}  // namespace
