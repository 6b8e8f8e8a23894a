// The battle HUD over the fixture battle pack: the top board's clock, win
// marks and name plates, the weapon panels' texts and gauges, the lock-on
// marker's states and jitter, all read back from the painters' queues.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/robot/rg_disp_gameinfo.h"
#include "game1/robot/rg_disp_life.h"
#include "game1/robot/rg_disp_wpn1p.h"
#include "game1/robot/rg_disp_wpn2p.h"
#include "game1/robot/rg_disp_wpn_dat.h"
#include "game1/robot/rg_font.h"
#include "game1/robot/rg_gauge.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_stats.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_math.h"
#include "tests/game1/robot/battle_hud_rig.h"

namespace {

using hud_rig::Drawn;
using hud_rig::queued;
using hud_rig::text_of;
// One step is a thirtieth of a second, so a loop of 60 steps passes about two seconds and one of
// 90 about three.
constexpr f32 kDt = 1.0f / 30;

class RgDispHud : public hud_rig::BattleHud {
 protected:
  // Puts robot 0 at the origin and robot 1 at 30 on the x axis, with characters 0 and 3. The
  // plate, closeness and jitter checks below rest on these positions and characters, so changing
  // them here changes their expected numbers.
  void SetUp() override {
    BattleHud::SetUp();
    group_ = CreateRgGeomGroup();
    for (int i = 0; i < 2; ++i) {
      InitRgRobotSpec(&robot_spec_[i]);
      robot_spec_[i].m_nCharID = i ? 3 : 0;
      robot_[i] = CreateRgRobot();
      RgRobotSetSpec(robot_[i], &robot_spec_[i]);
      RgGeomRobot *body = RgGeomGroupCreateRobot(group_, robot_[i]);
      RgRobotSetGeom(robot_[i], body);
      const ZrgVector at = {i ? 30.0f : 0.0f, 0.0f, 0.0f, 1.0f};
      RgGeomPointSetPos(&body->m_inBall.m_inPoint, &at);
    }
  }
  // The slots are emptied before each robot goes, because the weapons in them belong to the
  // fixture and are disposed in the next loop. The group that holds the robots' bodies goes after
  // both, and the rig underneath last.
  void TearDown() override {
    for (RgRobot *r : robot_) {
      for (RgWeapon *&w : r->m_pBody->m_apWeapon) w = nullptr;  // the test's own
      DisposeRgRobot(r);
    }
    for (auto &row : weapons_)
      for (WeaponFix &f : row)
        if (f.wpn) DisposeRgWeapon(f.wpn);
    DisposeRgGeomGroup(group_);
    BattleHud::TearDown();
  }
  // A weapon of the kind's initialiser (no model) in the robot's slot,
  // with `left` of its `capacity`; the test disposes it.
  RgWeapon *arm(int robot, int slot, const char *name, void (*init)(RgWeaponEss *), f32 capacity, f32 left) {
    // The entry is reused when a slot is armed a second time, which the one-screen test does to
    // swap a weapon while the panel is watching.
    WeaponFix &f = weapons_[robot][slot];
    // The old one goes after the new one is made: a new weapon at the old
    // one's address would look unchanged.
    RgWeapon *old = f.wpn;
    f.ess = {};
    // The initialiser fills in the kind's own values first. The model flag, capacity and name are
    // set after it so that they are what the weapon is made from.
    init(&f.ess.m_inHead);
    f.ess.m_inHead.m_bHasModel = 0;
    f.ess.m_inHead.m_fShotNum = capacity;
    snprintf(f.ess.m_inHead.m_szName, sizeof f.ess.m_inHead.m_szName, "%s", name);
    const RgWeaponCreateInfo info = {robot_[robot], slot, nullptr, nullptr};
    f.wpn = CreateRgWeaponFromEssence(&f.ess.m_inHead, &info);
    // A new weapon starts full, so the amount spent is taken off: 50 with 12.7 left means
    // subtracting 37.3.
    RgWeaponSubShotNum(f.wpn, capacity - left);
    // The slot is written directly, so a panel learns of the new weapon from the robot's body when
    // it next looks there.
    robot_[robot]->m_pBody->m_apWeapon[slot] = f.wpn;
    if (old) DisposeRgWeapon(old);
    return f.wpn;
  }
  // Keeps a weapon together with the essence it was made from. The essence type has room for any
  // kind, and a null weapon marks a slot that was never armed, which TearDown skips.
  struct WeaponFix {
    RgWeaponEssAny ess;
    RgWeapon *wpn = nullptr;
  };
  // The queue is copied before the draw job runs, since the job empties it. Running the job here
  // also lets the next display call start from an empty queue, so counts such as "exactly one
  // picture" hold frame after frame.
  std::vector<Drawn> drawn(ZrgPaint2D *p) {
    std::vector<Drawn> v = queued(p);
    RgDrawJob(InstanceOfRgDraw());
    return v;
  }
  // Keeps the queue order, so the first and last entries are the first and last glyphs drawn with
  // that picture.
  static std::vector<Drawn> of_pic(const std::vector<Drawn> &v, const std::string &name) {
    std::vector<Drawn> out;
    for (const Drawn &d : v)
      if (d.pic == name) out.push_back(d);
    return out;
  }
  // The three fonts are handed to text_of, which turns queued glyphs back into characters. Each
  // must be paired with the picture its text is drawn from.
  RgFont *time_font() { return RgBattleCommonDataTimeFont(env); }
  RgFont *bullet_font() { return RgBattleCommonDataBulletFont(env); }
  RgFont *name_font() { return RgBattleCommonDataDispWeaponFont(env); }
  RgGeomGroup *group_ = nullptr;
  RgRobotSpec robot_spec_[2];
  RgRobot *robot_[2] = {};
  // Indexed by robot, then by slot, the same way as the arguments of arm.
  WeaponFix weapons_[2][3];
};

TEST_F(RgDispHud, ClockWinMarksAndPlatesOneTable) {
  RgDispLife *life = CreateRgDispLife(RgBattleCommonDataGetDispTex(env), time_font());
  ASSERT_NE(life, nullptr);
  EXPECT_EQ(life->m_pPaint->m_nPrio, 4);
  RgDispLifeSetRobot(life, robot_[0], robot_[1]);
  struct Case {
    f32 clock;
    s32 win1, win2;
    // A bit for each side: 1 blinks the left marks and 3 blinks both. In the off part of the blink
    // the newest win is left out, so two wins with the left bit set show as one at 0.7 and the
    // right side keeps its two.
    u32 blink;
    f32 blink_time;  // frames of blink time passed first
    const char *text;
    const char *left, *right;  // win pictures drawn
  } cases[] = {
      {179.995f, 0, 0, 0, 0.0f, "02'59\"99", "l_a_0win.bmp", "r_a_0win.bmp"},
      {0.0f, 1, 2, 0, 0.0f, "00'00\"00", "l_a_1win.bmp", "r_a_2win.bmp"},
      {180.0f, -3, 7, 0, 0.0f, "03'00\"00", "l_a_0win.bmp", "r_a_2win.bmp"},
      {12345.0f, 2, 1, 0, 0.0f, "99'59\"99", "l_a_2win.bmp", "r_a_1win.bmp"},  // beyond 99 minutes
      {1.0f, 0, 1, 3, 0.7f, "00'01\"00", "l_a_0win.bmp", "r_a_0win.bmp"},    // blinking: 0 stays 0
      {1.0f, 0, 1, 3, 0.2f, "00'01\"00", "l_a_0win.bmp", "r_a_1win.bmp"},
      {1.0f, 2, 2, 1, 0.7f, "00'01\"00", "l_a_1win.bmp", "r_a_2win.bmp"},
  };
  for (const Case &c : cases) {
    // The clock is cut to hundredths, not rounded: 179.995 is 2 minutes and 59.995 seconds and
    // reads 02'59"99, not 03'00"00.
    RgDispLifeSetTimer(life, c.clock);
    // The negative time must leave the case's clock as it was, or the text check below would fail.
    RgDispLifeSetTimer(life, -5.0f);  // ignored
    RgDispLifeSetWin(life, c.win1, c.win2, c.blink);
    // Blink time adds up over calls, so it is put back to zero to give each case the phase its own
    // row asks for.
    life->m_fBlinkTime = 0.0f;
    RgDispLifePassTime(life, c.blink_time);
    RgDispLifeDisp(life);
    const std::vector<Drawn> v = drawn(life->m_pPaint);
    EXPECT_EQ(text_of(v, "time.bmp", time_font()), c.text) << c.clock;
    const std::vector<Drawn> glyphs = of_pic(v, "time.bmp");
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs[0].x, 62);
    EXPECT_EQ(glyphs[0].y, 61);
    // Exactly one picture is expected for each side, so a mark left from the case before would
    // show up as a wrong count or name.
    const std::vector<Drawn> l = of_pic(v, c.left), r = of_pic(v, c.right);
    ASSERT_EQ(l.size(), 1u) << c.clock << " " << c.left;
    ASSERT_EQ(r.size(), 1u) << c.clock << " " << c.right;
    EXPECT_EQ(l[0].x, 0);
    EXPECT_EQ(r[0].x, 464);
    EXPECT_EQ(r[0].y, 64);
  }
  // Win counts are held between 0 and 2 when they are stored, not just when they are drawn.
  RgDispLifeSetWin(life, -1, 9, 0);
  EXPECT_EQ(life->m_anWin[0], 0);
  EXPECT_EQ(life->m_anWin[1], 2);

