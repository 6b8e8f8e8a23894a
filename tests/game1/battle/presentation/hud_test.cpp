// The battle HUD's objects: their creation order, the event timer and its
// drum, the map's height, the critical indicator's approach and visibility,
// the turn-order icons' slots, the small faces, and nothing drawn without
// the HUD texture.
#include "game1/battle/presentation/hud.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/battle/battle_load.h"
#include "game1/battle/calc_rig.h"
#include "game1/battle/presentation/hud_rig.h"
#include "game1/battle/presentation/hud_kit.h"
#include "game1/battle/presentation/hud_stat.h"
#include "game1/engine/packet.h"
#include "game1/engine/scalar.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"

namespace {

using zt_calc::CalcUnit;

// Each test starts with the HUD texture missing, and one that wants to see sprites switches it on
// itself. Most of the steps are called directly on their task, so that one call is one frame and
// other objects stay still.
class Hud : public zt_calc::CalcRig {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    CalcRig::SetUp();
    objInit();
    zglPacketInit();
    texture(false);
  }
  void TearDown() override {
    texture(false);
    CalcRig::TearDown();
  }
  static void texture(bool present) { zt_hud::hud_texture(present); }
  static sObjWork *work(sTask *t) { return t ? obj_task(t)->work : nullptr; }
  static zt::GifTold sent(void (*draw)(sTask *), sTask *t) { return zt_hud::hud_sent(draw, t); }
  // Counts sprites by their vertices, two to each, since one primitive may hold several.
  static size_t sprite_count(const zt::GifTold &t) {
    size_t n = 0;
    for (const zt::GifPrim &p : t.prims)
      if ((p.prim & 7) == 6) n += p.v.size() / 2;
    return n;
  }
  // Bound when the fixture is constructed, before SetUp runs, so it relies on the state keeping
  // one address.
  sHudState &hud = *hud_state_for_tests();
};

TEST_F(Hud, TheObjectsAreMadeInTheirOrderWithTheirPlacesAndShowing) {
  CalcUnit a, b;
  a.make(2, false, 2);
  b.make(3, false, 3);
  unitTbl[1] = a.u();
  unitTbl[2] = b.u();
  // Fixes the timer's starting value at 1 for this creation. It is set back to -1 right after,
  // before a failing assertion could leave the test with it still in force.
  hud_timer_start_for_tests(1);
  menuStatDispCreate();
  hud_timer_start_for_tests(-1);
  struct Want {
    sTask *task;
    zglTaskFunc logic;
    ObjDrawFunc draw;
    f32 x, y;
    bool hidden;
  };
  // Listed in creation order, which is also the order of the task list walked below. The y column
  // is compared with pos.z. The first four turn-order icons stand 25 apart from x 16; the fifth
  // waits hidden, left of the screen.
  const Want want[] = {
      {hud.pPreObj, nullptr, menuStatPreObjDraw, 0, 0, false},
      {hud.pAtbObj, menuATBObj, menuATBObjDraw, 376, 608, false},
      {hud.pKeyGuideObj, menuKeyGuideObj, menuKeyGuideObjDraw, 8, 292, false},
      {hud.pBoostObj, menuBoostObj, menuBoostObjDraw, 260, 404, true},
      {hud.pCritObj, menuCritObj, menuCritObjDraw, 576, 310, true},
      {hud.pStockObj[0], menuStockObj, menuStockObjDraw, 16, 60, false},
      {hud.pStockObj[1], menuStockObj, menuStockObjDraw, 41, 60, false},
      {hud.pStockObj[2], menuStockObj, menuStockObjDraw, 66, 60, false},
      {hud.pStockObj[3], menuStockObj, menuStockObjDraw, 91, 60, false},
      {hud.pStockObj[4], menuStockObj, menuStockObjDraw, -76, 70, true},
      // The windows of the present units side by side, above the screen.
      {hud.pStatObj[1], menuStatObj, menuStatObjDraw, 0, -88, false},
      {hud.pStatObj[2], menuStatObj, menuStatObjDraw, 172, -88, false},
  };
  EXPECT_EQ(hud.pStatObj[0], nullptr) << "no window for the empty slot";
  sTask *t = objTaskPool.list.first;
  for (size_t i = 0; i < sizeof want / sizeof want[0]; ++i, t = t ? t->next : nullptr) {
    SCOPED_TRACE(i);
    // Stops at a list that is too short, before the task is read.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, want[i].task);
    EXPECT_EQ(t->function, want[i].logic);
    EXPECT_EQ(obj_task(t)->draw, want[i].draw);
    if (i == 0) continue;  // the upload has no place
    EXPECT_EQ(work(t)->pos.x, want[i].x);
    EXPECT_EQ(work(t)->pos.z, want[i].y);
    EXPECT_EQ((work(t)->flags & HUD_F_HIDDEN) != 0, want[i].hidden);
  }
  EXPECT_EQ(t, nullptr) << "nothing more";
  // The value -1 matches no indicator, so the first menuCritDispOn, even with 0, counts as a
  // change and starts the slide.
  EXPECT_EQ((s32)work(hud.pCritObj)->work[HUD_W_CRIT_VALUE], -1);
  EXPECT_EQ(hud.mapH, 64);
  // The height and its target start equal, so the map does not move until menuMapHSet changes the
  // target.
  EXPECT_EQ(hud.mapHDist, 64);
  EXPECT_EQ(menuTimeGet(), 1);
  // The angle is a quarter turn for each step of the timer, so a start at 1 gives half of pi.
  EXPECT_FLOAT_EQ(hud.ETRot, 1.5707964f) << "the drum starts at its angle";

  menuStatDispRemove();
  EXPECT_EQ(objTaskPool.list.first, nullptr);
  // Removal also clears the kept pointers, so that none is left pointing at a freed task.
  EXPECT_EQ(hud.pAtbObj, nullptr);
  EXPECT_EQ(hud.pStatObj[2], nullptr);
}

