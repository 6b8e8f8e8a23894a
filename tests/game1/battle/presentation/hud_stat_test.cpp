// The status windows, damage numbers, name plates and key guide: where the
// windows settle, their status icons' turns, the digits and colours of a
// damage number and its life, and what the key guide shows by input state.
#include "game1/battle/presentation/hud_stat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/battle/battle_load.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/calc_rig.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/presentation/hud_kit.h"
#include "game1/battle/presentation/hud_rig.h"
#include "game1/engine/packet.h"
#include "platform/console/buttons.h"
#include "support/actor_skeleton.h"
#include "support/console_memory.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"

namespace {

using zt_calc::CalcUnit;

// A shorter sprite than a full comparison would need: these tests look at single fields, so the
// second texel corner and the alpha are dropped.
struct Spr {
  s32 x0, y0, x1, y1, u0, v0;
  u32 r, g, b;
};

class HudStat : public zt_calc::CalcRig {
 protected:
  // The console memory has to be there before hud_texture writes the file's head into it, hence
  // the assertion first.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    CalcRig::SetUp();
    objInit();
    zglPacketInit();
    zt_hud::hud_texture(true);
  }
  // The manager's work is shared by all tests, and the key guide's test leaves a pointer to its
  // local unit in it. Clearing it here also covers a test that ends early.
  void TearDown() override {
    zt_hud::hud_texture(false);
    *manWorkGet() = {};
    CalcRig::TearDown();
  }
  static sObjWork *work(sTask *t) { return t ? obj_task(t)->work : nullptr; }
  static std::vector<Spr> sprites_of(const zt::GifTold &t) {
    std::vector<Spr> out;
    for (const zt::GifPrim &p : t.prims)
      if ((p.prim & 7) == 6)
        for (size_t i = 0; i + 1 < p.v.size(); i += 2)
          out.push_back({(s32)p.v[i].x / 16 - 1792, (s32)p.v[i].y / 16 - 1824, (s32)p.v[i + 1].x / 16 - 1792,
                         (s32)p.v[i + 1].y / 16 - 1824, (s32)p.v[i].u / 16, (s32)p.v[i].v / 16, p.v[i].rgba[0],
                         p.v[i].rgba[1], p.v[i].rgba[2]});
    return out;
  }
  // Decodes only what this one draw added to the frame packet, so several draws can follow each
  // other without a fresh packet.
  static std::vector<Spr> drawn(void (*draw)(sTask *), sTask *t) { return sprites_of(zt_hud::hud_sent(draw, t)); }
};

// Places are counted over the units present and not over the table's slots. Slot 0 is empty, so
// slot 1 gets x 0 and slot 2 gets 172.
TEST_F(HudStat, WindowsOfTheSecondAndThirdSlotsSettleAtZeroAnd172) {
  CalcUnit b, c;
  b.make(2, false, 2);
  c.make(3, false, 3);
  unitTbl[1] = b.u();
  unitTbl[2] = c.u();
  menuStatDispCreate();
  sHudState &hud = *hud_state_for_tests();
  ASSERT_EQ(hud.pStatObj[0], nullptr);
  // Far more frames than the slide needs. The exact float comparisons below hold only because the
  // windows land on their targets instead of creeping towards them.
  for (int i = 0; i < 200; ++i) objExec();
  EXPECT_EQ(work(hud.pStatObj[1])->pos.x, 0.0f);
  EXPECT_EQ(work(hud.pStatObj[2])->pos.x, 172.0f);
  EXPECT_EQ(work(hud.pStatObj[1])->pos.z, 16.0f);
  menuStatDispRemove();
}

// The step is called directly, so one call is one frame. Frames 0 to 29 show group 1, 30 to 59
// group 4, and 60 to 89 group 1 again.
TEST_F(HudStat, IconsOfTwoGroupsTakeTurnsEvery30Frames) {
  CalcUnit u;
  u.make(2, false);
  u.para.ST[1] = 0x4000;  // group 1: icon (22, 24)
  u.para.ST[4] = 0x2000;  // group 4: icon (0, 0)
  sTask *t = menuStatObjCreate(u.u(), 0);
  sObjWork *w = work(t);
  std::vector<s32> groups;
  for (int f = 0; f < 95; ++f) {
    menuStatObj(t);
    groups.push_back((s32)w->work[STAT_W_GROUP]);
  }
  EXPECT_EQ(groups[0], 1) << "the first icon at once";
  for (int f = 0; f < 30; ++f) EXPECT_EQ(groups[f], 1) << f;
  for (int f = 30; f < 60; ++f) EXPECT_EQ(groups[f], 4) << f;
  for (int f = 60; f < 90; ++f) EXPECT_EQ(groups[f], 1) << f;
  // Cured: no status shown.
  u.para.ST[1] = u.para.ST[4] = 0;
  menuStatObj(t);
  // Group 7 with bit 0x8000 stands for no status. It is set on the very next step, in the middle
  // of a turn, without waiting for the 30 frames to run out.
  EXPECT_EQ((s32)w->work[STAT_W_GROUP], 7);
  EXPECT_EQ((s32)w->work[STAT_W_BIT], 0x8000);

  // A row of -1 means no icon: the answer for groups outside the table, for no bits at all, and
  // for bits that have no icon in their group. With two bits set, as in 0x3, there is still a
  // single row.
  const struct {
    s32 group, bits, row;
  } rows[] = {{0, 0x3, 12}, {0, 0x2000, 0}, {6, 0x800, 3}, {5, 0x1, -1}, {7, 0x4000, -1}, {8, 1, -1}, {-1, 1, -1},
              {2, 0, -1}};
  for (const auto &r : rows) EXPECT_EQ(menuStatIconChk(r.group, r.bits), r.row) << r.group << " " << r.bits;
}

