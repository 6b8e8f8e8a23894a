// The whole road of a model: entry, the render step's flush, DMA on the
// device thread, VIF1, the VU1 interpreter on the test microprograms, the
// GIF and the software rasteriser; the picture read back from GS memory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/render_internal.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "platform/device/device.h"
#include "platform/device/gs_lib.h"
#include "platform/gs/gs.h"
#include "platform/gs/soft/soft.h"
#include "platform/io/window.h"
#include "support/console_memory.h"
#include "support/live_gs.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"
#include "support/nml_pixels.h"
#include "support/nml_vu1.h"

namespace {

constexpr u32 MODEL_AT = 0x00400000;
constexpr u32 TRIANGLE_STRIP = 4;

std::vector<std::vector<u32>> kicks;

class NmlPixels : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    ASSERT_NE(cam = zt::nml_pixels_reset(), nullptr);
  }
  void TearDown() override { zt::nml_rig_tap_kicks(nullptr); }
  void step() { zt::nml_pixels_step(); }
  u32 pixel_at(u32 page, f32 x, f32 y, f32 z) { return zt::nml_pixel_at(cam, page, x, y, z); }
  sCamera *cam = nullptr;
};

// A quad from x0 to x1 at depth z, of one colour.
zt::LexModelDesc quad(f32 x0, f32 x1, f32 z, const f32 rgba[4], u32 material, u32 part_flags = 0) {
  zt::LexModelDesc d = zt::rigid_model(1);
  d.parts[0].material_flags = material;
  d.parts[0].flags = part_flags;
  zt::nml_vu1_quad_part(d.parts[0], x0, x1, -2, 2, z, rgba);
  return d;
}

u32 rgb(u32 r, u32 g, u32 b) { return r | g << 8 | b << 16; }

TEST_F(NmlPixels, AnOpaqueAndATransparentModelGiveTheirColoursAndBlend) {
  const f32 red[4] = {255, 0, 0, 128}, green[4] = {0, 255, 0, 64};
  nmlModelEntry((LexModel *)(uintptr_t)zt::write_lex(MODEL_AT, quad(-4, 0, 0, red, 0)).model);
  // One pass for the transparent part, in front of the opaque one.
  nmlModelEntry((LexModel *)(uintptr_t)zt::write_lex(MODEL_AT + 0x4000,
                                                     quad(-2, 2, 0.5f, green, LEX_MAT_TRANSPARENT, LEX_PART_ONE_PASS))
                    .model);
  // Out of view: a skinned model far to the side is clipped whole.
  zt::LexModelDesc aside = zt::skinned_model(2, 1);
  aside.matrices.resize(6);
  for (auto &m : aside.matrices) zglMatrixUnit(&m);
  const f32 blue[4] = {0, 0, 255, 128};
  zt::LexModelDesc q = quad(-1, 1, 0, blue, 0);
  aside.parts[0].vertex_words = q.parts[0].vertex_words;
  memcpy(aside.parts[0].gif_tag, q.parts[0].gif_tag, sizeof q.parts[0].gif_tag);
  ZglMatrix place;
  zglMatrixUnit(&place);
  place.m[3][0] = 500.0f;
  nmlModelSetPlace(&place);
  nmlModelEntry((LexModel *)(uintptr_t)zt::write_lex(MODEL_AT + 0x8000, aside).model);

  zt::nml_rig_tap_kicks(&kicks);
  step();
  zt::nml_rig_tap_kicks(nullptr);
  const u32 page = sRender.draw_page;
  EXPECT_EQ(pixel_at(page, -3, 0, 0), rgb(255, 0, 0)) << "the opaque model";
  const u32 over = pixel_at(page, -1, 0, 0.5f);
  EXPECT_NEAR(over & 0xFF, 128, 1) << std::hex << over << ": green over red at half";
  EXPECT_NEAR((over >> 8) & 0xFF, 127, 1) << std::hex << over;
  EXPECT_EQ(over >> 16, 0u);
  const u32 alone = pixel_at(page, 1, 0, 0.5f);
  EXPECT_EQ(alone & 0xFF, 0u);
  EXPECT_NEAR((alone >> 8) & 0xFF, 127, 1) << std::hex << alone << ": green over black";
  EXPECT_EQ(pixel_at(page, 3.5f, 0, 0), 0u) << "the background";

  // Two triangle strips were kicked: the model out of view sent no block.
  u32 strips = 0;
  for (const auto &k : kicks)
    if (k.size() >= 4 && (k[0] & 0x7FFF) == 4 && ((k[1] >> 15) & 7) == TRIANGLE_STRIP && (k[1] & (1u << 14))) ++strips;
  EXPECT_EQ(strips, 2u);
}

}  // namespace