TEST_F(Hud, TheEventTimerTurnsAndDrawsItsMultiplier) {
  // The timer runs 0, 1, 2, 3 and back to 0. A value outside that range, such as 7 or -1, goes to
  // 0 too.
  const struct {
    s32 from, to;
  } steps[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {7, 0}, {-1, 0}};
  for (const auto &s : steps) {
    hud.eventTimer = s.from;
    // The multiplier comes from the next draw of 0-99.
    const u32 seed[2] = {iRandSeed[0], iRandSeed[1]};
    // Looks ahead at the next random number, then puts both seed words back so that menuTimeNext
    // draws the same one.
    const s32 r = (s32)(zglSRand() % 100);
    iRandSeed[0] = seed[0], iRandSeed[1] = seed[1];
    menuTimeNext();
    EXPECT_EQ(menuTimeGet(), s.to) << s.from;
    // Draws 0 to 60 give 2, 61 to 95 give 4, and 96 to 99 give 10.
    EXPECT_EQ(menuTimeXGet(), r >= 96 ? 10 : r <= 60 ? 2 : 4) << "draw " << r;
  }
  const struct {
    s32 value;
    f32 angle;
  } angles[] = {{0, 0.0f}, {1, 1.5707964f}, {2, 3.1415928f}, {3, 4.712389f}};
  for (const auto &a : angles) {
    menuTimeSet(a.value);
    // menuTimeSet moves only the target angle; the drum itself turns in menuATBObj.
    EXPECT_EQ(hud.ETRotDist, a.angle) << a.value;
  }
  // Over a number of draws every multiplier turns up, and no other.
  bool seen[11] = {};
  // The rarest multiplier comes up in 4 draws of 100, so the chance of 400 draws missing it is
  // about 0.96 to the power 400, less than one in a million.
  for (int i = 0; i < 400; ++i) {
    menuTimeSet(3);
    // An ASSERT, because the value is used as an index into seen on the next line.
    ASSERT_TRUE(menuTimeXGet() == 2 || menuTimeXGet() == 4 || menuTimeXGet() == 10);
    seen[menuTimeXGet()] = true;
  }
  EXPECT_TRUE(seen[2] && seen[4] && seen[10]);
}

