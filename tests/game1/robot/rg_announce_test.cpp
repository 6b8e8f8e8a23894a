// The battle's shared assets and the round's announcements over fixture
// packs: fonts cut from the packs, the calls' picture pairs, their timing,
// and the stage and game totals, read back from the painter's queue.
#include "game1/robot/rg_announce.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_font.h"
#include "tests/game1/robot/battle_hud_rig.h"

namespace {

using hud_rig::Drawn;
using hud_rig::queued;
// The tests' frame counts rest on this step: 0.5 s lasts 15 frames, and 300 frames are 10 s.
constexpr f32 kDt = 1.0f / 30;

// Owns one announcement per test, made after the base fixture's set-up and disposed before its
// teardown. Creation already looks up the pictures (a missing one is reported there, see
// NoPacksDrawNothing), so the packs have to be in place first.
class RgAnnounceTest : public hud_rig::BattleHud {
 protected:
  void SetUp() override {
    BattleHud::SetUp();
    ann = CreateRgAnnounce();
    ASSERT_NE(ann, nullptr);
  }
  void TearDown() override {
    // gtest runs TearDown even when SetUp stopped at a fatal assertion, so ann may still be null
    // here.
    if (ann) DisposeRgAnnounce(ann);
    BattleHud::TearDown();
  }
  // One frame: time passes, the announcement draws; what it queued.
  std::vector<Drawn> frame(f32 dt = kDt) {
    // The draw job comes first so that the queue read at the end holds this frame's pieces alone;
    // a call that stays on must give two pieces each frame, not a growing number.
    RgDrawJob(InstanceOfRgDraw());
    RgAnnouncePassTime(ann, dt);
    RgAnnounceDisp(ann);
    return queued(ann->m_pPaint);
  }
  // Keeps only the glyphs cut from time_pt.bmp, so bands, titles and lines drop out and the totals
  // read as one run of digits, row after row.
  std::string digits(const std::vector<Drawn> &v) {
    return hud_rig::text_of(v, "time_pt.bmp", RgBattleCommonDataAnnounceFont(env));
  }
  // A picture's name as the game looks it up.
  static std::string bare(const std::string &s) {
    // The length test also keeps size() - 4 from wrapping round on short names. "round1_2.bmp"
    // gives "round1_2"; the band's empty name stays empty.
    return s.size() > 4 && s.compare(s.size() - 4, 4, ".bmp") == 0 ? s.substr(0, s.size() - 4) : s;
  }
  RgAnnounce *ann = nullptr;
};

TEST_F(RgAnnounceTest, SharedAssetsHoldPacksAndFonts) {
  EXPECT_NE(RgBattleCommonDataGetWeaponMot(env), nullptr) << "weponall.fpk is on the disc too";
  ASSERT_NE(RgBattleCommonDataGetDispTex(env), nullptr);
  struct Case {
    RgFont *font;
    const char *pic;
    s32 glyphs;
  } cases[] = {
      {RgBattleCommonDataBulletFont(env), "bullet.bmp", 13},
      {RgBattleCommonDataTimeFont(env), "time.bmp", 14},
      {RgBattleCommonDataDispWeaponFont(env), "wpn_font.bmp", 39},
      {RgBattleCommonDataAnnounceFont(env), "time_pt.bmp", 11},
  };
  for (const Case &c : cases) {
    ASSERT_NE(c.font, nullptr) << c.pic;
    ASSERT_NE(c.font->m_pPic, nullptr) << c.pic;
    EXPECT_STREQ(c.font->m_pPic->m_szName, c.pic);
    EXPECT_EQ(c.font->m_nNum, c.glyphs) << c.pic;
  }
  // A few glyphs as the tables give them: '/' of the bullets, 'k' of the
  // time, 'W' and '-' of the weapon names.
  const RgFontGlyph *slash = &RgBattleCommonDataBulletFont(env)->m_pTable[11];
  EXPECT_EQ(slash->m_nCode, '/');
  EXPECT_EQ(slash->m_nU, 105);
  const RgFontGlyph *k = &RgBattleCommonDataTimeFont(env)->m_pTable[13];
  EXPECT_EQ(k->m_nCode, 'k');
  EXPECT_EQ(k->m_nW, 31);
  EXPECT_EQ(k->m_nH, 20);
  // 'W' - 'A' is 22, so this entry fits letters in order from the table's start.
  const RgFontGlyph *w = &RgBattleCommonDataDispWeaponFont(env)->m_pTable[22];
  EXPECT_EQ(w->m_nCode, 'W');
  EXPECT_EQ(w->m_nU, 210);
  EXPECT_EQ(w->m_nAdvance, -1);
  const RgFontGlyph *dash = &RgBattleCommonDataDispWeaponFont(env)->m_pTable[36];
  EXPECT_EQ(dash->m_nCode, '-');
  EXPECT_EQ(dash->m_nV, 16);
  EXPECT_EQ(dash->m_nAdvance, -2);

  // A second load reports and goes on; the release leaves every field none.
  rg_report_reset_for_tests();
  // The release empties the object but leaves the object itself: env is read and loaded again
  // below, and is still what the singleton table holds under its id.
  RgBattleCommonDataDispose(env);
  for (void *f : {(void *)env->m_pWeaponMot, (void *)env->m_pDispTex, (void *)env->m_pBulletFont,
                  (void *)env->m_pTimeFont, (void *)env->m_pDispWeaponFont, (void *)env->m_pAnnounceAdd,
                  (void *)env->m_pAnnounceSub, (void *)env->m_pAnnounceFont})
    EXPECT_EQ(f, nullptr);
  RgBattleCommonDataLoad(env);
  EXPECT_EQ(rg_report_count(), 0) << "a load after the release is a first load";
  EXPECT_EQ(InstanceOfRgBattleCommonData(), env) << "one object, registered under its id";
  EXPECT_EQ(RgSingletonIDGet(RG_SID_BATTLE_COMMON), env);
  RgBattleCommonDataDispose(nullptr);
  EXPECT_STREQ(rg_report_last(), "not loaded battle common data");
}

TEST_F(RgAnnounceTest, CallsDrawTheirPairsOneTable) {
  EXPECT_EQ(ann->m_pPaint->m_nPrio, 5);
  // This value stands for "no time limit". An f32 holds 1e8 exactly, so the exact comparison
  // works, and neighbouring values there are 8 apart, so taking 1/30 from it would change nothing.
  EXPECT_EQ(ann->m_fTime, 100000000.0f);
  EXPECT_EQ(ann->m_nY, 153);
  for (int i = 0; i < RG_ANNOUNCE_PIC_NUM; ++i) EXPECT_NE(ann->m_apPics[i], nullptr) << i;
  // The expected pieces are in queue order. The two-sided calls queue YOU WIN first either way;
  // only the sign of x tells which half each result stands in.
  struct Case {
    s32 index;
    std::vector<std::pair<std::string, s32>> pics;  // subtractive then additive, with x
  } cases[] = {
      {RG_ANNOUNCE_ROUND1, {{"round1_2", 0}, {"round1_1", 0}}},
      {RG_ANNOUNCE_ROUND3, {{"round3_2", 0}, {"round3_1", 0}}},
      {RG_ANNOUNCE_READY, {{"ready_2", 0}, {"ready_1", 0}}},
      {RG_ANNOUNCE_FIGHT, {{"fight_2", 0}, {"fight_1", 0}}},
      {RG_ANNOUNCE_YOULOSE, {{"youlos_2", 0}, {"youlos_1", 0}}},
      {RG_ANNOUNCE_TIMEOVER, {{"tmover_2", 0}, {"tmover_1", 0}}},
      {RG_ANNOUNCE_GAMECLEAR, {{"gmcler_2", 0}, {"gmcler_1", 0}}},
      {RG_ANNOUNCE_YOUWIN_YOULOSE, {{"youwin_2", -128}, {"youwin_1", -128}, {"youlos_2", 128}, {"youlos_1", 128}}},
      {RG_ANNOUNCE_YOULOSE_YOUWIN, {{"youwin_2", 128}, {"youwin_1", 128}, {"youlos_2", -128}, {"youlos_1", -128}}},
      {14, {}},
      {-1, {}},
      {0x7FFFFFFF, {}},
  };
  for (const Case &c : cases) {
    // With another call set beforehand, the cases without pictures (14, -1, 0x7FFFFFFF) prove that
    // an index with no call takes the old one down instead of leaving it up.
    RgAnnounceDispInit(ann, RG_ANNOUNCE_DRAW);  // something to clear
    RgAnnounceDispInit(ann, c.index);
    const std::vector<Drawn> v = frame();
    // Has to be fatal, since the loop below indexes c.pics by the number of pieces drawn.
    ASSERT_EQ(v.size(), c.pics.size()) << c.index;
    for (size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(bare(v[i].pic), c.pics[i].first) << c.index;
      EXPECT_EQ(v[i].x, c.pics[i].second) << c.index;
      EXPECT_EQ(v[i].y, 153) << c.index;
      EXPECT_EQ(v[i].mode, 32u) << c.index << ": in the picture's own size";
      EXPECT_EQ(v[i].alpha, i % 2 ? 1 : 2) << c.index << ": subtractive under additive";
    }
  }
}

TEST_F(RgAnnounceTest, TimedCallShowsFifteenFramesAndUntimedStays) {
  RgAnnounceDispInitTime(ann, RG_ANNOUNCE_READY, 0.5f);
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(frame().size(), 2u) << "frame " << i;
  EXPECT_EQ(frame().size(), 0u) << "0.5 s are over";
  // The time ends at exactly zero, not a little below it, and the call's draw function is dropped
  // with it.
  EXPECT_EQ(ann->m_fTime, 0.0f);
  EXPECT_EQ(ann->m_pFunc, nullptr);

  RgAnnounceDispInit(ann, RG_ANNOUNCE_FIGHT);
  for (int i = 0; i < 300; ++i) frame();
  EXPECT_EQ(frame().size(), 2u) << "an untimed call stays until replaced";
  // Index 20 has no call, so the 0.5 s are not kept: FIGHT is taken down and the time is back at
  // its untimed value.
  RgAnnounceDispInitTime(ann, 20, 0.5f);
  EXPECT_EQ(ann->m_fTime, 100000000.0f) << "no call, no time";
  EXPECT_EQ(frame().size(), 0u);
}

TEST_F(RgAnnounceTest, StageTotalsFadeInThenShowTimeAndDamage) {
  // The time is in hundredths of a second: 12345 = 2 * 6000 + 3 * 100 + 45. The damage is cut, not
  // rounded, so 99.9 shows as 99.
  RgAnnounceSetStageClear(ann, 12345, 99.9f);
  for (int i = 1; i <= 9; ++i) {
    const std::vector<Drawn> v = frame();
    ASSERT_EQ(v.size(), 1u) << "frame " << i << ": the band alone";
    // The band's opacity grows by 8 a frame, 8 to 72 over these nine; titles and digits wait until
    // it reaches 80.
    EXPECT_EQ(v[0].colour[3], 8 * i);
    EXPECT_EQ(v[0].pic, "");
  }
  const std::vector<Drawn> v = frame();
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[0].colour[3], 80) << "full at the tenth frame";
  EXPECT_EQ(v[0].y, 218);
  EXPECT_EQ(v[0].h, 128);
  EXPECT_EQ(v[0].w, 512);
  EXPECT_EQ(v[0].alpha, 0);
  EXPECT_EQ(digits(v), "02034599") << "02 minutes, 03 seconds, 45 hundredths, then 99 damage";
  // The pieces and where they lie.
  std::vector<std::pair<std::string, std::pair<s32, s32>>> where;
  for (const Drawn &d : v) where.push_back({bare(d.pic), {d.x, d.y}});
  const std::vector<std::pair<std::string, std::pair<s32, s32>>> expect = {
      {"", {0, 218}},
      {"total_1", {0, 232}},
      {"time_pt", {227, 263}}, {"time_pt", {239, 263}},
      {"time_pt", {256, 263}}, {"time_pt", {268, 263}},
      {"time_pt", {290, 263}}, {"time_pt", {302, 263}},
      {"total_2a", {0, 255}},
      {"total_1", {0, 289}},
      {"time_pt", {263, 313}}, {"time_pt", {275, 313}},  // "99" ends at 287
      {"total_2b", {0, 297}},
  };
  EXPECT_EQ(where, expect);
  EXPECT_EQ(v[1].vh, 24);
  // Piece 9 is the second total_1: the band, one title, six time digits and total_2a come before
  // it. Both titles are cut from the same picture at different heights.
  EXPECT_EQ(v[9].v, 56) << "the damage title's part of the picture";
  EXPECT_EQ(v[9].vh, 18);
  EXPECT_EQ(frame().size(), v.size()) << "stays";
}