  // Boards, plates of characters 0 and 3, and the versus boards.
  RgDispLifeDisp(life);
  std::vector<Drawn> v = drawn(life->m_pPaint);
  ASSERT_GE(v.size(), 2u);
  // The boards come first in the queue, ahead of the plates and marks that sit on them.
  EXPECT_EQ(v[0].pic, "board_nb.bmp");
  EXPECT_EQ(v[0].y, 16);
  EXPECT_EQ(v[1].pic, "board_na.bmp");
  const std::vector<Drawn> plates = of_pic(v, "vavename.bmp");
  ASSERT_EQ(plates.size(), 2u);
  // The plate is cut from one shared picture by character: character 0 takes the cell at 0, 0 with
  // width 88, while character 3 takes the one at 88, 32 with width 80.
  EXPECT_EQ(std::vector<s32>({plates[0].x, plates[0].y, plates[0].u, plates[0].v, plates[0].w}),
            std::vector<s32>({26, 20, 0, 0, 88}));
  EXPECT_EQ(std::vector<s32>({plates[1].x, plates[1].y, plates[1].u, plates[1].v, plates[1].w}),
            std::vector<s32>({406, 46, 88, 32, 80}));
  RgDispLifeSetVsMode(life, 1);
  RgDispLifeDisp(life);
  v = drawn(life->m_pPaint);
  EXPECT_EQ(v[0].pic, "board_nd.bmp");
  EXPECT_EQ(v[1].pic, "board_nc.bmp");
  DisposeRgDispLife(life);
}