namespace {

// The card game's plates go through the card entry: a plate must draw
// there as it does through the full entry.
TEST_F(NmlPixels, PlatesEnteredAsCardsAndEffectsTakeTheMultiplyColour) {
  const f32 red[4] = {255, 0, 0, 128}, white[4] = {255, 255, 255, 128};
  nmlModelEntryCard((LexModel *)(uintptr_t)zt::write_lex(MODEL_AT, quad(-4, -1, 0, red, 0)).model);
  const ZglVector half_green = {1.0f, 0.5f, 1.0f, 1.0f};
  nmlModelSetMulColor(&half_green);
  nmlModelEntryCard((LexModel *)(uintptr_t)zt::write_lex(MODEL_AT + 0x4000, quad(-1, 1, 0, white, 0)).model);
  nmlModelSetMulColor(&half_green);
  nmlModelEntryEffect((LexModel *)(uintptr_t)zt::write_lex(MODEL_AT + 0x8000, quad(1, 4, 0, white, 0)).model);
  step();
  const u32 page = sRender.draw_page;
  EXPECT_EQ(pixel_at(page, -2.5f, 0, 0), rgb(255, 0, 0)) << "a card plate";
  for (f32 x : {0.0f, 2.5f}) {
    const u32 p = pixel_at(page, x, 0, 0);
    EXPECT_EQ(p & 0xFF, 255u) << std::hex << p;
    EXPECT_NEAR((p >> 8) & 0xFF, 127, 1) << std::hex << p << ": green at half";
    EXPECT_EQ(p >> 16, 255u) << std::hex << p;
  }
}

}  // namespace

namespace {

// The demo disc's test microprograms drop what the console's microcode
// clips away: a
// triangle with a vertex at or behind the eye, or one past the GS's 4096
// pixels, draws nothing, and the rest of its strip draws. Unclipped, the
// ground's far rows project through the eye onto the sky and its near rows
// past the GS's range wrap onto the screen (the demo disc's follow camera).
TEST_F(NmlPixels, StripTrianglesBehindTheEyeOrPastTheGsRangeAreDropped) {
  const f32 red[4] = {255, 0, 0, 128};
  struct Case {
    const char *what;
    f32 far_z;  // the strip's last row: behind the eye at z 20, or before it
    f32 far_x;  // its last row's half width
  };
  const Case cases[] = {
      {"a row behind the eye", 26, 2},
      {"a row past the GS range", 3, 40000},
      {"a row on the eye's plane", 20, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(cam = zt::nml_pixels_reset(), nullptr);
    zt::nml_vu1_fill(true);  // the demo disc's programs
    zt::nml_rig_fresh_vu1();
    // A floor 2 below the eye, rows at z -10, -5, 0 and then the far row.
    zt::LexModelDesc d = zt::rigid_model(1);
    std::vector<zt::NmlVertex> v;
    for (f32 z : {-10.0f, -5.0f, 0.0f, c.far_z})
      for (f32 side : {-1.0f, 1.0f}) {
        const f32 x = side * (z == c.far_z ? c.far_x : 2.0f);
        v.push_back({{x, -2, z, 1}, {red[0], red[1], red[2], red[3]}, {0, 0, 1, 0}});
      }
    zt::nml_vu1_drawn_part(d.parts[0], v, TRIANGLE_STRIP);
    nmlModelEntry((LexModel *)(uintptr_t)zt::write_lex(MODEL_AT, d).model);
    step();
    const u32 page = sRender.draw_page;
    EXPECT_EQ(pixel_at(page, 0, -2, -7.5f), rgb(255, 0, 0)) << "the rows before the eye";
    EXPECT_EQ(pixel_at(page, 0, -2, -2.5f), rgb(255, 0, 0));
    // Nothing above the horizon (the floor lies wholly below it) and
    // nothing beside the strip's near rows.
    int lit = 0;
    for (u32 y = 0; y < zt::NML_PIXELS_H / 2 - 2; y += 6)
      for (u32 x = 0; x < zt::NML_PIXELS_W; x += 6) lit += zt::nml_screen_pixel(page, x, y) != 0;
    EXPECT_EQ(lit, 0) << "pixels above the horizon";
    for (f32 x : {-6.0f, 6.0f}) EXPECT_EQ(pixel_at(page, x, -2, 1), 0u) << "beside the strip at x " << x;
  }
}

}  // namespace
