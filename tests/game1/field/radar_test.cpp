// The field radar: its fade in and out, which actors show and in which
// colour, the ping ring's phase, the arrow's shape, and the arrows as the
// software rasteriser draws them.
#include "game1/field/radar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game1/actors/actor.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/field/enepc.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "platform/console/gs_lib.h"
#include "support/console_memory.h"
#include "support/gif_told.h"
#include "support/nml_pixels.h"

namespace {

// Arrow depths build on this frame: its 0xFFFF00 comes back as 0xFFFF03 in an arrow's vertex
// below. The radar's centre lies 73.5 across and 72 down from its 352, 288.
constexpr GameRadarFrame FRAME = {352, 288, 0xFFFF00, 128, 128, 128, 96};
constexpr u32 PRIM_TRIANGLE = 3;

// The last frame's GIF data as 32-bit words, four to each 16-byte quadword. A radar that has faded
// out gives a count of 0, and the copy is then skipped.
std::vector<u32> words() {
  u32 qwc = 0;
  const u128 *q = radar_gif_for_tests(&qwc);
  std::vector<u32> w(qwc * 4);
  if (qwc) memcpy(w.data(), q, qwc * 16);
  return w;
}

// The arrows of the last frame: their colours in order.
std::vector<u32> arrow_colours(std::vector<zt::GifPrim> *out = nullptr) {
  const zt::GifTold t = zt::gif_told(words());
  std::vector<u32> c;
  // The low three bits of a GS PRIM value are the primitive type and the higher ones drawing
  // attributes, so the mask finds triangles however they are shaded or blended. The first vertex's
  // colour stands for the whole arrow.
  for (const zt::GifPrim &p : t.prims)
    if ((p.prim & 7) == PRIM_TRIANGLE && !p.v.empty()) {
      // Red goes in the low byte, as in the colour constants below: 255, 255, 0 gives 0x00FFFF,
      // yellow.
      c.push_back(p.v[0].rgba[0] | p.v[0].rgba[1] << 8 | p.v[0].rgba[2] << 16);
      // Appended, not replaced: a caller that draws again clears its vector first.
      if (out) out->push_back(p);
    }
  return c;
}

constexpr u32 RED = 0x0000FF, GREEN = 0x00FF00, YELLOW = 0x00FFFF;

// Puts a live actor in slot i: the id 0x100 + i is neither 0 nor negative as a signed 16-bit
// number, and CheckActorExist turns both of those down. Flags and parent are left alone, so SetUp
// must have cleared them.
void place(int i, f32 x, f32 z, f32 facing = 0) {
  actor[i].id = (u16)(0x100 + i);
  actor[i].slot = (u8)i;
  actor[i].position = {x, 0, z, 1};
  actor[i].rotation[1] = facing;
}

class Radar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    // These globals keep what the previous test wrote. They are cleared before the flags, the
    // player's place and the player pointer are set, since a later clear would wipe those.
    memset(actor, 0, sizeof actor);
    memset(enepc, 0, sizeof enepc);
    memset(&GameLoopState, 0, sizeof GameLoopState);
    GameRadarInit();  // no texture on this machine's empty disc
    GameLoopState.flags = GAME_FLAG_RADAR_ON;
    // The radar shows only with both this and RADAR_ON set; the fade test clears them one at a
    // time.
    PartyDataGet()->radar = 1;
    place(0, 10, 20);
    GameLoopState.player = &actor[0];
  }
  void draw() {
    zglPacketInit();
    GameRadarDraw(&FRAME);
  }
};

TEST_F(Radar, FadesInByHalfTheGapAndOutByHalves) {
  std::vector<int> rates;
  for (int i = 0; i < 6; ++i) {
    draw();
    rates.push_back(radar_state_for_tests().rate);
  }
  // Each frame closes half the gap to 128, but the last gap of 4 closes in one step instead of
  // stopping at 126.
  EXPECT_EQ(rates, (std::vector<int>{64, 96, 112, 120, 124, 128}));
  PartyDataGet()->radar = 0;
  rates.clear();
  for (int i = 0; i < 9; ++i) {
    draw();
    rates.push_back(radar_state_for_tests().rate);
  }
  // Integer halving ends by itself: 1 / 2 is 0, and a further frame leaves it there.
  EXPECT_EQ(rates, (std::vector<int>{64, 32, 16, 8, 4, 2, 1, 0, 0}));
  EXPECT_TRUE(words().empty()) << "nothing drawn once faded out";
  PartyDataGet()->radar = 1;
  GameLoopState.flags = 0;
  draw();
  EXPECT_EQ(radar_state_for_tests().rate, 0) << "RADAR_ON off keeps it away too";
}