TEST_F(Hud, ThePanelWaitsRisesAndItsMapAndDrumStepToTheirTargets) {
  menuStatDispCreate();
  sObjWork *o = work(hud.pAtbObj);
  for (int i = 0; i < 11; ++i) menuATBObj(hud.pAtbObj);
  EXPECT_EQ(o->pos.z, 608.0f) << "ten frames of waiting and the frame it ends";
  menuATBObj(hud.pAtbObj);
  // Each frame covers an eighth of the way left: from 608 to 300 is 308, so the first move is 38.5
  // and ends at 569.5.
  EXPECT_FLOAT_EQ(o->pos.z, 608.0f - 308.0f / 8);
  for (int i = 0; i < 200; ++i) menuATBObj(hud.pAtbObj);
  EXPECT_EQ(o->pos.z, 300.0f);
  EXPECT_EQ(o->cmdNum, 0) << "arrived: the commands are done";

  // Only the current height is changed. The target is set by menuMapHSet, which also returns it:
  // 64 for 0 and 20 for 1.
  hud.mapH = 20;
  EXPECT_EQ(menuMapHSet(0), 64);
  std::vector<s32> heights;
  for (int i = 0; i < 7; ++i) {
    menuATBObj(hud.pAtbObj);
    heights.push_back(hud.mapH);
  }
  // The height moves 8 a frame and is held at the target: 60 + 8 would be 68, so it stops at 64.
  // On the way down 44 takes six steps, the last one cut to 4.
  EXPECT_EQ(heights, (std::vector<s32>{28, 36, 44, 52, 60, 64, 64}));
  EXPECT_EQ(menuMapHSet(1), 20);
  for (int i = 0; i < 6; ++i) menuATBObj(hud.pAtbObj);
  EXPECT_EQ(hud.mapH, 20);

  // The drum turns 8 degrees a frame, through 2 pi, and settles on its target.
  hud.ETRot = 4.712389f;
  menuTimeSet(0);
  int frames = 0;
  // Comparing floats for equality works here because the last step lands on the target itself; the
  // limit ends the loop if it does not.
  while (hud.ETRot != hud.ETRotDist && frames < 100) {
    menuATBObj(hud.pAtbObj);
    ++frames;
  }
  EXPECT_EQ(hud.ETRot, 0.0f);
  EXPECT_EQ(frames, 12) << "a quarter turn is 90 / 8 frames rounded up";
}

TEST_F(Hud, TheCriticalIndicatorSlidesInAndHidesWhileTheMapIsOpen) {
  // With the texture present, the empty draws below can only come from the hidden flag or the open
  // map.
  texture(true);
  menuStatDispCreate();
  sObjWork *o = work(hud.pCritObj);
  EXPECT_EQ(sprite_count(sent(menuCritObjDraw, hud.pCritObj)), 0u) << "hidden";
  menuCritDispOn(0);
  EXPECT_EQ(o->flags & HUD_F_HIDDEN, 0u);
  menuCritObj(hud.pCritObj);
  EXPECT_FLOAT_EQ(o->pos.x, 576.0f - 200.0f / 4) << "the critical label by quarters";
  hud.mapH = 64;
  EXPECT_EQ(sprite_count(sent(menuCritObjDraw, hud.pCritObj)), 0u) << "under the open map";
  hud.mapH = 20;
  const zt::GifTold crit = sent(menuCritObjDraw, hud.pCritObj);
  ASSERT_EQ(sprite_count(crit), 2u);
  // Each sprite has two vertices, so v[2] is the first corner of the second sprite; v[4] further
  // down is that of the third.
  EXPECT_EQ(crit.prims.back().v[2].u / 16, 155u);

  // The same value again does not restart it; another does, by halves.
  menuCritObj(hud.pCritObj);
  // By now the label has taken two steps and is no longer at 576, so a restart by the same value
  // would show.
  const f32 x = o->pos.x;
  menuCritDispOn(0);
  EXPECT_EQ(o->pos.x, x);
  menuCritDispOn(2);
  // A new value puts the indicator back at its starting place at once. The next step covers half
  // of the 200 to go, where the critical label took a quarter.
  EXPECT_EQ(o->pos.x, 576.0f);
  menuCritObj(hud.pCritObj);
  EXPECT_FLOAT_EQ(o->pos.x, 576.0f - 200.0f / 2);
  const zt::GifTold bonus = sent(menuCritObjDraw, hud.pCritObj);
  ASSERT_EQ(sprite_count(bonus), 3u);
  EXPECT_EQ(bonus.prims.back().v[4].u / 16, 153u + 48);
  menuCritDispOff();
  EXPECT_EQ(sprite_count(sent(menuCritObjDraw, hud.pCritObj)), 0u);

  texture(false);
  // Shown again and with the map still at 20, so the missing file is the only reason left for
  // drawing nothing.
  menuCritDispOn(1);
  EXPECT_EQ(sprite_count(sent(menuCritObjDraw, hud.pCritObj)), 0u) << "no texture file: nothing drawn";
  EXPECT_TRUE(sent(menuATBObjDraw, hud.pAtbObj).prims.empty());
}

