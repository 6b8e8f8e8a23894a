// Through the software GS: one HUD frame's life bars and clock land where
// the top board puts them, in their pictures' colours; an announcement
// darkens the scene under its additive picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/engine/render.h"
#include "game1/robot/rg_announce.h"
#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_disp_life.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_stats.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_filesys.h"
#include "game1/robot/zrg_paint2d.h"
#include "support/console_memory.h"
#include "support/nml_pixels.h"
#include "support/robot_files.h"
#include "support/ztx.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

constexpr u32 kDataHeapAt = 0x01100000u, kDataHeapSize = 0x00100000u;
// An 8-bit sheet of 512 x 512 takes 262144 bytes, which is 0x400 GS blocks of 256 bytes, so the
// palette starts right behind it.
constexpr u32 kArea = 0x3800 * 64, kPaletteBlocks = 0x400;  // past the 512 x 512 8-bit sheet
// Colours are 0xBBGGRR. The board uses blue alone and the bar colours red or green, so adding a
// bar to the board as plain integers carries nothing from one channel into another.
constexpr u32 kBoard = 0x400000, kBar1 = 0x0000FF, kBar2 = 0x00C000, kRest = 0x000040, kTime = 0xFFFF00;

// A texel as painted with the painter's grey (127 of 128).
constexpr u32 grey(u32 c) {
  // Each channel is scaled and rounded down by itself: 0xFF becomes 253 and 0x40 becomes 63.
  return ((c & 0xFF) * 127 / 128) | (((c >> 8 & 0xFF) * 127 / 128) << 8) | (((c >> 16 & 0xFF) * 127 / 128) << 16);
}

// A pack's sheet: each picture's rectangle its own index, coloured by name
// (0x101010 for the names not given); where pictures share texels the
// named ones are laid last.
std::string sheet(const std::vector<zt::BxxPicture> &pics, const std::vector<std::pair<std::string, u32>> &named) {
  // Index 0 stays the background and picture i gets index i + 1. Texels are bytes and the palette
  // has 256 entries, so a sheet can hold at most 255 pictures.
  std::vector<u8> texels(512 * 512, 0);
  std::vector<u32> colours(256, 0x80000000u);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < pics.size(); ++i) {
      const zt::BxxPicture &p = pics[i];
      // 0 stands for "not named", so black cannot be given as a named colour. Names match by
      // prefix, and the last match in the list wins.
      u32 c = 0;
      for (const auto &[prefix, colour] : named)
        if (p.name.rfind(prefix, 0) == 0) c = colour;
      // Pass 0 takes the unnamed pictures and pass 1 the named ones.
      if ((c != 0) != (pass == 1)) continue;
      for (int y = p.top; y < p.bottom; ++y)
        for (int x = p.left; x < p.right; ++x) texels[512 * y + x] = (u8)(i + 1);
      colours[i + 1] = 0x80000000u | (c ? c : 0x101010);
    }
  return zt::ztx_file({zt::ztx_indexed(zt::ZTX_PSMT8, kArea, 0x3800, 8, 512, 512, texels),
                       zt::ztx_palette(kArea, kArea + kPaletteBlocks * 64, colours)});
}

constexpr u32 kReadyAdd = 0x0000FF, kReadySub = 0x404040;

std::string hud_ztx() {
  return sheet(zt::battle_hud_pictures(), {{"board_n", kBoard},
                                           {"bar_top1.bmp", kBar1},
                                           {"bar_top2.bmp", kBar2},
                                           {"bar_topd.bmp", kRest},
                                           {"time.bmp", kTime}});
}

class RgDispHudPixels : public testing::Test {
 protected:
  // The disc image is built once for the suite; SetUp boots from it afresh for each test.
  static void SetUpTestSuite() {
    disc_ = zt_cd::disc_image(zt::battle_pack_files(hud_ztx(), {}, sheet(zt::announce_add_pictures(), {{"ready_1", kReadyAdd}}),
                                      sheet(zt::announce_sub_pictures(), {{"ready_2", kReadySub}})));
  }
  static inline std::string disc_;
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    zt_cd::boot_cd(disc_);
    ASSERT_NE(zt::nml_pixels_reset(), nullptr);
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    zrg_filesys_reset();
    RgSingletonIDClear();
    ASSERT_NE(RgDrawGetStudio(InstanceOfRgDraw(), 0), nullptr);
    env = InstanceOfRgBattleCommonData();
    RgBattleCommonDataLoad(env);
    RgBxx *tex = RgBattleCommonDataGetDispTex(env);
    ASSERT_NE(tex, nullptr);
    // The disc's records name the palette's blocks; the fixture's say 0.
    for (RgBxx *b : {tex, RgBattleCommonDataAnnounceAdd(env), RgBattleCommonDataAnnounceSub(env)}) {
      ASSERT_NE(b, nullptr);
      // Must agree with the palette offset that sheet() writes, or the pictures would take their
      // colours from the wrong place.
      for (u32 i = 0; i < RgBxxGetTexNum(b); ++i) RgBxxGetPicID(b, i)->m_uPalette = kPaletteBlocks;
    }
  }
  // The common data goes before the singletons. The heap must then be empty, so each test has to
  // dispose of what it created.
  void TearDown() override {
    RgBattleCommonDataDispose(env);
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr);
  }
  // Keeps the top four bits of each channel, so small rounding differences pass. The grey()
  // scaling still matters: 0x40 would mask to 0x40, but the painted 63 masks to 0x30.
  u32 px(u32 x, u32 y) { return zt::nml_screen_pixel(sRender.draw_page, x, y) & 0xF0F0F0; }
  RgBattleCommonData *env = nullptr;
  alignas(16) static inline u8 normal_[1024 * 1024];
};

