// A card plate's whole road to the screen: card_plate, the card entry of
// the model renderer, the flush, VU1 and the rasteriser; pixels read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/cardgame/card_face.h"
#include "game1/engine/render.h"
#include "game1/engine/render_internal.h"
#include "game1/nml/nml.h"
#include "support/card_files.h"
#include "support/console_memory.h"
#include "support/nml_pixels.h"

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

}  // namespace