TEST_F(RgDispHud, LifeBarsFollowTheRobots) {
  RgDispLife *life = CreateRgDispLife(RgBattleCommonDataGetDispTex(env), time_font());
  RgDispLifeSetRobot(life, robot_[0], robot_[1]);
  const f32 full = RgRobotGetLife(robot_[0]);
  ASSERT_GT(full, 0.0f);
  // The gauge's maximum is picked up from the robot as time passes, so one step is needed before
  // it can be read.
  RgDispLifePassTime(life, kDt);
  EXPECT_EQ(RgGaugeGetMax(life->m_apLife[0]), full);
  robot_[1]->m_pBody->m_fLife = full / 2;
  // The gauge moves towards the new life over several steps. Two seconds are enough for it to
  // arrive, and the exact comparison below shows that it lands on the value and does not just come
  // near it.
  for (int i = 0; i < 60; ++i) RgDispLifePassTime(life, kDt);
  EXPECT_EQ(RgGaugeGetValue(life->m_apLife[1]), full / 2) << "eased down to the robot's life";
  EXPECT_EQ(RgGaugeGetValue(life->m_apLife[0]), full);
  RgDispLifeDisp(life);
  const std::vector<Drawn> v = drawn(life->m_pPaint);
  const std::vector<Drawn> bar1 = of_pic(v, "bar_top1.bmp"), bar2 = of_pic(v, "bar_top2.bmp");
  ASSERT_EQ(bar1.size(), 1u);
  ASSERT_EQ(bar2.size(), 1u);
  EXPECT_EQ(bar1[0].x, 142);
  EXPECT_EQ(bar1[0].y, 24);
  EXPECT_EQ(bar1[0].alpha, 1);
  EXPECT_EQ(bar2[0].y, 47);
  // Both robots start with the same full life, so the shorter bar can come from nothing but the
  // halved one.
  EXPECT_LT(bar2[0].w, bar1[0].w) << "half a bar";
  DisposeRgDispLife(life);
}