TEST_F(Radar, AnEnemyFourteenUnitsAsideShowsAndFifteenDoesNot) {
  // The arguments are the fade rate, the ping phase and the blink counter. A rate of 128 starts
  // the radar fully faded in, so one frame is enough to judge.
  radar_set_for_tests(128, 0, 0);
  // At 4 pixels a unit, slot 3 lies 60 pixels to the left and slot 5 lies 52 up, both just out of
  // reach; the reach across is larger than the reach up and down.
  place(2, 10 + 14, 20);
  place(3, 10 - 15, 20);
  place(4, 10, 20 + 12);
  place(5, 10, 20 - 13);
  for (int i : {2, 3, 4, 5}) enepc[i].flags = 1;
  draw();
  // Slots 2 and 4 in reach (56 and 48 pixels), then the player.
  EXPECT_EQ(arrow_colours(), (std::vector<u32>{YELLOW, YELLOW, RED}));
}

TEST_F(Radar, ColoursByKindAndState) {
  radar_set_for_tests(128, 0, 0x40);
  place(1, 11, 20);
  enepc[1].flags = 1;
  enepc[1].state = 6;  // chasing: red from the blink counter
  place(2, 12, 20);
  enepc[2].flags = 1;
  enepc[2].state = 10;
  place(3, 13, 20);
  enepc[3].flags = 1;
  enepc[3].last_good.y = -1000.0f;  // hidden from the radar
  place(20, 9, 20);  // a character: no enemy record past slot 15
  place(21, 9, 21);
  actor[21].flags = ACT_F_HIDDEN;
  place(22, 9, 22);
  actor[22].parent = &actor[20];
  place(23, 9, 23);
  actor[23].flags = 0x80000000u;
  place(6, 8, 20);  // an NPC in an enemy slot
  draw();
  // In slot order: enemies 1 and 2 with the counter's 0x40 as their red, the NPC in slot 6 and the
  // character in slot 20 in green, then the player. Slots 3, 21, 22 and 23 are left out.
  EXPECT_EQ(arrow_colours(), (std::vector<u32>{0x40, 0x40, GREEN, GREEN, RED}));
  // The counter goes up by 0x10 only after the arrows have used it.
  EXPECT_EQ(radar_state_for_tests().blink, 0x50u);
}

TEST_F(Radar, SixtyThreeActorsInReachAllShow) {
  radar_set_for_tests(128, 0, 0);
  // Offsets from the player run from -4 to 3 units on both axes, so everyone is in reach: slot 63
  // stands at 13, 23, and slot 36 right on the player.
  for (int i = 1; i < 64; ++i) place(i, 10 + (f32)(i % 8) - 4, 20 + (f32)(i / 8) - 4);
  draw();
  const std::vector<u32> c = arrow_colours();
  ASSERT_EQ(c.size(), 64u) << "every arrow fits the frame's data";
  EXPECT_EQ(c.back(), RED);
}

TEST_F(Radar, ThePingStopsWhilePaused) {
  radar_set_for_tests(128, 40, 0);
  draw();
  // The phase moves by 8 a frame, so 40 becomes 48, and further down 252 becomes 260 - 256 = 4.
  EXPECT_EQ(radar_state_for_tests().ping, 48);
  GameLoopState.flags |= GAME_FLAG_PAUSED;
  draw();
  draw();
  EXPECT_EQ(radar_state_for_tests().ping, 48);
  GameLoopState.flags &= ~GAME_FLAG_PAUSED;
  radar_set_for_tests(128, 252, 0);
  draw();
  EXPECT_EQ(radar_state_for_tests().ping, 4) << "wraps at 256";
}

