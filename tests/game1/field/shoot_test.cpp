// Aiming and shooting: candidates in screen order with switching and
// wrap, the reach, the height option, one shot setting its target off
// once, unlocking, and the projections one aim costs.
#include "game1/field/shoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "game1/field/trap.h"
#include "game1/field/uwamono.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/vu0.h"
#include "support/console_memory.h"

namespace {

class Aiming : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    memset(&pc_vu0, 0, sizeof pc_vu0);
    // Register vf0 of VU0 always reads (0, 0, 0, 1) on the console, so its last part must be set
    // again after the clearing.
    pc_vu0.vf[0][3] = 1.0f;
    zglStudioChange(0);
    sCamera *c = zglStudioGetCamera2(0);
    // Looking down -z: screen x grows with world x.
    c->world_to_clip = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -1, -1}, {0, 0, -0.2f, 0}}};
    // The positive x scale keeps left on the left, which the order of candidates rests on; the
    // negative y scale makes screen y grow downwards.
    c->screen_scale = {256, -224, -1000, 0};
    c->screen_offset = {2048, 2048, 5000, 0};
    MAP_initUnit();
    memset(unitSequence, 0, sizeof unitSequence);
    player = sActor{};
    player.position = {0, 0, 0, 1};
    GameLoopState.player = &player;
    GameLoopState.flags = 0;
    GameLoopState.shootFlags = 0x1;
    GameLoopState.shootRange = 3.0f;
    GameLoopState.aimState = AIM_NONE;
    PadData[0].word1.pressed = 0;
  }
  void TearDown() override {
    // The player is a member of the fixture and dies with it, so the global pointer must not
    // outlive the test.
    GameLoopState.player = nullptr;
    MAP_initUnit();
    PadData[0].word1.pressed = 0;
  }
  // Makes a trap that can be aimed at. Type and position are filled in before the first update,
  // which does the unit's set-up.
  sMapUnit *target(f32 x, f32 y, f32 z) {
    sMapUnit *u = Unit_CreateUwamono(-1, 0x7001);
    EXPECT_NE(u, nullptr);
    u->uwa.type = UWA_TRAP;
    u->position = {x, y, z, 1};
    u->update(u);  // set up
    return u;
  }
  // Plays one frame of aiming. The buttons are cleared afterwards, so a press counts for a single
  // call. Returns the index of the unit aimed at, or -1.
  s32 aim(u16 pressed = 0) {
    PadData[0].word1.pressed = pressed;
    const s32 r = AimMapUnit();
    PadData[0].word1.pressed = 0;
    return r;
  }
  std::vector<s32> order() {
    const AimCandidate *l;
    const s32 n = aim_candidates(&l);
    std::vector<s32> v;
    for (s32 i = 0; i < n; i++) v.push_back(l[i].unit);
    return v;
  }
  sActor player{};
};

TEST_F(Aiming, ThreeTargetsAreOrderedLeftToRightAndSwitchWithWrap) {
  // Created in the order right, left, middle, so a list left in creation order would fail the
  // check.
  sMapUnit *right = target(1.2f, 0, -2);
  sMapUnit *left = target(-1.2f, 0, -2);
  sMapUnit *mid = target(0, 0, -2);
  aim();
  EXPECT_EQ(order(), (std::vector<s32>{left->index, mid->index, right->index}));
  EXPECT_EQ(GameLoopState.aimState, mid->index) << "the nearest first";
  EXPECT_TRUE(mid->flags & UNIT_F_IN_REACH);
  aim(ZGL_PAD_R1);
  EXPECT_EQ(GameLoopState.aimState, right->index);
  aim(ZGL_PAD_R1);
  EXPECT_EQ(GameLoopState.aimState, left->index) << "past the last, the first";
  aim(ZGL_PAD_L1);
  EXPECT_EQ(GameLoopState.aimState, right->index) << "before the first, the last";
  aim();
  EXPECT_EQ(GameLoopState.aimState, right->index) << "kept while it stays in reach";
}

TEST_F(Aiming, ATargetExactlyAtTheRangeIsInReach) {
  sMapUnit *u = target(0, 0, -2.5f);
  // The range is taken from the game's own distance function, so the two values are equal to the
  // last bit and the test shows that the limit itself is included.
  const f32 d = CheckCornerDist(&player.position, u);
  GameLoopState.shootRange = d;
  EXPECT_EQ(aim(), u->index);
  GameLoopState.shootRange = d - 0.001f;
  EXPECT_EQ(aim(), -1);
  EXPECT_EQ(GameLoopState.aimState, AIM_NONE);
  EXPECT_FALSE(u->flags & UNIT_F_IN_REACH);
}

TEST_F(Aiming, TheHeightOptionLeavesOutTargetsBelow) {
  sMapUnit *u = target(0, -0.5f, -1.5f);
  EXPECT_EQ(aim(), u->index);
  GameLoopState.shootFlags |= 0x2;
  EXPECT_EQ(aim(), -1);
  EXPECT_EQ(AimHeightCheck(u), 0);
  // With the option on, 0.5 below the player is too low and 0.29 is accepted, so the limit lies
  // between them.
  u->position.y = -0.29f;
  EXPECT_EQ(AimHeightCheck(u), 1);
}