TEST_F(RgDispHud, WeaponTextsOneTable) {
  struct Case {
    const char *what;
    void (*init)(RgWeaponEss *);
    f32 capacity, left;
    const char *text;
  } cases[] = {
      {"shot weapon", InitRgWeaponShotEssence, 50.0f, 12.7f, "12/50"},
      {"endless", InitRgWeaponShotEssence, 100000000.0f, 100000000.0f, ""},
      {"energy", InitRgWeaponEnergyEssence, 200.0f, 50.0f, "25%"},
      {"shield", InitRgWeaponShieldEssence, 30.0f, 10.0f, "33%"},
      {"melee", InitRgWeaponAttackEssence, 1.0f, 1.0f, ""},
      {"bare hands", InitRgWeaponUnArmedEssence, 1.0f, 1.0f, ""},
  };
  for (const Case &c : cases) {
    RgWeapon *w = arm(0, 0, "X", c.init, c.capacity, c.left);
    // The buffer starts with junk so that an expected empty text proves the function wrote the
    // terminator itself.
    char buf[RG_DISP_WPN_TEXT_MAX] = "junk";
    RgDispWpnDat_CreateRestNumStr(w, buf);
    EXPECT_STREQ(buf, c.text) << c.what;
  }
  char buf[RG_DISP_WPN_TEXT_MAX] = "junk";
  RgDispWpnDat_CreateRestNumStr(nullptr, buf);
  EXPECT_STREQ(buf, "");

  // Speed: none at rest and no draw from the generator; while moving the
  // number jitters by one around 36 tenths of the speed.
  zrg_rand_seed(77);
  // Peeks at the first number of the seeded sequence. Seeding again with 77 makes the code under
  // test see the same number, so its jitter can be predicted.
  const s32 first = ZrgRandInt();
  zrg_rand_seed(77);
  RgDispWpnDat_CreateSpeedStr(robot_[0], buf);
  EXPECT_STREQ(buf, "0 k");
  // The next number is still the first of the sequence, which would not be so if the call above
  // had taken one.
  EXPECT_EQ(ZrgRandInt(), first) << "no jitter drawn at rest";
  // The speed across is the root of 9 + 16, which is 5, and 5 times 3.6 is 18.
  const ZrgVector vel = {3.0f, -20.0f, 4.0f, 0.0f};  // 5 across, the fall ignored
  RgGeomPointSetVel(&RgRobotGetGeom(robot_[0])->m_inBall.m_inPoint, &vel);
  zrg_rand_seed(77);
  RgDispWpnDat_CreateSpeedStr(robot_[0], buf);
  // The two low bits of the random number, less one, are added to 18, so the text lies between 17
  // and 20.
  EXPECT_EQ(std::string(buf), std::to_string(18 + (first & 3) - 1) + " k");
  RgDispWpnDat_CreateSpeedStr(nullptr, buf);
  EXPECT_STREQ(buf, "");

  // The names are laid out in cells of 64 by 16. ER-VX at 64, 144 is column 1, row 9. The
  // lower-case name is found too, but LW-VX is not taken for LW-VX4, so the start of a name is not
  // enough.
  struct Name {
    const char *name;
    s32 found, u, v;
  } names[] = {{"SWD21AG", 1, 0, 0}, {"grd20ag", 1, 0, 80}, {"ER-VX", 1, 64, 144}, {"ECM2-VX", 1, 128, 176},
               {"LW-VX4", 1, 192, 112}, {"LW-VX", 0, 0, 0}, {"", 0, 0, 0}};
  for (const Name &n : names) {
    s32 uvwh[4] = {};
    EXPECT_EQ(RgDispWpnDat_GetNameUVWH(n.name, uvwh), n.found) << n.name;
    // For a name that is not found only the return value is checked, not what is left in the
    // rectangle.
    if (!n.found) continue;
    EXPECT_EQ(uvwh[0], n.u) << n.name;
    EXPECT_EQ(uvwh[1], n.v) << n.name;
    EXPECT_EQ(uvwh[2], 64);
    EXPECT_EQ(uvwh[3], 16);
  }
  // With no name the function returns before it needs the output, so both pointers may be null.
  EXPECT_EQ(RgDispWpnDat_GetNameUVWH(nullptr, nullptr), 0);
}