TEST_F(HudStat, DamageDigitsAreCentredAndColouredByKind) {
  struct Case {
    s32 value, kind;
    std::vector<s32> digits;
    u32 r, g, b;
  };
  // Values are held between 0 and 9999: 12345 shows as 9999 and -5 as a single 0. Zero itself
  // still draws one digit.
  const Case cases[] = {
      {0, 1, {0}, 255, 255, 255},           {7, 2, {7}, 0, 255, 0},         {120, 3, {1, 2, 0}, 0, 255, 255},
      {4096, 8, {4, 0, 9, 6}, 255, 255, 255}, {12345, 1, {9, 9, 9, 9}, 255, 255, 255}, {-5, 4, {0}, 0, 255, 0},
  };
  for (const Case &c : cases) {
    sGrGp gp;
    grGpInit(&gp);
    grOpenSpr(&gp);
    dmgNumPut(&gp, 200, 100, c.value, c.kind);
    grCloseSpr(&gp);
    const std::vector<Spr> s = sprites_of(zt::gif_told(std::vector<u32>((u32 *)gp.p, (u32 *)(gp.p + gp.n))));
    ASSERT_EQ(s.size(), c.digits.size()) << c.value;
    const s32 n = (s32)c.digits.size();
    for (s32 i = 0; i < n; ++i) {
      // The strip is centred on x 200 with digits 15 wide, and the half width is rounded down.
      // Three digits start at 200 - 22 = 178, one digit at 200 - 7 = 193.
      EXPECT_EQ(s[i].x0, 200 - 15 * n / 2 + 15 * i) << c.value;
      EXPECT_EQ(s[i].x1 - s[i].x0, 15);
      EXPECT_EQ(s[i].u0, 15 * c.digits[i]) << c.value << " digit " << i;
      EXPECT_EQ(s[i].v0, 106);
      EXPECT_EQ(std::vector<u32>({s[i].r, s[i].g, s[i].b}), std::vector<u32>({c.r, c.g, c.b})) << c.kind;
    }
  }
}

TEST_F(HudStat, ADamageNumberBouncesLives31FramesAndAFullPoolGivesNone) {
  CalcUnit u;
  u.make(2, false);
  u.work.pos = {1, 2, 3, 1};
  place(u);
  sTask *t = objDmgNumCreate(u.u(), 55, 0x101);
  ASSERT_NE(t, nullptr);
  sObjWork *o = work(t);
  std::vector<s32> offsets;
  int frames = 0;
  // The number is the only task in the pool, so an empty list means it has removed itself. The
  // limit of 50 ends the loop if it never does.
  while (objTaskPool.list.first && frames < 50) {
    objExec();
    // Read only while the task is still listed; the 32nd frame removes it, which is why there are
    // 31 offsets for 32 frames.
    if (objTaskPool.list.first) offsets.push_back((s32)o->work[DMG_W_OFFSET]);
    ++frames;
  }
  EXPECT_EQ(frames, 32) << "31 frames shown, removed in the 32nd";
  ASSERT_EQ(offsets.size(), 31u);
  EXPECT_EQ(std::vector<s32>(offsets.begin(), offsets.begin() + 8), (std::vector<s32>{0, 8, 14, 8, 0, -8, -14, -3}));
  EXPECT_EQ(offsets.back(), 0);
  EXPECT_EQ(o->pos.x, 1.0f) << "over its unit";

  // Its unit leaves the table (its block may be reused): the number stays.
  t = objDmgNumCreate(u.u(), 9, 1);
  o = work(t);
  objExec();
  // From here the number has to keep the place it last had. Had it gone on following the unit, its
  // x would become 50.
  unitTblRemove(u.u());
  u.work.pos = {50, 60, 70, 1};
  u.work.work2[UNIT_W2_PARA] = 0xDEAD0000u;  // garbage, never read
  objExec();
  EXPECT_EQ(o->pos.x, 1.0f);
  // The pointer is put back because the same unit is handed to objDmgNumCreate again below.
  u.work.work2[UNIT_W2_PARA] = (u32)(uintptr_t)&u.para;
  // Forty frames outlast the number's 32, so its block is free again before the pool is emptied.
  for (int i = 0; i < 40; ++i) objExec();

  // Every block taken: no number, nothing shown.
  std::vector<sTask *> taken;
  while (sTask *x = objEntry(nullptr)) taken.push_back(x);
  EXPECT_EQ(objDmgNumCreate(u.u(), 1, 1), nullptr);
  // Hands the blocks back, as the pool is shared with whatever runs next.
  for (sTask *x : taken) objRemove(x);
}