TEST_F(Hud, TheTurnOrderIconsMoveThroughTheirSlots) {
  menuStatDispCreate();
  menuStockStart();
  for (s32 i = 0; i < HUD_STOCK_ICONS; ++i) {
    sObjWork *o = work(hud.pStockObj[i]);
    EXPECT_EQ((s32)o->work[HUD_W_SLOT], i);
    EXPECT_EQ((s32)o->work[HUD_W_WIDTH], 4);
    EXPECT_EQ((o->flags & HUD_F_HIDDEN) != 0, i == 4);
  }
  // Each icon behind the front one drops a slot but keeps its task, so the icon in pStockObj[1]
  // now heads for slot 0.
  menuStockNext();
  EXPECT_NE(work(hud.pStockObj[0])->flags & HUD_F_HIDDEN, 0u) << "the front icon leaves";
  for (s32 i = 1; i < 4; ++i) EXPECT_EQ((s32)work(hud.pStockObj[i])->work[HUD_W_SLOT], i - 1);
  sObjWork *o = work(hud.pStockObj[1]);
  for (int i = 0; i < 30; ++i) menuStockObj(hud.pStockObj[1]);
  EXPECT_EQ(o->pos.x, 16.0f);
  EXPECT_EQ(o->pos.z, 60.0f);
  // From 4 to 20 takes four frames, well within the thirty run here.
  EXPECT_EQ((s32)o->work[HUD_W_WIDTH], 20) << "grown by 4 a frame up to 20";

  // A boost icon enters from slot 4 and moves from its second frame on.
  menuStockBoost();
  sObjWork *b = work(hud.pStockObj[4]);
  EXPECT_EQ(b->flags & HUD_F_HIDDEN, 0u);
  menuStockObj(hud.pStockObj[4]);
  EXPECT_EQ(b->pos.x, -76.0f);
  menuStockObj(hud.pStockObj[4]);
  // The way from -76 to slot 0 at 16 is 92, and the first move covers half of it, to -30.
  EXPECT_FLOAT_EQ(b->pos.x, -76.0f + 92.0f / 2);

  // Entry 1 empty: icons after it in slots above 0 move up one.
  menuStockStart();
  CalcUnit u;
  u.make(2, false);
  // Entries 2 and 3 are filled while entry 1 stays empty, which is the state menuStockDead looks
  // for.
  actStockGet()->entry[2] = actStockGet()->entry[3] = u.u();
  {
    // The inner block ends this capture before the next one starts.
    zt::StdoutCapture out;
    menuStockDead(1);
    EXPECT_EQ(out.take(), "** StockDead 1 2\n** StockDead 1 3\n");
  }
  // The icon of entry 2 moved up from slot 2 to slot 1, where the fallen icon still is, so two
  // icons share the slot.
  EXPECT_EQ((s32)work(hud.pStockObj[2])->work[HUD_W_SLOT], 1);
  EXPECT_EQ((s32)work(hud.pStockObj[1])->work[HUD_W_SLOT], 1) << "the fallen icon stays";
  actStockGet()->entry[1] = u.u();
  zt::StdoutCapture out;
  menuStockDead(1);
  EXPECT_EQ(out.take(), "") << "an entry still held moves nothing";
}

TEST_F(Hud, SmallFacesByIndexAndKind) {
  CalcUnit pilot, unit;
  pilot.make(4, false);
  struct Case {
    s16 id;
    u16 info;
    bool piloted;
    s32 index, u, v;
  };
  // The index is the id less one. With a partner set, a unit of id 190 or with INFO bit 0x40 takes
  // the partner's instead: pilot 4 gives 3. INFO bits 0x2000 and 0x4000 change the face of id 34
  // but not of id 6, and with both set 0x4000 wins. Neighbouring faces are 21 texels apart.
  const Case cases[] = {
      {6, 0, false, 5, 106, 25},      {6, 0x2000, false, 5, 106, 25},   {6, 0x4000, false, 5, 106, 25},
      {34, 0, false, 33, 234, 0},     {34, 0x2000, false, 33, 213, 0},  {34, 0x4000, false, 33, 192, 0},
      {34, 0x6000, false, 33, 192, 0}, {18, 0x40, true, 3, 64, 25},     {190, 0, true, 3, 64, 25},
      {190, 0, false, 189, 234, 0},
  };
  for (const Case &c : cases) {
    unit.make(c.id, false);
    unit.para.INFO = c.info;
    unit.para.partner = c.piloted ? &pilot.para : nullptr;
    // Neither coordinate is expected to be -1, so a faceUVGet that writes nothing would fail the
    // checks.
    s32 u = -1, v = -1;
    EXPECT_EQ(menuStatChrIdGet(unit.u()), c.index) << c.id;
    faceUVGet(unit.u(), &u, &v);
    EXPECT_EQ(u, c.u) << c.id << " info " << c.info;
    EXPECT_EQ(v, c.v) << c.id << " info " << c.info;
  }
}

}  // namespace