TEST_F(RgDispHud, OneScreenPanelShowsSlotsGaugesAndSpeed) {
  // Slot 0 gets a counted weapon, slot 1 the bare hands, and slot 2 stays empty, so one panel
  // covers the three kinds of slot.
  arm(0, 0, "LG24VX", InitRgWeaponShotEssence, 50.0f, 50.0f);
  arm(0, 1, "UNARMED", InitRgWeaponUnArmedEssence, 1.0f, 1.0f);
  RgDispWpn1P *p = CreateRgDispWpn1P(RgBattleCommonDataGetDispTex(env));
  ASSERT_NE(p, nullptr);
  RgDispWpn1PDisp(p);
  EXPECT_EQ(p->m_pPaint->m_uReqNum, 0u) << "nothing without a robot";
  RgDispWpn1PSetRobot(p, robot_[0]);
  EXPECT_EQ(p->m_aSlot[0].m_pGauge->m_bActive, 1);
  EXPECT_EQ(p->m_aSlot[1].m_pGauge->m_bActive, 0) << "the bare hands have no gauge";
  EXPECT_EQ(p->m_aSlot[2].m_pWeapon, nullptr);
  // Half the shots are spent after the panel has taken the weapon, and the three seconds that
  // follow let the gauge catch up.
  RgWeaponSubShotNum(weapons_[0][0].wpn, 25.0f);
  for (int i = 0; i < 90; ++i) RgDispWpn1PPassTime(p, kDt);
  RgDispWpn1PDisp(p);
  const std::vector<Drawn> v = drawn(p->m_pPaint);
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(v[0].pic, "board_sb.bmp");
  EXPECT_EQ(v[0].y, 352);
  EXPECT_EQ(v[1].pic, "board_sa.bmp");
  EXPECT_EQ(v[2].pic, "boost.bmp");
  EXPECT_EQ(v[2].x, 160);
  // The speed text is "0 k", but a space queues no glyph, so it reads back without one.
  EXPECT_EQ(text_of(v, "time.bmp", time_font()), "0k");
  EXPECT_EQ(text_of(v, "bullet.bmp", bullet_font()), "25/50") << "the left slot's count; none for the bare hands";
  // The neighbouring literals join into one string. The empty third slot is named UNARMED just
  // like the real bare hands in the second.
  EXPECT_EQ(text_of(v, "wpn_font.bmp", name_font()), "LG24VX" "UNARMED" "UNARMED")
      << "names in slot order";
  const std::vector<Drawn> bars = of_pic(v, "bar_wepl.bmp");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].x, 114);
  EXPECT_EQ(bars[0].y, 383);
  EXPECT_TRUE(of_pic(v, "bar_wepr.bmp").empty());
  EXPECT_TRUE(of_pic(v, "bar_wepb.bmp").empty());
  // The count right-aligned to end at 183.
  const std::vector<Drawn> count = of_pic(v, "bullet.bmp");
  ASSERT_FALSE(count.empty());
  // The pen ends at 183 after an advance of 8, so the last glyph starts at 175. It is 11 wide and
  // therefore reaches 186, three past the pen.
  EXPECT_EQ(count.back().x + count.back().uw, 183 - 8 + 11) << "pen at 183 less the last advance, plus its width";
  // Another weapon in the slot gets a bar of its own amount.
  arm(0, 0, "HG45VX", InitRgWeaponShotEssence, 20.0f, 20.0f);
  // One step is enough for the panel to notice the swapped weapon and set the gauge anew, without
  // easing from the old amount.
  RgDispWpn1PPassTime(p, kDt);
  RgDispWpn1PDisp(p);
  const std::vector<Drawn> full = of_pic(drawn(p->m_pPaint), "bar_wepl.bmp");
  ASSERT_EQ(full.size(), 1u);
  // Measured against the old maximum of 50, the 20 shots would fill two fifths of the 74, about
  // 29.
  EXPECT_EQ(full[0].w, 74) << "full, not 20 of the old 50";
  EXPECT_EQ(RgGaugeGetMax(p->m_aSlot[0].m_pGauge), 20.0f);
  // A weapon taken away shows "UNARMED" at once.
  robot_[0]->m_pBody->m_apWeapon[0] = nullptr;
  // No time is passed before this call, so the display itself must look at the robot's slot again
  // and not trust the weapon it remembered.
  RgDispWpn1PDisp(p);
  EXPECT_EQ(text_of(drawn(p->m_pPaint), "wpn_font.bmp", name_font()), "UNARMED" "UNARMED" "UNARMED");
  DisposeRgDispWpn1P(p);
}

TEST_F(RgDispHud, SplitPanelsDrawEachPlayerInItsHalf) {
  // The players get their weapons in different slots, the first and the last, so a mix-up of
  // players or of slot order would change the name texts.
  arm(0, 0, "HG45VX", InitRgWeaponShotEssence, 20.0f, 7.0f);
  arm(1, 2, "SHD02AG", InitRgWeaponShieldEssence, 100000000.0f, 100000000.0f);
  RgDispWpn2P *p = CreateRgDispWpn2P();
  ASSERT_NE(p, nullptr);
  RgDispWpn2PSetRobot(p, robot_[0], robot_[1]);
  RgDispWpn2PPassTime(p, kDt);
  RgDispWpn2PDisp(p);
  // Both queues are copied before the single draw job. Using drawn on the first would run the job
  // and empty the second as well.
  const std::vector<Drawn> a = queued(p->m_aPlayer[0].m_pPaint), b = queued(p->m_aPlayer[1].m_pPaint);
  RgDrawJob(InstanceOfRgDraw());
  EXPECT_EQ(p->m_aPlayer[0].m_pPaint->m_nDrawID, 0);
  EXPECT_EQ(p->m_aPlayer[1].m_pPaint->m_nDrawID, 1);
  EXPECT_EQ(text_of(a, "wpn_font.bmp", name_font()), "HG45VX" "UNARMED" "UNARMED");
  EXPECT_EQ(text_of(a, "bullet.bmp", bullet_font()), "7/20");
  EXPECT_EQ(text_of(b, "wpn_font.bmp", name_font()), "UNARMED" "UNARMED" "SHD02AG");
  EXPECT_EQ(text_of(b, "bullet.bmp", bullet_font()), "") << "an endless shield counts nothing";
  // The second panel is the first one moved by half the 512-wide screen: 8 + 256 is 264.
  const std::vector<Drawn> na = of_pic(a, "wpn_font.bmp"), nb = of_pic(b, "wpn_font.bmp");
  EXPECT_EQ(na[0].x, 8);
  EXPECT_EQ(na[0].y, 360);
  EXPECT_EQ(nb.back().y, 400);
  EXPECT_EQ(nb[0].x, 264);
  const std::vector<Drawn> board = of_pic(b, "board_sa.bmp");
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(std::vector<s32>({board[0].x, board[0].y, board[0].w, board[0].h, board[0].u, board[0].v}),
            std::vector<s32>({264, 420, 232, 24, 120, 64}));
  // A robot-less entry draws nothing.
  RgDispWpn2PSetRobot(p, robot_[0], nullptr);
  RgDispWpn2PDisp(p);
  EXPECT_EQ(p->m_aPlayer[1].m_pPaint->m_uReqNum, 0u);
  // Player 0 still has a robot and so has queued pictures. The job clears them before the panels
  // are disposed.
  RgDrawJob(InstanceOfRgDraw());
  DisposeRgDispWpn2P(p);
}