TEST_F(RgAnnounceTest, GameTotalsSumTheStagesAndClampWhatTheDigitsShow) {
  // 700000 hundredths are 116 min 40 s, shown as 99:59:99. The sum, 718345, is beyond the limit
  // too, and so are 250 damage and the damage sum of 280.5, both shown as 99.
  const u32 times[3] = {12345, 6000, 700000};  // the last beyond 99 minutes
  const f32 damages[3] = {10.5f, 20.0f, 250.0f};
  RgAnnounceSetGameClear(ann, times, damages, 3);
  for (int i = 0; i < 9; ++i) frame();
  const std::vector<Drawn> v = frame();
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[0].y, 200);
  EXPECT_EQ(v[0].h, 150);
  // Rows: each stage's time and damage, then the line and both sums.
  EXPECT_EQ(digits(v), "020345" "10" "010000" "20" "995999" "99" "995999" "99");
  int lines = 0;
  // Band and line both have no picture; the height of 1 tells the line apart.
  for (const Drawn &d : v)
    if (d.pic.empty() && d.h == 1) {
      ++lines;
      EXPECT_EQ(d.y, 316);
      EXPECT_EQ(d.colour[0], 128);
    }
  EXPECT_EQ(lines, 1);

  rg_report_reset_for_tests();
  u32 many[16] = {};
  f32 dmg[16] = {};
  RgAnnounceSetGameClear(ann, many, dmg, 16);
  // A refused call changes nothing here: the count is still the 3 of the earlier call.
  EXPECT_EQ(ann->m_uStage, 3u) << "sixteen stages are refused";
  EXPECT_STREQ(rg_report_last(), "uStage < sizeof(pAnn->m_auTotalTime) / sizeof(pAnn->m_auTotalTime[0])");
  RgAnnounceSetStageClear(ann, 0, 0.0f);
  // Stage and game totals exclude each other: setting one switches the other off.
  EXPECT_EQ(ann->m_bGameTotal, 0);
  RgAnnounceDispOff(ann);
  EXPECT_EQ(ann->m_bStageTotal, 0);
  EXPECT_EQ(frame().size(), 0u);
}

