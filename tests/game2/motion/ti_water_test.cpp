// Water surfaces: the wave step and its buffer exchange, damping, rain,
// disturbances, the checks a block passes before it registers, the 64
// blocks of a frame, freezing, and the direction angle.
#include "game2/motion/ti_water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game2/engine/pad.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_model.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/pxy_model.h"

namespace {

constexpr u32 MODEL_AT = 0x01600000;
constexpr f32 PI = 3.1415927f;

// The water code keeps its list of blocks, its count and its rain countdown in globals, so they
// are reset before each test and again after it. Otherwise the list would go on pointing at a
// model that the next test overwrites.
struct Water : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ti_water_reset_for_tests();
    pxy_model_reset_for_tests();
  }
  void TearDown() override { ti_water_reset_for_tests(); }

  // A model at MODEL_AT with the items as its water block.
  PxyModel *model(const std::vector<zt::PxyWaterItemDesc> &items) {
    // Builds a model around the given water items and records in layout where its parts lie.
    // block() relies on that, so model() has to run first.
    zt::PxyModelDesc d;
    d.water = items;
    const std::string bytes = zt::pxy_model(d, &layout);
    // Clears the model's length and 4096 bytes more before the copy, so that nothing from a larger
    // earlier model lies behind this one.
    memset(zt::bytes_at(MODEL_AT), 0, bytes.size() + 4096);
    return zt::place_at<PxyModel>(MODEL_AT, bytes);
  }
  TiWaterBlock *block() { return (TiWaterBlock *)zt::bytes_at(MODEL_AT + layout.water); }
  // Registered (its run-time words set), then heights A as given, B 0.
  TiWaterItem *ready(const zt::PxyWaterItemDesc &desc, const std::vector<f32> &a = {}) {
    model({desc});
    EXPECT_EQ(tiWaterRegisterSub(block()), 1);
    TiWaterItem *it = &block()->items[0];
    for (u32 c = 0; c < it->cellCount; ++c) {
      it->heightA[c] = c < a.size() ? a[c] : 0.0f;
      it->heightB[c] = 0.0f;
    }
    return it;
  }
  zt::PxyLayout layout;
};

// A grid of the given size with the writer's defaults for the rest.
zt::PxyWaterItemDesc grid(u32 w, u32 h) {
  zt::PxyWaterItemDesc d;
  d.columns = w;
  d.rows = h;
  return d;
}

