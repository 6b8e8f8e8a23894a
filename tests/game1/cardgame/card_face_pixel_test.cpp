// A card plate's whole road to the screen: card_plate, the card entry of
// the model renderer, the flush, VU1 and the rasteriser; pixels read back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_face.h"
#include "game1/engine/render.h"
#include "game1/engine/render_internal.h"
#include "game1/nml/nml.h"
#include "support/card_files.h"
#include "support/console_memory.h"
#include "support/nml_pixels.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

constexpr u32 PLATE_AT = 0x00400000, PLATE2_AT = 0x00404000;

u32 rgb(u32 r, u32 g, u32 b) { return r | g << 8 | b << 16; }

TEST(CardFacePixels, APlateOnTheMatShowsInItsColourTimesTheMultiplyColour) {
  ASSERT_TRUE(zt::nml_pixels_start());
  sCamera *cam = zt::nml_pixels_reset();
  ASSERT_NE(cam, nullptr);
  const float green[4] = {40, 200, 40, 128};
  const std::string plate = zt::card_plate_file(-1, -1, 1, 1, 0, green);
  // Two copies: a part's colour is read from its model when the frame is sent.
  for (u32 at : {PLATE_AT, PLATE2_AT}) memcpy(zt::bytes_at(at), plate.data(), plate.size());
  ZglMatrix place;
  zglMatrixUnit(&place);
  card_plate(PLATE_AT, 0, place, nullptr);
  // The same plate again, to the right, at half red.
  place.m[3][0] = 3.0f;
  const ZglVector half_red = {0.5f, 1.0f, 1.0f, 1.0f};
  nmlModelSetMulColor(&half_red);
  card_plate(PLATE2_AT, 0, place, nullptr);
  zt::nml_pixels_step();
  const u32 page = sRender.draw_page;
  EXPECT_EQ(zt::nml_pixel_at(cam, page, 0, 0, 0), rgb(40, 200, 40));
  EXPECT_EQ(zt::nml_pixel_at(cam, page, 3, 0, 0), rgb(20, 200, 40));
  EXPECT_EQ(zt::nml_pixel_at(cam, page, -3, 0, 0), 0u) << "the background";
}

// One mat frame of a fixture board through the board display, the renderer
// and the rasteriser: a battle card in each side's first slot. The card's
// frame and the slot's info plate are fixture plates covering only half of
// their own space (the frame its left half, the plate its lower half), so
// each side shows them where their entries project, and the side turned
// half a turn shows each half on the other side of its point.
TEST(CardFacePixels, AMatFrameShowsBothSidesAtTheirProjectedPointsTheSecondTurnedHalfATurn) {
  CardGameState &st = card_rig::rules();
  ASSERT_TRUE(zt::nml_pixels_start());
  sCamera *cam = zt::nml_pixels_reset();
  ASSERT_NE(cam, nullptr);
  struct Half {
    const char *file;
    float rgba[4];
    f32 x0, y0, x1, y1;  // the half the plate covers
    f32 dx, dy;          // a point inside it, and mirrored outside it
  };
  const Half halves[2] = {{"game\\mat_info.lex", {200, 120, 60, 128}, -0.4f, -0.4f, 0.4f, 0.0f, 0.0f, -0.2f},
                          {"NewCard_B.lex", {40, 90, 220, 128}, -0.3f, -0.5f, 0.0f, 0.5f, -0.15f, 0.0f}};
  ps2addr at[2];
  for (int h = 0; h < 2; ++h) {
    const std::string plate = zt::card_plate_file(halves[h].x0, halves[h].y0, halves[h].x1, halves[h].y1, 0, halves[h].rgba);
    at[h] = card_file(halves[h].file);
    ASSERT_NE(at[h], 0u) << halves[h].file;
    ASSERT_LE(plate.size(), card_room(at[h]));
    memcpy(zt::bytes_at(at[h]), plate.data(), plate.size());
  }
  card_rig::lay(st.board[0], {.battle = {{0}}});
  card_rig::lay(st.board[1], {.battle = {{1}}});
  ZglMatrix mat;
  zglMatrixUnit(&mat);
  card_board_draw(&st, &mat, 0);
  std::vector<ZglMatrix> places[2];
  for (const card_rig::Entry &e : card_rig::entries())
    for (int h = 0; h < 2; ++h)
      if (e.model == at[h]) places[h].push_back(e.place);
  for (int h = 0; h < 2; ++h) ASSERT_EQ(places[h].size(), 2u) << halves[h].file << ": one a side";
  zt::nml_pixels_step();
  const u32 page = sRender.draw_page;
  // A point of a plate's own space, where its entry puts it in the world.
  auto world = [](const ZglMatrix &m, f32 x, f32 y) {
    return std::array<f32, 3>{m.m[3][0] + x * m.m[0][0] + y * m.m[1][0], m.m[3][1] + x * m.m[0][1] + y * m.m[1][1],
                              m.m[3][2] + x * m.m[0][2] + y * m.m[1][2]};
  };
  auto pixel = [&](const std::array<f32, 3> &p) { return zt::nml_pixel_at(cam, page, p[0], p[1], p[2]); };
  for (int h = 0; h < 2; ++h) {
    const Half &half = halves[h];
    const u32 colour = rgb((u32)half.rgba[0], (u32)half.rgba[1], (u32)half.rgba[2]);
    const std::array<f32, 3> centre[2] = {world(places[h][0], 0, 0), world(places[h][1], 0, 0)};
    EXPECT_NEAR(centre[1][0], -centre[0][0], 1e-4f) << half.file << ": the second side lies across the mat's middle";
    EXPECT_NEAR(centre[1][1], -centre[0][1], 1e-4f) << half.file;
    for (int side = 0; side < 2; ++side) {
      // On the mat: the first side's half lies at +d from its point, the
      // turned side's at -d (the entries' own scale kept).
      const std::array<f32, 3> in = world(places[h][side], half.dx, half.dy);
      const f32 sign = side ? -1.0f : 1.0f;
      const f32 ddx = in[0] - centre[side][0], ddy = in[1] - centre[side][1];
      EXPECT_GT(sign * (half.dx * ddx + half.dy * ddy), 0.0f) << half.file << " side " << side;
      const std::array<f32, 3> out = {centre[side][0] - ddx, centre[side][1] - ddy, centre[side][2]};
      EXPECT_EQ(pixel(in), colour) << half.file << " side " << side << ": its half";
      EXPECT_NE(pixel(out), colour) << half.file << " side " << side << ": not the other half";
    }
  }
}

}  // namespace