TEST_F(Aiming, FiringSetsTheTargetOffOnceAndNothingWithoutOne) {
  PadData[0].word1.pressed = ZGL_PAD_SQUARE;
  ShootMapUnit();
  EXPECT_FALSE(GameLoopState.flags & GAME_FLAG_AIMING) << "no target: nothing";
  sMapUnit *u = target(0, 0, -1.5f);
  // With start 0 and end 1, the time is the shot's progress itself, from 0 to 1.
  player.anim.start = 0;
  player.anim.end = 1;
  player.anim.time = 0;
  ShootMapUnit();
  PadData[0].word1.pressed = 0;
  EXPECT_EQ(u->uwa.signal, 0);
  ASSERT_EQ(GameLoopState.aimState, u->index);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_AIMING);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_PLAYER_LOCK);
  // The shot's motion runs on; its progress is what counts.
  player.anim.motion = MOTION_SHOOT;
  player.anim.start = 0;
  player.anim.end = 1;
  int set_off = 0;
  // The target must not be set off on the press, but at one of these steps. The signal is wiped
  // each time, so a second setting off would raise the count to 2.
  for (f32 t : {0.1f, 0.3f, 0.4f, 0.45f}) {
    player.anim.time = t;
    ShootMapUnit();
    if (u->uwa.signal == 1) {
      set_off++;
      u->uwa.signal = 0;  // as if it had been reset: the same shot must not set it off again
    }
  }
  EXPECT_EQ(set_off, 1);
  player.anim.time = 0.6f;
  ShootMapUnit();
  EXPECT_EQ(GameLoopState.aimState, AIM_NONE);
  EXPECT_FALSE(GameLoopState.flags & (GAME_FLAG_AIMING | GAME_FLAG_PLAYER_LOCK));
}

TEST_F(Aiming, UnlockingClearsReachAndTarget) {
  sMapUnit *u = target(0, 0, -1.5f);
  aim();
  ASSERT_TRUE(u->flags & UNIT_F_IN_REACH);
  UnlockMapUnit();
  EXPECT_FALSE(u->flags & UNIT_F_IN_REACH);
  EXPECT_EQ(GameLoopState.aimState, AIM_NONE);
  // Filled with 3 so that the reset to -1 shows in every element.
  for (s16 &k : GameLoopState.kowareState) k = 3;
  ResetShootSys();
  for (s16 k : GameLoopState.kowareState) EXPECT_EQ(k, -1);
  // A set-off object is no target.
  aim();
  u->uwa.signal = 1;
  EXPECT_EQ(aim(), -1);
}

TEST_F(Aiming, OneAimProjectsAtMostTwiceAUnit) {
  // A grid eight units wide, x from -1.0 to 1.1, each further row 0.2 deeper.
  for (int i = 0; i < MAP_UNIT_COUNT; i++) target((f32)(i % 8) * 0.3f - 1.0f, 0, -1.0f - (f32)(i / 8) * 0.2f);
  // This result is thrown away: the call clears the count, so that only the aim below is measured.
  // Projecting again at each comparison of the sort would exceed two a unit.
  aim_projection_calls(true);
  aim();
  const AimCandidate *l;
  EXPECT_EQ(aim_candidates(&l), MAP_UNIT_COUNT);
  EXPECT_LE(aim_projection_calls(true), 2u * MAP_UNIT_COUNT);
}

TEST_F(Aiming, TheRadarShowsCharactersWithin15AndAHalfUnits) {
  LexModel fake{};
  struct Case {
    f32 dx;
    bool hidden, model, shown;
  };
  const Case cases[] = {{15.5f, false, true, true},
                        {15.6f, false, true, false},
                        {-15.5f, false, true, true},
                        {2.0f, true, true, false},
                        {2.0f, false, false, false}};
  for (const Case &c : cases) {
    for (sActor &a : actor) a = sActor{};
    player.slot = 0;
    // The player is copied into the actor table and the global pointer follows, so that the radar
    // finds both characters there.
    actor[0] = player;
    GameLoopState.player = &actor[0];
    sActor &other = actor[5];
    other.slot = 5;
    other.id = 7;
    other.position = {c.dx, 0, 0.5f, 1};
    other.flags = c.hidden ? ACT_F_HIDDEN : 0;
    other.model = c.model ? &fake : nullptr;
    zglPacketInit();
    ZglPacket *p = zglPacketGetCurrent();
    zgl_packet_direct_open(p);
    const u32 *before = p->pk.pos;
    DrawRadar();
    const long words = p->pk.pos - before;
    // Each square takes 28 words. The player's own is drawn in every case, so one square means
    // that the other character was left out.
    EXPECT_EQ(words, (c.shown ? 2 : 1) * 28) << c.dx;
    if (c.shown) {
      // The second corner of the last square: x past the centre by the offset and the half size.
      const u32 *corner = p->pk.pos - 4;
      // One world unit is 64 steps here: 15.5 gives 992, and half a square adds 32.
      EXPECT_EQ(corner[0], (u32)(0x8B00 + (s32)(c.dx * 64) + 32));
      EXPECT_EQ(corner[1], 0x8900u + 32 + 32);
      EXPECT_EQ(corner[2], 0xFFFFFFu);
    }
  }
  for (sActor &a : actor) a = sActor{};
}

}  // namespace