// The factor is k = (0.111 * speed)^2. From a single lowered cell, the cell itself keeps 2 - 4k of
// the depth and its four direct neighbours take k each. At speed 1 and depth 1, k is 0.012321, the
// centre becomes -1.950716 and each neighbour -0.012321.
TEST_F(Water, OneDisturbanceSpreadsToItsNeighboursAfterOneStep) {
  struct Case {
    const char *name;
    f32 speed, depth, mask;
  } const cases[] = {
      {"speed 1", 1.0f, 1.0f, 1.0f},
      {"speed 3, depth 0.25", 3.0f, 0.25f, 1.0f},
      {"mask 0.5 halves the centre's new height", 2.0f, 1.0f, 0.5f},
      {"mask 0 keeps the centre at 0", 2.0f, 1.0f, 0.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    zt::PxyWaterItemDesc d = grid(5, 5);
    d.wave_speed = c.speed;
    d.mask.assign(25, 1.0f);
    // Cell 12 is row 2, column 2, the centre of the 5 by 5 grid. The mask multiplies the new
    // height of its own cell, so the neighbours come out the same in the last two cases.
    d.mask[12] = c.mask;
    TiWaterItem *it = ready(d);
    it->heightA[12] = -c.depth;
    // Kept from before the step because the step exchanges the pointers. Afterwards heightA holds
    // the new heights and heightB the previous ones, so code that keeps an old heightA would read
    // stale heights.
    f32 *oldA = it->heightA, *oldB = it->heightB;
    tiWatSimUpdate(it);
    EXPECT_EQ(it->heightA, oldB) << "the buffers exchange roles";
    EXPECT_EQ(it->heightB, oldA);
    const f32 k = (0.111f * c.speed) * (0.111f * c.speed);
    EXPECT_NEAR(it->heightA[12], -(2.0f - 4.0f * k) * c.depth * c.mask, 1e-6f);
    for (u32 n : {7u, 11u, 13u, 17u}) EXPECT_NEAR(it->heightA[n], -k * c.depth, 1e-6f) << "cell " << n;
    // Diagonal cells and a cell two rows away are still exactly 0: a step reaches one cell, along
    // rows and columns.
    for (u32 n : {6u, 8u, 16u, 18u, 2u}) EXPECT_EQ(it->heightA[n], 0.0f) << "cell " << n;
    EXPECT_EQ(it->heightB[12], -c.depth) << "the older heights stay as they were";
  }
}

TEST_F(Water, AFlatGridStaysFlat) {
  TiWaterItem *it = ready(grid(5, 4));
  for (int step = 0; step < 3; ++step) {
    tiWatSimUpdate(it);
    for (u32 c = 0; c < 20; ++c) ASSERT_EQ(it->heightA[c], 0.0f) << "step " << step << " cell " << c;
  }
}

TEST_F(Water, ABoundaryCellAlternatesAsTheBuffersExchange) {
  TiWaterItem *it = ready(grid(4, 4));
  it->heightA[1] = 0.1f;  // row 0: never written by the step
  // Buffer A holds 0.1 in the edge cell and buffer B holds 0. The step writes neither, so the
  // exchange alone makes heightA show 0, then 0.1, and so on.
  const f32 want[] = {0.0f, 0.1f, 0.0f, 0.1f};
  for (f32 w : want) {
    tiWatSimUpdate(it);
    EXPECT_EQ(it->heightA[1], w);
  }
}

// Each window of eight steps: the largest energy of the heights in it.
std::vector<f32> energy_peaks(TiWaterItem *it, u32 cells, int windows) {
  // The sum of squared heights rises and falls as the waves move, so single steps compare badly
  // and the largest of eight is taken. The buffers are read through the item after each step,
  // since they have just changed places. cells must match the grid, 81 for 9 by 9.
  std::vector<f32> peaks;
  for (int w = 0; w < windows; ++w) {
    f32 peak = 0.0f;
    for (int step = 0; step < 8; ++step) {
      tiWatSimUpdate(it);
      f32 e = 0.0f;
      for (u32 c = 0; c < cells; ++c) e += it->heightA[c] * it->heightA[c] + it->heightB[c] * it->heightB[c];
      peak = e > peak ? e : peak;
    }
    peaks.push_back(peak);
  }
  return peaks;
}

TEST_F(Water, DampingTakesEnergyOutWindowByWindow) {
  for (f32 mask : {0.9f, 1.0f}) {
    SCOPED_TRACE(mask);
    zt::PxyWaterItemDesc d = grid(9, 9);
    d.mask.assign(81, mask);
    TiWaterItem *it = ready(d);
    // Cell 40 is the centre of the grid. Equal heights in the newer and the older buffer mean that
    // the cell starts without motion.
    it->heightA[40] = it->heightB[40] = -1.0f;  // lowered, at rest
    const std::vector<f32> peaks = energy_peaks(it, 81, 5);
    // At 0.9 each window must lose more than half of the energy of the one before. At 1 the fifth
    // must still hold over 40 % of the first, so the loss comes from the mask and not from the
    // step.
    if (mask < 1.0f) {
      for (size_t w = 1; w < peaks.size(); ++w) EXPECT_LT(peaks[w], 0.5f * peaks[w - 1]) << "window " << w;
    } else {
      EXPECT_GT(peaks.back(), 0.4f * peaks.front()) << "without damping the waves keep their energy";
    }
  }
}

TEST_F(Water, TheNormalOfACellDividesBySquaredLength) {
  zt::PxyWaterItemDesc d = grid(5, 5);
  d.cell_size = 2.0f;
  TiWaterItem *it = ready(d);
  it->heightA[12] = -1.0f;
  tiWatSimUpdate(it);
  // The normals take four floats a cell, at an offset counted from the item's blockStart.
  const f32 *n = (const f32 *)(it->blockStart + it->offsetNormals);
  const f32 k = 0.111f * 0.111f;
  // Cell 13: its left neighbour holds this step's centre, its right one 0.
  const f32 x = -(2.0f - 4.0f * k), y = 4.5f, z = 0.0f, sq = x * x + y * y + z * z;
  EXPECT_NEAR(n[4 * 13 + 0], x / sq, 1e-6f);
  EXPECT_NEAR(n[4 * 13 + 1], y / sq, 1e-6f);
  EXPECT_NEAR(n[4 * 13 + 2], z / sq, 1e-6f);
}

TEST_F(Water, GridsWithoutInteriorCellsAreNotSimulated) {
  // Fewer than three columns or rows leave no cell with neighbours on all sides. The step then
  // returns before the exchange, so even the buffer pointer stays the same.
  for (auto wh : {std::pair<u32, u32>{2, 5}, {5, 2}, {1, 1}}) {
    TiWaterItem *it = ready(grid(wh.first, wh.second), std::vector<f32>(10, 0.25f));
    f32 *a = it->heightA;
    tiWatSimUpdate(it);
    EXPECT_EQ(it->heightA, a) << wh.first << " x " << wh.second;
    for (u32 c = 0; c < it->cellCount; ++c) EXPECT_EQ(it->heightA[c], 0.25f);
    PadData[0].buttons = ZGL_PAD_SELECT;
    PadData[0].pressed = ZGL_PAD_SELECT;
    tiWatSimPadDrop(it);  // its random jump would find no cell
    // The pad is global, so it is cleared at once to keep the held button from reaching later
    // calls.
    PadData[0] = PadPort{};
    for (u32 c = 0; c < it->cellCount; ++c) EXPECT_EQ(it->heightA[c], 0.25f);
  }
}

TEST_F(Water, RegistrationSetsUpEachItemOnceAndRandomisesItsWater) {
  zt::PxyWaterItemDesc d = grid(4, 3);
  d.translation[0] = 10.0f;
  d.rotation_y = PI / 2;
  d.scale[0] = 2.0f;
  d.mask.assign(12, 1.0f);
  // A mask of 0 marks a cell without water. The random ripples must skip it, while the other cells
  // get heights from about -0.15 to 0.14.
  d.mask[5] = 0.0f;
  model({d});
  TiWaterItem *it = &block()->items[0];
  ASSERT_EQ(tiWaterRegisterSub(block()), 1);
  EXPECT_TRUE(it->flags & TI_WATER_INITIALISED);
  EXPECT_EQ((u8 *)it->heightA, (u8 *)block() + it->offsetA);
  EXPECT_EQ((u8 *)it->heightB, (u8 *)block() + it->offsetB);
  for (u32 c = 0; c < 12; ++c) {
    if (c == 5) {
      EXPECT_EQ(it->heightA[c], 0.0f) << "a cell without water keeps its height";
      continue;
    }
    EXPECT_GE(it->heightA[c], -0.15f - 1e-6f);
    EXPECT_LE(it->heightA[c], 0.14f + 1e-6f);
    EXPECT_EQ(it->heightB[c], 0.0f);
  }
  // Scale, then turn a quarter about y, then move: x 1 goes to z -2.
  EXPECT_NEAR(it->matrix.m[0][2], -2.0f, 1e-5f);
  // The translation is applied last, so the 10 is neither scaled nor turned.
  EXPECT_NEAR(it->matrix.m[3][0], 10.0f, 1e-5f);
  const f32 keep = it->heightA[0];
  // 0.5 lies outside the range of the random ripples, so a second set-up could not leave it there
  // by chance.
  it->heightA[0] = 0.5f;
  ASSERT_EQ(tiWaterRegisterSub(block()), 1);
  EXPECT_EQ(it->heightA[0], 0.5f) << "an initialised item is not set up again (" << keep << ")";
  // Set-up happens once for an item, but the block joins the list on each call. The list is meant
  // for one frame, and the count has to go back to 0 before the next.
  EXPECT_EQ(tiWaterSubCount, 2) << "a block is appended on every call";
}

TEST_F(Water, TheSixtyFifthBlockOfAFrameIsNotRegistered) {
  model({grid(4, 4)});
  for (int i = 0; i < 64; ++i) ASSERT_EQ(tiWaterRegisterSub(block()), 1) << i;
  // The full list refuses the block and keeps its count at 64 instead of writing past the end.
  EXPECT_EQ(tiWaterRegisterSub(block()), 0);
  EXPECT_EQ(tiWaterSubCount, 64);
  block()->magic = 0;
  // Emptied so that the refusal below comes from the magic word and not from the full list.
  tiWaterSubCount = 0;
  EXPECT_EQ(tiWaterRegisterSub(block()), 0) << "wrong magic";
  block()->magic = TI_WATER_MAGIC;
  block()->count = 0;
  // The result tells a refused block from a harmless one: an empty block returns 1 although
  // nothing joins the list.
  EXPECT_EQ(tiWaterRegisterSub(block()), 1) << "no items: nothing to register";
  EXPECT_EQ(tiWaterSubCount, 0);
}

TEST_F(Water, AFrozenModelKeepsItsHeightsButIsStillDrawn) {
  PxyModel *m = model({grid(5, 5)});
  for (s32 freeze : {1, 0}) {
    SCOPED_TRACE(freeze ? "frozen" : "running");
    tiWaterSubCount = 0;
    pxySetDrawCallback(nullptr);
    // Registering a new item randomises its heights, so that has to happen before cell 12 is set.
    // Otherwise the second update would overwrite the height.
    tiWaterObjectUpdate(m, 1);  // registers without stepping
    TiWaterItem *it = &block()->items[0];
    it->heightA[12] = -1.0f;
    tiWaterSubCount = 0;
    const f32 *a = it->heightA;
    // With the countdown above 0 no drop falls, so a changed height could only come from the wave
    // step.
    tiWatSimRainCountdown = 5;  // no drop this frame
    tiWaterObjectUpdate(m, freeze);
    EXPECT_EQ(tiWaterSubCount, 1);
    EXPECT_EQ(pxyState.pxyDrawCallback, tiWaterDrawAll);
    EXPECT_TRUE(pxyState.pxyFlags & PXY_FRAME_TEXTURE_COPY);
    if (freeze) {
      // An unchanged pointer shows that no step ran, since a step on this grid exchanges the
      // buffers.
      EXPECT_EQ(it->heightA, a);
      EXPECT_EQ(it->heightA[12], -1.0f);
    } else {
      EXPECT_NE(it->heightA, a) << "stepped: the buffers exchanged";
    }
  }
}

TEST_F(Water, RainFallsEveryTenToTwentyNineCallsOverAllItems) {
  TiWaterItem *it = ready(grid(8, 8));
  std::vector<int> drops;
  for (int call = 0; call < 400; ++call) {
    // Read before the call, which both drops and draws a new countdown when it finds 0.
    const bool due = tiWatSimRainCountdown == 0;
    tiWatSimStepRain(it);
    if (due) {
      drops.push_back(call);
      // The new countdown is already one lower when the dropping call returns. A value of 9 needs
      // nine calls to reach 0 and the tenth drops, so the gaps run from 10 to 29 calls.
      EXPECT_GE(tiWatSimRainCountdown, 9);
      EXPECT_LE(tiWatSimRainCountdown, 28);
    }
  }
  // Gaps of at most 29 calls leave room for at least 13 drops in 400 calls, as 13 * 29 = 377.
  ASSERT_GE(drops.size(), 13u);
  for (size_t i = 1; i < drops.size(); ++i) {
    EXPECT_GE(drops[i] - drops[i - 1], 10);
    EXPECT_LE(drops[i] - drops[i - 1], 29);
  }
  f32 lowest = 0.0f;
  for (u32 r = 0; r < 8; ++r)
    for (u32 c = 0; c < 8; ++c) {
      const f32 v = it->heightA[r * 8 + c];
      // Drops land on inner cells alone. The wave step does not write edge cells, so a drop there
      // would never fade.
      if (r == 0 || c == 0 || r == 7 || c == 7) EXPECT_EQ(v, 0.0f) << "edge cell " << r << "," << c;
      lowest = v < lowest ? v : lowest;
    }
  EXPECT_LE(lowest, -4.0f * 0.5f) << "a drop lowers its cell by four times the drop depth";
}

// The point is taken into the grid's own frame. The column is counted from origin_x towards +x and
// the row from origin_z towards -z, both in cells of cell_size. The first case gives (4.5 + 1) / 2
// = 2.75, column 2, and (1 + 5) / 2 = 3, row 3, which is cell 20.
TEST_F(Water, ADisturbanceLowersTheCellUnderAWorldPoint) {
  zt::PxyWaterItemDesc d = grid(6, 6);
  d.translation[0] = 100.0f;
  d.translation[2] = -50.0f;
  d.origin_x = -1.0f;
  d.origin_z = 1.0f;
  d.cell_size = 2.0f;
  d.drop_depth = 0.5f;
  struct Case {
    f32 x, z;
    s32 cell;  // -1: nothing touched
  } const cases[] = {
      {100.0f + 4.5f, -50.0f - 5.0f, 3 * 6 + 2},  // column trunc(5.5 / 2), row trunc(6 / 2)
      {100.0f + 1.5f, -50.0f - 3.5f, 2 * 6 + 1},  // column trunc(2.5 / 2), row trunc(4.5 / 2)
      {100.0f - 0.5f, -50.0f - 3.5f, -1},          // column 0: an edge
      {100.0f + 9.5f, -50.0f - 3.5f, -1},          // column 5: an edge
      {100.0f + 1.5f, -50.0f + 0.5f, -1},          // above row 0
      {100.0f + 1e30f, -50.0f - 3.5f, -1},         // far away
  };
  for (const Case &c : cases) {
    TiWaterItem *it = ready(d);
    const ZglVector at = {c.x, 0.0f, c.z, 1.0f};
    tiWatSimDisturbAt(it, &at);
    for (s32 j = 0; j < 36; ++j) {
      f32 want = 0.0f;
      // The cell takes the drop depth once and its direct neighbours half of it, unlike a raindrop
      // with its four times.
      if (c.cell >= 0 && j == c.cell) want = -0.5f;
      if (c.cell >= 0 && (j == c.cell - 1 || j == c.cell + 1 || j == c.cell - 6 || j == c.cell + 6)) want = -0.25f;
      EXPECT_EQ(it->heightA[j], want) << "point " << c.x << "," << c.z << " cell " << j;
    }
  }
}

TEST_F(Water, ADisturbanceWithoutItemOrPointIsReported) {
  TiWaterItem *it = ready(grid(5, 5));
  const ZglVector at = {2.5f, 0.0f, -2.5f, 1.0f};
  zt::StdoutCapture out;
  // A missing item or point is reported on stdout by its own name, and the call returns without
  // touching a cell.
  tiWatSimDisturbAt(nullptr, &at);
  tiWatSimDisturbAt(it, nullptr);
  const std::string said = out.take();
  EXPECT_NE(said.find(":: pWater"), std::string::npos) << said;
  EXPECT_NE(said.find(":: pPos"), std::string::npos) << said;
  for (u32 c = 0; c < 25; ++c) EXPECT_EQ(it->heightA[c], 0.0f);
}

TEST_F(Water, ABadBlockIsNotRegisteredAndIsLoggedOnce) {
  struct Case {
    const char *name;
    // One column serves two targets: smaller values are offsets into item 0, and those from 0x1000
    // on are offsets into the block with 0x1000 added. An item that arrives already marked as
    // initialised would skip set-up and keep the buffer pointers from the file, hence its own
    // check.
    u32 item_field;  // byte offset into item 0; past 0x1000: a block field
    u32 value;
    const char *why;
  } const cases[] = {
      {"257 columns", zt::WAT_AT_COLUMNS, 257, "more than 256 columns or rows"},
      {"257 rows", zt::WAT_AT_ROWS, 257, "more than 256 columns or rows"},
      {"cell count past the grid", zt::WAT_AT_CELLS, 17, "cell count exceeds"},
      {"buffer A past the model", zt::WAT_AT_BUFFER_A, 0x7FFFFFF0, "buffers do not lie inside"},
      {"normals one cell short", zt::WAT_AT_NORMALS, 0, "buffers do not lie inside"},
      {"mask over the items", zt::WAT_AT_MASK, 16, "buffers do not lie inside"},
      {"buffer B not a float's place", zt::WAT_AT_BUFFER_B, 0x1A2, "buffers do not lie inside"},
      {"marked initialised with a foreign buffer", 0, TI_WATER_DRAW_SURFACE | TI_WATER_INITIALISED,
       "marked initialised"},
      {"item count past the model", 0x1000 + zt::WAT_AT_COUNT, 1000, "items reach past"},
      {"magic", 0x1000, 0x20202020, "magic"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A refusal is logged once, so the record of it must be cleared before the next case can be
    // heard.
    ti_water_reset_for_tests();
    PxyModel *m = model({grid(4, 4)});
    u8 *b = (u8 *)block();
    if (c.item_field >= 0x1000) {
      memcpy(b + c.item_field - 0x1000, &c.value, 4);
    } else {
      u32 v = c.value;
      // Depends on the layout, which is known once the model has been built. Sixteen cells of 16
      // bytes are placed so that the last one ends 16 bytes beyond the model.
      if (c.item_field == zt::WAT_AT_NORMALS) v = layout.end - layout.water - 16 * 16 + 16;
      memcpy(b + zt::WAT_ITEMS + c.item_field, &v, 4);
    }
    zt::StderrCapture err;
    tiWaterObjectUpdate(m, 0);
    // The second update meets the same bad block again and must stay silent, which the count of
    // one message checks.
    tiWaterObjectUpdate(m, 0);
    const std::string said = err.take();
    EXPECT_EQ(tiWaterSubCount, 0);
    EXPECT_EQ(zt::occurrences(said, "is not registered"), 1u) << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
  }
  // The writer's own block passes.
  ti_water_reset_for_tests();
  // 256 columns is the largest size accepted, one below the refused 257. Two rows are too few to
  // simulate, but the grid still registers.
  PxyModel *m = model({grid(4, 4), grid(256, 2)});
  zt::StderrCapture err;
  tiWaterObjectUpdate(m, 0);
  tiWaterObjectUpdate(m, 0);
  const std::string said = err.take();
  EXPECT_EQ(zt::occurrences(said, "water: the water block at 0x"), 1u) << said;
  EXPECT_NE(said.find("is registered: 2 grids set up"), std::string::npos) << said;
  // Two updates append the block twice; the number of grids inside it does not count.
  EXPECT_EQ(tiWaterSubCount, 2);
}

TEST_F(Water, TheDemoDiscsWaterModelRegistersItsGrid) {
  PxyModel *m = zt::place_at<PxyModel>(MODEL_AT, zt::pxy_water_model());
  zt::StderrCapture err;
  tiWaterObjectUpdate(m, 0);
  const std::string said = err.take();
  EXPECT_EQ(zt::occurrences(said, "is registered: 1 grids set up"), 1u) << said;
  EXPECT_EQ(said.find("not registered"), std::string::npos) << said;
  ASSERT_EQ(tiWaterSubCount, 1);
  // This model does not come from the fixture's model(), so layout says nothing about it and the
  // item is reached through the registered list.
  const TiWaterItem &it = tiWaterSubList[0]->items[0];
  EXPECT_EQ(it.columns, 8u);
  EXPECT_EQ(it.rows, 8u);
  EXPECT_TRUE(it.flags & TI_WATER_DRAW_SURFACE);
}

// Directions below the x axis come out as positive angles above pi instead of negative ones: (0,
// -1) gives 3 pi / 2, not -pi / 2.
TEST(WaterAngle, TheDirectionOfAVectorLiesInZeroToTwoPi) {
  struct Case {
    f32 x, y, want;
  } const cases[] = {
      {1, 0, 0}, {0, 1, PI / 2}, {-1, 0, PI}, {0, -1, 3 * PI / 2}, {1, -1, 7 * PI / 4}, {-1, -1, 5 * PI / 4},
  };
  for (const Case &c : cases) EXPECT_NEAR(tiWaterVectorAngle(c.x, c.y), c.want, 1e-4f) << c.x << "," << c.y;
}

TEST(WaterSmallOperations, CursorsAdvanceAndWordsSwap) {
  u32 cursor = 0x1004;
  EXPECT_EQ(tiWatSimAlloc(&cursor, 10), 0x1004u);
  EXPECT_EQ(cursor, 0x100Eu);
  // The aligned form returns the cursor as it stands, 0x100E, and rounds afterwards: 0x100E + 3 =
  // 0x1011 goes up to 0x1020. The alignment therefore benefits the next allocation, not this one.
  EXPECT_EQ(tiWatSimAllocAligned16(&cursor, 3), 0x100Eu);
  EXPECT_EQ(cursor, 0x1020u);
  u32 a = 1, b = 2;
  tiWatSimSwapWords(&a, &b);
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 1u);
  const ZglVector p = {1, 2, 3, 4}, q = {5, 6, 7, 8};
  tiWatSimStoreSourcePos(&p);
  tiWatSimStoreSecondSourcePos(&q);
  EXPECT_EQ(tiWatSimSourcePos.z, 3.0f);
  EXPECT_EQ(tiWatSimSecondSourcePos.w, 8.0f);
}

}  // namespace