// The guide needs both the manager's unit and that unit's turn flag. Clearing the flag at the end
// empties it even in state 0.
TEST_F(HudStat, TheKeyGuideShowsTheRowOfTheInputState) {
  CalcUnit u;
  u.make(2, false);
  u.work.flags |= UNIT_F_TURN;
  place(u);
  menuStatDispCreate();
  sTask *guide = hud_state_for_tests()->pKeyGuideObj;
  sManWork *m = manWorkGet();
  m->unit = u.u();
  // Skipping leaves the test at once, but TearDown still runs and clears the manager's pointer to
  // the unit.
  if (pc_buttons_layout() != PC_LAYOUT_PS) GTEST_SKIP() << "the footer strip of the console's layout";
  m->state = 7;  // a character has no guide in state 7: the footer alone
  std::vector<Spr> s = drawn(menuKeyGuideObjDraw, guide);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].x0, 8);
  EXPECT_EQ(s[0].y0, 424);
  EXPECT_EQ(s[0].x1 - s[0].x0, 178);
  EXPECT_EQ(s[0].u0, 76);
  m->state = 3;  // entered square square; the circle guide and the cross
  helpFlag = 2;
  s = drawn(menuKeyGuideObjDraw, guide);
  std::vector<s32> us;
  for (const Spr &x : s) us.push_back(x.u0);
  // Two entered buttons and the footer are the least there can be; the check also guards the
  // indexing of s[1]. The entered buttons stand 24 apart, at 8 and 32.
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s[0].x0, 8);
  EXPECT_EQ(s[1].x0, 32) << "the second entered button";
  EXPECT_EQ(s.back().u0, 76) << "the footer last";
  // Unlike state 7, this state draws not even the footer.
  m->state = 26;
  EXPECT_TRUE(drawn(menuKeyGuideObjDraw, guide).empty());
  u.work.flags &= ~UNIT_F_TURN;
  m->state = 0;
  EXPECT_TRUE(drawn(menuKeyGuideObjDraw, guide).empty()) << "not the unit taking input";
  // helpFlag is a global, so it is set back for the tests that follow.
  helpFlag = 0;
  menuStatDispRemove();
}

// A unit with a body: its number stands at the body's damage null (null 15)
// and follows it; a body without that null puts the number 20 up.
TEST_F(HudStat, ADamageNumberStandsAtTheDamageNullOfItsUnitsBody) {
  CalcUnit u;
  u.make(2, false);
  u.work.pos = {1, 2, 3, 1};
  place(u);
  sActor body = {};
  body.id = 1;
  body.scale = {1.0f, 1.0f, 1.0f, 1.0f};
  zt::ActorSkeleton skeleton;
  skeleton.attach(body);
  // Ties null 15 to matrix 7, whose translation is the (7, 107, -7) expected below. The unit's own
  // place is (1, 2, 3), so the two cannot be confused.
  skeleton.null_at(15, 7);
  skeleton.null_at(0, 3);
  unit_actor_set(&u.work, UNIT_ACT_BODY, &body);
  sTask *t = objDmgNumCreate(u.u(), 55, 1);
  ASSERT_NE(t, nullptr);
  sObjWork *o = work(t);
  objExec();
  EXPECT_EQ(std::vector<f32>({o->pos.x, o->pos.y, o->pos.z, o->pos.w}), std::vector<f32>({7, 107, -7, 1}));
  // Row 3 of the matrix is its translation, so this moves the null in y alone.
  skeleton.matrices[7].m[3][1] = 150.0f;
  objExec();
  EXPECT_EQ(o->pos.y, 150.0f) << "it follows the null";
  skeleton.null_at(15, -1);
  objExec();
  // The unit's own y is 2, so a result of 20 and not 22 shows that the height is not counted from
  // it.
  EXPECT_EQ(o->pos.y, 20.0f);
  // The body is a local, so it is detached first; the frames after that let the number run out
  // while the unit still exists.
  unit_actor_set(&u.work, UNIT_ACT_BODY, nullptr);
  for (int i = 0; i < 40; ++i) objExec();
}

}  // namespace
