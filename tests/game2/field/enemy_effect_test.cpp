// What an enemy shows and says as its state changes: the alert mark over
// the enemies that noticed the player, its alert voice, and the blast
// that stays on it through its recoil.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <set>
#include <vector>

#include "game2/effect/effect_key.h"
#include "game2/effect/effect_rig.h"
#include "game2/effect/effect_slot.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_group.h"
#include "game2/effect/sef_start.h"
#include "game2/field/enemy.h"
#include "game2/field/enemy_sense.h"
#include "game2/field/enemy_fixture.h"
#include "game2/field/game_work.h"
#include "support/effect_file.h"
#include "support/game2_effect.h"

namespace {

constexpr s32 ALERT_MARK = 0x10000021, BLAST = 0x10000037;

using Ground = EnemyGround;

s32 lines_running(EffectScheduler *, s32) { return 1; }
f32 unit_scale(void) { return 1.0f; }

class EnemyEffects : public zt::EffectLoads {
 protected:
  Ground g;
  void SetUp() override {
    zt::EffectLoads::SetUp();
    g.SetUp();
    memset(pcSefScheduler, 0, sizeof pcSefScheduler);
    memset(sefHandleSlots, 0, sizeof sefHandleSlots);
    sefInitScheduler();
    sef_scheduler_calls_bind({lines_running, nullptr, nullptr, unit_scale});
    // Both effects' files, a key record each, read as the field reads them.
    for (s32 key : {ALERT_MARK, BLAST}) {
      const std::string stem = srsGetEffectStem(key);
      put("esd/" + stem + ".esd", zt::effect_file({zt::effect_script(stem, 1, zt::game2_effect_key_record())}));
      ASSERT_GT(sefStartEffectKeyDefault(nullptr, key), 0);
    }
    complete_all();
  }
  void TearDown() override {
    g.TearDown();
    sef_scheduler_calls_bind({});
    memset(pcSefScheduler, 0, sizeof pcSefScheduler);
    memset(sefHandleSlots, 0, sizeof sefHandleSlots);
    srsReleaseEffectRecords();
    zt::EffectLoads::TearDown();
  }
  std::vector<const EffectScheduler *> running(s32 key) const {
    std::vector<const EffectScheduler *> u;
    for (const EffectScheduler &r : pcSefScheduler)
      if (r.table && r.key == key) u.push_back(&r);
    return u;
  }
  EnepcRecord &e() { return g.e(); }
};

TEST_F(EnemyEffects, TheFirstEnemyToNoticeThePlayerShowsTheOneAlertMark) {
  Enemy_ActionReady(Ground::ENEMY, ENEPC_ALERTED);
  ASSERT_EQ(running(ALERT_MARK).size(), 1u);
  const EffectScheduler *mark = running(ALERT_MARK)[0];
  EXPECT_EQ(gameWork.noticeEffect, (u32)(uintptr_t)mark) << "kept in the progress record";
  EXPECT_FLOAT_EQ(mark->position[0], 3.0f) << "where the enemy stands";
  EXPECT_FLOAT_EQ(mark->position[2], 3.0f);
  // A second alert while the mark is kept shows no other.
  Enemy_ActionReady(Ground::ENEMY, ENEPC_ALERTED);
  EXPECT_EQ(running(ALERT_MARK).size(), 1u);
  // Once nobody is alerted the record lets go of it, and the next alert
  // shows a new one.
  Enemy_ActionReady(Ground::ENEMY, ENEPC_PAUSE);
  EXPECT_EQ(Check_EnemyFound(), 0);
  EXPECT_EQ(gameWork.noticeEffect, 0u);
  Enemy_ActionReady(Ground::ENEMY, ENEPC_ALERTED);
  EXPECT_EQ(running(ALERT_MARK).size(), 2u);
}

TEST_F(EnemyEffects, ANonEnemyCharacterNoticingShowsNoMark) {
  e().flags &= ~ENEPC_ENEMY;
  Enemy_ActionReady(Ground::ENEMY, ENEPC_ALERTED);
  EXPECT_TRUE(running(ALERT_MARK).empty());
  EXPECT_EQ(gameWork.noticeEffect, 0u);
}

TEST_F(EnemyEffects, TheBlastStaysOnTheEnemyAtThePlayersSizeUntilItsRecoilEnds) {
  uwamonoRecords[Ground::PLAYER].sizeClass = UWAMONO_ROBOT_SIZE;
  e().algorithm = 8;
  e().threatFrames = 5;
  Enemy_ActionReady(Ground::ENEMY, ENEPC_BLAST);
  ASSERT_EQ(running(BLAST).size(), 1u);
  const EffectScheduler *blast = running(BLAST)[0];
  EXPECT_EQ(e().recoilEffect, (u32)(uintptr_t)blast);
  EXPECT_EQ(blast->owner, g.enemy().actor);
  for (s32 k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(blast->scale[k], UWAMONO_ROBOT_SIZE) << k;
  // Through the blast's frames and the recoil it kept: still there.
  s32 frames = 0;
  while (e().state != ENEPC_THREAT && frames < 1000) {
    g.frame(), ++frames;
    if (e().state == ENEPC_BLAST || e().state == ENEPC_RECOIL) ASSERT_EQ(running(BLAST).size(), 1u) << frames;
  }
  ASSERT_EQ(e().state, ENEPC_THREAT);
  EXPECT_GT(frames, 300) << "the blast's frames and its recoil";
  EXPECT_TRUE(running(BLAST).empty()) << "gone with the recoil";
  EXPECT_EQ(e().recoilEffect, 0u);
}

TEST_F(EnemyEffects, AnyOtherStateEndsTheBlastAtOnce) {
  Enemy_ActionReady(Ground::ENEMY, ENEPC_BLAST);
  ASSERT_EQ(running(BLAST).size(), 1u);
  e().algorithm = 8;
  Enemy_ActionReady(Ground::ENEMY, ENEPC_PAUSE);
  g.frame();
  EXPECT_TRUE(running(BLAST).empty());
  EXPECT_EQ(e().recoilEffect, 0u);
}

// The voice: one of those set, in the voice bank; none without a first.
TEST(EnemyVoice, AnAlertedEnemySaysOneOfItsVoices) {
  const struct {
    s32 voices[3];
    std::set<u32> heard;
  } cases[] = {
      {{-1, -1, -1}, {0}},
      {{-1, 4, 5}, {0}},
      {{7, -1, -1}, {0x3000007}},
      {{7, -1, 9}, {0x3000007, 0x3000009}},
      {{7, 8, 9}, {0x3000007, 0x3000008, 0x3000009}},
  };
  for (const auto &c : cases) {
    EnepcRecord e{};
    memcpy(e.voices, c.voices, sizeof e.voices);
    std::set<u32> heard;
    for (int i = 0; i < 200; ++i) heard.insert(enemy_alert_voice(e));
    EXPECT_EQ(heard, c.heard) << c.voices[0] << " " << c.voices[1] << " " << c.voices[2];
  }
}

}  // namespace