// Without the announcement packs no call draws and nothing breaks.
class RgAnnounceNoPacks : public hud_rig::BattleHud {
 protected:
  // gtest calls this in place of the base's version, once before the suite's first SetUp, so the
  // packs named here are already gone from the disc when the shared data loads.
  static void SetUpTestSuite() {
    disc_ = zt_cd::disc_image(zt::battle_pack_files("ZTX", {"announce_p.bxx", "announce_n.bxx", "btl_all.bxx"}));
  }
};

TEST_F(RgAnnounceNoPacks, NoPacksDrawNothing) {
  EXPECT_EQ(RgBattleCommonDataAnnounceAdd(env), nullptr);
  EXPECT_EQ(RgBattleCommonDataAnnounceFont(env), nullptr);
  EXPECT_EQ(RgBattleCommonDataGetDispTex(env), nullptr);
  EXPECT_EQ(RgBattleCommonDataBulletFont(env), nullptr) << "no fonts without btl_all.bxx";
  EXPECT_EQ(RgBattleCommonDataTimeFont(env), nullptr);
  EXPECT_EQ(RgBattleCommonDataDispWeaponFont(env), nullptr);
  // Clears whatever loading without the packs reported, so the count below is the creation's
  // alone. That is also why this fixture does not create the announcement in SetUp.
  rg_report_reset_for_tests();
  RgAnnounce *a = CreateRgAnnounce();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(rg_report_count(), RG_ANNOUNCE_PIC_NUM) << "each missing picture reported once";
  EXPECT_STREQ(rg_report_last(), "pAnn->m_apPics[ID_cntinu_2] != NIL");
  RgAnnounceDispInit(a, RG_ANNOUNCE_FIGHT);
  RgAnnounceSetStageClear(a, 100, 1.0f);
  for (int i = 0; i < 10; ++i) RgAnnounceDisp(a);
  for (const Drawn &d : queued(a->m_pPaint)) EXPECT_EQ(d.pic, "") << "only the band, no picture, no digit";
  // No fixture owns this one, so the test gives it back before the base's teardown.
  DisposeRgAnnounce(a);
}

}  // namespace