TEST_F(Radar, TheArrowPointsAlongTheFacing) {
  radar_set_for_tests(128, 0, 0);
  std::vector<zt::GifPrim> arrows;
  actor[0].rotation[1] = 0;
  draw();
  arrow_colours(&arrows);
  ASSERT_EQ(arrows.size(), 1u);
  // GS vertex coordinates count sixteenths of a pixel, hence the factor 16; the tolerance of 1 in
  // the checks is one sixteenth.
  const f32 cx = (1792 + 352 + 73.5f) * 16, cy = (1824 + 288 + 72) * 16;
  const zt::GifVertex &tip = arrows[0].v[0];
  EXPECT_NEAR((f32)tip.x, cx, 1);
  EXPECT_NEAR((f32)tip.y, cy + 5 * 16, 1) << "8 ahead of a point 3 behind";
  EXPECT_NEAR((f32)arrows[0].v[1].x, cx + 3 * 16, 1);
  EXPECT_NEAR((f32)arrows[0].v[1].y, cy - 3 * 16, 1);
  EXPECT_EQ(arrows[0].v[0].z, 0xFFFF03u);
  arrows.clear();
  // A quarter turn takes the tip from +y to +x, still 5 pixels from the centre.
  actor[0].rotation[1] = 3.14159265f / 2;
  draw();
  arrow_colours(&arrows);
  EXPECT_NEAR((f32)arrows[0].v[0].x, cx + 5 * 16, 1);
  EXPECT_NEAR((f32)arrows[0].v[0].y, cy, 1);
  arrows.clear();
  actor[0].rotation[1] = 7.0f;  // outside -2 pi .. 2 pi: no arrow
  draw();
  EXPECT_TRUE(arrow_colours().empty());
}

TEST_F(Radar, ActorsExistWhenLiveShownAndFree) {
  sActor a{};
  EXPECT_EQ(CheckActorExist(&a), 0);
  a.id = 5;
  EXPECT_EQ(CheckActorExist(&a), 1);
  a.id = 0x8001;
  EXPECT_EQ(CheckActorExist(&a), 0) << "a negative model id";
  a.id = 5;
  a.flags = ACT_F_HIDDEN;
  EXPECT_EQ(CheckActorExist(&a), 0);
  a.flags = 0;
  a.parent = &actor[1];
  EXPECT_EQ(CheckActorExist(&a), 0);
  EXPECT_EQ(CheckActorExist(nullptr), 0);
}

// The frame's radar drawn by the software GS through the model flush.
class RadarLive : public Radar {
 protected:
  // The rig's reset runs after the base set-up, so the flags and the player pointer have to be set
  // a second time here.
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    Radar::SetUp();
    ASSERT_NE(zt::nml_pixels_reset(), nullptr);
    // The rig's reset clears the field state.
    GameLoopState.flags = GAME_FLAG_RADAR_ON;
    GameLoopState.player = &actor[0];
  }
  static u32 pixel_at(f32 x, f32 y) {
    GsStoreImage sp;
    // The base pointer counts 256-byte blocks, 32 to a GS page, and the buffer width counts units
    // of 64 pixels. Fractions are cut off: x = 425.5 reads column 425.
    sceGsSetDefStoreImage(&sp, (int)sRender.draw_page * 32, 512 / 64, 0, (int)x, (int)y, 1, 1);
    u32 *out = zt::words_at(0x00500000);
    EXPECT_EQ(sceGsExecStoreImage(&sp, out), 0);
    // The top byte is alpha, which the colour checks leave out.
    return out[0] & 0xFFFFFF;
  }
};

TEST_F(RadarLive, ArrowsAreDrawnInTheirColours) {
  radar_set_for_tests(128, 200, 0);
  place(2, 10 + 10, 20);  // 40 pixels right
  enepc[2].flags = 1;
  place(30, 10, 20 + 8);  // 32 pixels down
  GameRadarDraw(&FRAME);
  EXPECT_EQ(radar_state_for_tests().rate, 128);
  zt::nml_pixels_step();
  const f32 cx = 352 + 73.5f, cy = 288 + 72;
  // Each arrow's body lies about 1 pixel ahead of its position, facing +y.
  EXPECT_EQ(pixel_at(cx, cy + 1), 0x0000FFu) << "the player in red";
  EXPECT_EQ(pixel_at(cx + 40, cy + 1), 0x00FFFFu) << "the enemy in yellow";
  EXPECT_EQ(pixel_at(cx, cy + 33), 0x00FF00u) << "a character in green";
  const u32 plate = pixel_at(352 + 20, 288 + 130);
  EXPECT_NE(plate, 0u) << "the plate is drawn";
  EXPECT_EQ(pixel_at(352 + 150, 288 + 20), 0u) << "nothing beside it";
}

}  // namespace