TEST_F(RgDispHud, MarkerAppearsShrinksAndJittersWhenConfused) {
  RgDispGameInfo *info = CreateRgDispGameInfo(RgBattleCommonDataGetDispTex(env));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->m_nLockStat, RG_DISP_LOCK_HIDDEN);
  RgDispGameInfoSetStudio(info, 1);
  EXPECT_EQ(info->m_pPaint->m_nDrawID, 1);
  // Without robots there must be no marker, but the call still has to be harmless.
  RgDispGameInfoDisplay(info);
  EXPECT_EQ(drawn(info->m_pPaint).size(), 0u) << "no robots: only the flush";
  RgDispGameInfoSetHostRobot(info, robot_[0]);
  RgDispGameInfoSetSubRobot(info, robot_[1]);

  // Sight gained: 0.1 a frame up to 1, placed on the opponent.
  robot_[0]->m_nStatusFlags = 1;
  // The scale after each frame is kept, so the growth can be checked along the way and not just at
  // its end.
  std::vector<f32> scales;
  for (int i = 0; i < 12; ++i) {
    RgDispGameInfoDisplay(info);
    const std::vector<Drawn> v = drawn(info->m_pPaint);
    scales.push_back(info->m_fScale);
    if (i == 11) {
      const ZrgPaint2DReq &r = info->m_pPaint->m_aReq[0];
      (void)r;
      ASSERT_FALSE(v.empty());
      EXPECT_EQ(v[0].pic, "001.bmp");
      EXPECT_EQ(v[0].mode, 485u);
      EXPECT_EQ(v[0].alpha, 1);
      EXPECT_EQ(of_pic(v, "polygon.bmp").size(), 1u) << "shown";
    }
  }
  EXPECT_EQ(scales[0], 0.0f) << "the first frame only turns it to appearing";
  // The first frame changes the state alone, so frame 5 has had five steps of 0.1. Adding 0.1
  // repeatedly is not exact in floats, hence the tolerance, while the final 1 is exact because the
  // growth stops there.
  EXPECT_NEAR(scales[5], 0.5f, 1e-5f);
  EXPECT_EQ(scales[11], 1.0f);
  EXPECT_EQ(info->m_nLockStat, RG_DISP_LOCK_SHOWN);

  // Sight lost: it shrinks where it was held, then hides.
  robot_[0]->m_nStatusFlags = 0;
  // The change to losing takes one display call. The position is held from the last drawn result,
  // which the test sets next.
  RgDispGameInfoDisplay(info);
  EXPECT_EQ(info->m_nLockStat, RG_DISP_LOCK_LOSING);
  drawn(info->m_pPaint);
  // These fields hold where the marker was last drawn. Known values are put in so that the next
  // request can be seen to reuse them in place of following the opponent.
  info->m_inResult.m_anDrawn[0] = 1600, info->m_inResult.m_anDrawn[1] = 3200;
  RgDispGameInfoDisplay(info);
  const ZrgPaint2DReq &held = info->m_pPaint->m_aReq[0];
  // The low two bits select how the offset is read, so they are masked out before comparing.
  EXPECT_EQ(held.m_uOffsetMode & 3u, (u32)ZRG_PAINT2D_OFS_2D);
  EXPECT_EQ(held.m_anOffset[0], 1600);
  EXPECT_EQ(held.m_anOffset[1], 3200);
  drawn(info->m_pPaint);
  // Twelve frames are more than the ten that a full scale needs at 0.1 a frame.
  for (int i = 0; i < 12; ++i) {
    RgDispGameInfoDisplay(info);
    drawn(info->m_pPaint);
  }
  EXPECT_EQ(info->m_nLockStat, RG_DISP_LOCK_HIDDEN);
  EXPECT_EQ(info->m_fScale, 0.0f);

  // Confused: at the host plus the generator's offsets, whatever the sight.
  RgRobotSetConfuse(robot_[0], 5.0f);
  zrg_rand_seed(1234);
  // The numbers must be drawn in the order x, y, z with these same ranges, because each call moves
  // the generator on. The declarations run from left to right, which keeps that order.
  const f32 ox = ZrgRand(-50.0f, 50.0f), oy = ZrgRand(-10.0f, 10.0f), oz = ZrgRand(-50.0f, 50.0f);
  zrg_rand_seed(1234);
  RgDispGameInfoDisplay(info);
  const ZrgPaint2DReq &r = info->m_pPaint->m_aReq[0];
  EXPECT_EQ(r.m_uOffsetMode & 3u, (u32)ZRG_PAINT2D_OFS_3D_FORCE);
  // The host stands at the origin, so the point is just the offset.
  EXPECT_EQ(r.m_afPoint[0], 0.0f + ox);
  EXPECT_EQ(r.m_afPoint[1], 0.0f + oy);
  EXPECT_EQ(r.m_afPoint[2], 0.0f + oz);
  EXPECT_EQ(r.m_fForceRadius, 180.0f);
  // The painter is given the info's own result record to write to, which is where the held
  // position and the pull come from in later frames.
  EXPECT_EQ(r.m_pResult, &info->m_inResult);
  // The marker was hidden with scale 0 and the sight flag is still clear, yet confusion sets it to
  // full size at once.
  EXPECT_EQ(info->m_fScale, 1.0f);
  EXPECT_EQ(info->m_nLockStat, RG_DISP_LOCK_APPEARING);
  drawn(info->m_pPaint);

  // The last report is cleared so that an earlier message cannot pass for the one expected here.
  // Confusion is then ended, since it would bypass the look at the state.
  rg_report_reset_for_tests();
  RgRobotSetConfuse(robot_[0], 0.0f);
  info->m_nLockStat = 7;
  RgDispGameInfoDisplay(info);
  EXPECT_STREQ(rg_report_last(), "unknown lock-on-stat 7");
  drawn(info->m_pPaint);
  DisposeRgDispGameInfo(info);
}