TEST_F(RgDispHudPixels, LifeBarsAndClockAtTheirPlaces) {
  RgGeomGroup *group = CreateRgGeomGroup();
  RgRobotSpec robot_spec[2];
  RgRobot *robot[2];
  for (int i = 0; i < 2; ++i) {
    InitRgRobotSpec(&robot_spec[i]);
    robot_spec[i].m_nCharID = i;
    robot[i] = CreateRgRobot();
    RgRobotSetSpec(robot[i], &robot_spec[i]);
    RgRobotSetGeom(robot[i], RgGeomGroupCreateRobot(group, robot[i]));
  }
  RgDispLife *life = CreateRgDispLife(RgBattleCommonDataGetDispTex(env), RgBattleCommonDataTimeFont(env));
  ASSERT_NE(life, nullptr);
  RgDispLifeSetRobot(life, robot[0], robot[1]);
  // 125.5 seconds is 2 minutes and 5.50 seconds. The whole time.bmp rectangle has one colour, so
  // the checks below prove where digits stand, not which digits they are.
  RgDispLifeSetTimer(life, 125.5f);
  RgDispLifePassTime(life, 1.0f / 30);
  // The life is halved only after a first step with full lives; the 120 steps of 1/30 then give
  // the display 4 seconds to follow the change.
  robot[1]->m_pBody->m_fLife = RgRobotGetLife(robot[0]) / 2;
  for (int i = 0; i < 120; ++i) RgDispLifePassTime(life, 1.0f / 30);
  RgDispLifeDisp(life);
  // The pixels can be read only after the draw job has run and the software GS has been stepped.
  RgDrawJob(InstanceOfRgDraw());
  zt::nml_pixels_step();

  // The left bar on the board, for example, is 0x3F0000 + 0x0000FD = 0x3F00FD, compared as
  // 0x3000F0. kTime goes without grey() because 255 and 253 both mask to 0xF0.
  struct Case {
    u32 x, y, rgb;
    const char *what;
  } cases[] = {
      {20, 10, grey(kBoard), "the upper board"},
      {200, 70, grey(kBoard), "the lower board"},
      {150, 30, grey(kBoard) + grey(kBar1), "the left bar, added onto the board"},
      {320, 30, grey(kBoard) + grey(kBar1), "its full length"},
      {200, 52, grey(kBoard) + grey(kBar2), "the right bar"},
      {330, 52, grey(kBoard) + grey(kRest), "its empty half"},
      {140, 30, grey(kBoard), "left of the bars"},
      {66, 70, kTime, "the first minute digit"},
      {140, 70, kTime, "the last hundredth digit"},
      {150, 70, grey(kBoard), "past the clock"},
  };
  for (const Case &c : cases) EXPECT_EQ(px(c.x, c.y), c.rgb & 0xF0F0F0) << c.what << " at " << c.x << ", " << c.y;

  // The robots go before the group that created their geometry.
  DisposeRgDispLife(life);
  for (RgRobot *r : robot) DisposeRgRobot(r);
  DisposeRgGeomGroup(group);
}

TEST_F(RgDispHudPixels, ACallDarkensTheSceneUnderItsAdditivePicture) {
  // A grey scene under the announcement's painter (priority 5 draws later).
  ZrgPaint2D *scene = CreateZrgPaint2D_sub("test", __LINE__);
  const s32 full[4] = {128, 128, 128, 128};
  ZrgPaint2DColor(scene, full);
  // Covers the whole 512 x 448 screen, so the points outside the announcement have a known 0x80 to
  // keep.
  ZrgPaint2DDrawXYWH(scene, 0, 0, 0, 512, 448);
  ZrgPaint2DFlush(scene);
  RgAnnounce *a = CreateRgAnnounce();
  ASSERT_NE(a, nullptr);
  RgAnnounceDispInit(a, RG_ANNOUNCE_READY);
  RgAnnounceDisp(a);
  RgDrawJob(InstanceOfRgDraw());
  zt::nml_pixels_step();
  // Inside both pictures (256 x 64 at (0, 153)): grey less 96/128 of the
  // subtractive texel, plus the additive one.
  const u32 sub = (grey(kReadySub) & 0xFF) * 96 / 128;
  const u32 g = 0x80 - sub;
  // Addition saturates: 81 + 253 = 334 is held at 255. Only red is added, so green and blue show
  // the darkening alone and would stay at 0x80 without it.
  const u32 r = g + (grey(kReadyAdd) & 0xFF) > 0xFF ? 0xFF : g + (grey(kReadyAdd) & 0xFF);
  struct Case {
    u32 x, y, rgb;
    const char *what;
  } cases[] = {
      {10, 160, r | g << 8 | g << 16, "darkened and added"},
      {250, 210, r | g << 8 | g << 16, "to the pictures' far corner"},
      {260, 160, 0x808080, "right of them"},
      {10, 150, 0x808080, "above them"},
      {10, 220, 0x808080, "below them"},
  };
  // The pictures cover x 0 to 255 and y 153 to 216, so the outside points lie only a few pixels
  // past the right, top and bottom edges.
  for (const Case &c : cases) EXPECT_EQ(px(c.x, c.y), c.rgb & 0xF0F0F0) << c.what << " at " << c.x << ", " << c.y;
  DisposeRgAnnounce(a);
  DisposeZrgPaint2D_sub(scene, "test", __LINE__);
}

}  // namespace