// The test scene's controls: the debug menu, the source that disturbs the
// water under an actor, and the camera's pad control.
#include "game2/engine/camera.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/gif_state.h"

namespace {

// Starts from an empty port, so sticks and keys of an earlier step are gone. A newly pressed key
// also counts as held.
void press(u16 pressed, u16 held = 0, u16 repeat = 0) {
  PadData[0] = PadPort{};
  PadData[0].pressed = pressed;
  PadData[0].buttons = held | pressed;
  PadData[0].repeat = repeat;
}

// The rows build on each other, so their order matters: each one goes on from the entry and values
// left by the row before.
TEST(WaterScene, TheDebugMenuWrapsAndStepsTheSelectedEntry) {
  tiWaterDebugReset();
  struct Step {
    u16 pressed, held, repeat;
    s32 cx, cy, blur;
  } const steps[] = {
      {0, 0, 0, 256, 224, 10},
      {ZGL_PAD_DOWN, 0, ZGL_PAD_TRIANGLE, 257, 224, 10},  // cx, stepped by repeat
      {0, ZGL_PAD_TRIANGLE, 0, 257, 224, 10},             // held alone: no step without Select
      {ZGL_PAD_UP, 0, 0, 257, 224, 10},                   // EffectNum
      {ZGL_PAD_UP, 0, 0, 257, 224, 10},                   // wraps to IntVal4
      {ZGL_PAD_DOWN, 0, 0, 257, 224, 10},                 // wraps back to EffectNum
      {ZGL_PAD_DOWN, 0, 0, 257, 224, 10},
      {ZGL_PAD_DOWN, ZGL_PAD_SELECT | ZGL_PAD_CROSS, 0, 257, 223, 10},  // cy; Select reads held keys
  };
  for (const Step &s : steps) {
    press(s.pressed, s.held, s.repeat);
    tiWaterDebugUpdate();
    EXPECT_EQ(gifStatus.centerX, s.cx);
    EXPECT_EQ(gifStatus.centerY, s.cy);
    EXPECT_EQ(gifStatus.blur, s.blur);
  }
  EXPECT_FLOAT_EQ(gifStatus.decrease, 0.01334f);
  EXPECT_EQ(gifStatus.effectAlpha, 63);
  PadData[0] = PadPort{};
}

TEST_F(Water, TheSourceDisturbsTheWaterUnderTheMovingActor) {
  zt::PxyWaterItemDesc d = grid(6, 6);
  d.drop_depth = 1.0f;
  TiWaterItem *it = ready(d);
  static ZorvActor actor;
  memset(&actor, 0, sizeof actor);
  actor.position[0] = 2.4f;
  actor.position[2] = -3.4f;
  actor.position[3] = 1.0f;
  PadData[0] = PadPort{};
  // The raw stick value is scaled by a thousandth, so 100 moves the actor by 0.1, from 2.4 to 2.5.
  PadData[0].lxDz = 100;  // x += 0.1
  tiWaterUpdateSource(&actor);
  PadData[0] = PadPort{};
  // The position from before the move is kept in prevPosition.
  EXPECT_EQ(actor.prevPosition[0], 2.4f);
  EXPECT_FLOAT_EQ(actor.position[0], 2.5f);
  EXPECT_NEAR(actor.rotation[1], PI / 2, 1e-5f) << "heading from (ly, lx)";
  // x 2.5 falls in column 2 and z -3.4 in row 3. The cell takes the full drop depth of 1 and its
  // neighbour half.
  EXPECT_EQ(it->heightA[3 * 6 + 2], -1.0f) << "column 2, row 3";
  EXPECT_EQ(it->heightA[3 * 6 + 3], -0.5f);
  EXPECT_FLOAT_EQ(tiWatSimSourcePos.x, 2.5f);
  memset(it->heightA, 0, 36 * 4);
  // With the stick centred the actor does not move, and it is the movement that disturbs the
  // water, not the mere presence of the actor.
  tiWaterUpdateSource(&actor);  // the stick at rest: nothing disturbed
  for (u32 c = 0; c < 36; ++c) EXPECT_EQ(it->heightA[c], 0.0f);
}

// The coarse control moves 5 units a call and the fine one 0.2, while both turn by 0.02. Movement
// follows the yaw: at pi / 2 a step to the right goes to -z. A yaw of 0 less 0.02 wraps to 2 pi -
// 0.02.
TEST(WaterScene, TheCameraPadControlMovesAlongTheHeadingAndWrapsItsAngles) {
  alignas(16) static sCamera cam;
  struct Case {
    const char *name;
    u16 held;
    bool coarse;
    f32 yaw;
    ZglVector place, angle;
  } const cases[] = {
      {"right, heading 0", ZGL_PAD_RIGHT, true, 0, {5, 0, 0, 0}, {0, 0, 0, 0}},
      {"up, heading 0", ZGL_PAD_UP, true, 0, {0, 0, -5, 0}, {0, 0, 0, 0}},
      {"fine right, heading pi/2", ZGL_PAD_RIGHT, false, PI / 2, {0, 0, -0.2f, 0}, {0, PI / 2, 0, 0}},
      {"R1 raises", ZGL_PAD_R1, true, 0, {0, 5, 0, 0}, {0, 0, 0, 0}},
      {"square turns the yaw", ZGL_PAD_SQUARE, true, 0, {0, 0, 0, 0}, {0, 0.02f, 0, 0}},
      {"start and square turn the roll", ZGL_PAD_SQUARE | ZGL_PAD_START, true, 0, {0, 0, 0, 0}, {0, 0, 0.02f, 0}},
      {"circle below 0 wraps", ZGL_PAD_CIRCLE, true, 0, {0, 0, 0, 0}, {0, 6.2831855f - 0.02f, 0, 0}},
      {"fine: start does not turn the roll", ZGL_PAD_SQUARE | ZGL_PAD_START, false, 0, {0, 0, 0, 0}, {0, 0.02f, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The control adds to what the camera holds, so each case starts from a zeroed camera.
    memset(&cam, 0, sizeof cam);
    cam.shootAngle.y = c.yaw;
    // The keys are passed as held and not as newly pressed, since the camera moves for as long as
    // they are down.
    press(0, c.held);
    c.coarse ? tiWaterCameraPadControl(&cam) : tiWaterCameraPadControlFine(&cam);
    EXPECT_NEAR(cam.shootPlace.x, c.place.x, 1e-5f);
    EXPECT_NEAR(cam.shootPlace.y, c.place.y, 1e-5f);
    EXPECT_NEAR(cam.shootPlace.z, c.place.z, 1e-5f);
    EXPECT_NEAR(cam.shootAngle.y, c.angle.y, 1e-5f);
    EXPECT_NEAR(cam.shootAngle.z, c.angle.z, 1e-5f);
  }
  PadData[0] = PadPort{};
}

}  // namespace