TEST_F(RgDispHud, ShownMarkerPointsOffScreenAndMarksReadyWeapons) {
  RgDispGameInfo *info = CreateRgDispGameInfo(RgBattleCommonDataGetDispTex(env));
  RgDispGameInfoSetHostRobot(info, robot_[0]);
  RgDispGameInfoSetSubRobot(info, robot_[1]);
  // Slot 0 is targetting and free, slot 1 is not targetting, and slot 2 is targetting but has time
  // left on its busy timer. They stand for a bright mark, no mark and a dim mark.
  RgWeapon *ready = arm(0, 0, "A", InitRgWeaponShotEssence, 10.0f, 10.0f);
  arm(0, 1, "B", InitRgWeaponShotEssence, 10.0f, 10.0f);  // not targetting
  RgWeapon *busy = arm(0, 2, "C", InitRgWeaponShotEssence, 10.0f, 10.0f);
  ready->m_bTargetting = busy->m_bTargetting = 1;
  busy->m_u.m_inShot.m_fBusyTimer = 0.3f;
  robot_[0]->m_nStatusFlags = 1;
  // The state and scale are set by hand to skip the frames of appearing.
  info->m_nLockStat = RG_DISP_LOCK_SHOWN;
  info->m_fScale = 1.0f;
  info->m_inResult.m_bPulled = 1;
  // Screen y grows downwards, so the negative value points up.
  info->m_inResult.m_afDir[0] = 0.0f, info->m_inResult.m_afDir[1] = -50.0f;  // straight up
  RgDispGameInfoDisplay(info);
  const std::vector<Drawn> v = drawn(info->m_pPaint);
  // Both angles are read after the display call, so the expected positions below use the same
  // values the call drew with.
  const f32 spin = info->m_fSpin, pulse = info->m_fPulse;
  EXPECT_NEAR(spin, 0.09817477f, 1e-6f);
  // Markers: the three rings, the arrow, then the weapons' marks.
  std::vector<std::string> names;
  for (const Drawn &d : v) names.push_back(d.pic);
  // Slot 1 adds no picture, while slot 2 adds two, 013 and 014, which sit opposite each other
  // above and below the centre.
  EXPECT_EQ(names, (std::vector<std::string>{"001.bmp", "002.bmp", "003.bmp", "polygon.bmp", "011.bmp", "013.bmp", "014.bmp"}));
  ASSERT_EQ(v.size(), 7u);
  // Distance 30: closeness 0.4, so the outer ring turns by -0.1 pi/2 and
  // the third grows by 0.99.
  EXPECT_NEAR(v[0].rot, -0.1f * 1.5707964f, 1e-5f);
  EXPECT_NEAR(v[2].scale, 0.99f, 1e-5f);
  EXPECT_EQ(v[1].rot, 0.0f);
  // The pull's angle is minus a quarter turn, and adding a quarter turn gives 0, so the arrow is
  // drawn unturned when it points straight up.
  EXPECT_NEAR(v[3].rot, atan2f(-50.0f, 0.0f) + 1.5707964f, 1e-6f) << "the arrow along the pull";
  // The arrow swings by up to 5 along the pull. The offset is turned back by the arrow's own
  // rotation n, as it is given in the turned picture's axes. Here n is 0, leaving x at about 0 and
  // y at about -r.
  const f32 k = atan2f(-50.0f, 0.0f), r = 5.0f * sinf(pulse), n = -(k + 1.5707964f);
  EXPECT_EQ(v[3].x, (s32)(r * cosf(k) * cosf(n) - r * sinf(k) * sinf(n)));
  EXPECT_EQ(v[3].y, (s32)(r * sinf(k) * cosf(n) + r * cosf(k) * sinf(n)));
  // Four times the spin is about 0.393, whose sine times 8 is about 3.06, cut to 3. The marks
  // therefore stand at -45 and 45, three closer to the centre than 48.
  const s32 w = (s32)(sinf(4.0f * spin) * 8.0f);
  EXPECT_EQ(v[4].x, w - 48);
  EXPECT_EQ(v[4].colour[0], 128) << "ready";
  EXPECT_EQ(v[5].y, w - 48);
  EXPECT_EQ(v[6].y, 48 - w);
  EXPECT_EQ(v[5].colour[0], 32) << "busy";
  for (const Drawn &d : v) EXPECT_EQ(d.mode, 485u);
  DisposeRgDispGameInfo(info);
}

// Without "btl_all.bxx" the panels draw no text and no picture.
class RgDispHudNoPack : public RgDispHud {
 protected:
  // The rig's own disc, without the pack.
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(zt::battle_pack_files("ZTX", {"btl_all.bxx"})); }
};

TEST_F(RgDispHudNoPack, PanelsDrawNothing) {
  arm(0, 0, "LG24VX", InitRgWeaponShotEssence, 50.0f, 50.0f);
  RgDispLife *life = CreateRgDispLife(RgBattleCommonDataGetDispTex(env), time_font());
  RgDispWpn1P *one = CreateRgDispWpn1P(RgBattleCommonDataGetDispTex(env));
  RgDispWpn2P *two = CreateRgDispWpn2P();
  RgDispGameInfo *info = CreateRgDispGameInfo(RgBattleCommonDataGetDispTex(env));
  // A missing pack must not stop the panels from being made, and the loop below needs all four.
  ASSERT_TRUE(life && one && two && info);
  RgDispLifeSetRobot(life, robot_[0], robot_[1]);
  RgDispWpn1PSetRobot(one, robot_[0]);
  RgDispWpn2PSetRobot(two, robot_[0], robot_[1]);
  RgDispGameInfoSetHostRobot(info, robot_[0]);
  RgDispGameInfoSetSubRobot(info, robot_[1]);
  robot_[0]->m_nStatusFlags = 1;
  // Twenty frames carry the marker through its whole growth and into the shown state, so the arrow
  // and marks are reached too.
  for (int i = 0; i < 20; ++i) {
    RgDispLifePassTime(life, kDt);
    RgDispWpn1PPassTime(one, kDt);
    RgDispWpn2PPassTime(two, kDt);
    RgDispLifeDisp(life);
    RgDispWpn1PDisp(one);
    RgDispWpn2PDisp(two);
    RgDispGameInfoDisplay(info);
    // Requests may still be queued, but none may name a picture. All five painters are read before
    // the one draw job empties them.
    for (ZrgPaint2D *p : {life->m_pPaint, one->m_pPaint, two->m_aPlayer[0].m_pPaint, two->m_aPlayer[1].m_pPaint,
                          info->m_pPaint})
      for (const Drawn &d : queued(p)) EXPECT_EQ(d.pic, "") << "frame " << i;
    RgDrawJob(InstanceOfRgDraw());
  }
  DisposeRgDispGameInfo(info);
  DisposeRgDispWpn2P(two);
  DisposeRgDispWpn1P(one);
  DisposeRgDispLife(life);
}

}  // namespace
