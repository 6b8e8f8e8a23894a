// The map's load from its set's block (model and object table, hide bits,
// script data into the map data buffer, fog kept while a battle is pending,
// light defaults), the map objects' matrices by rotation order, the
// tweens, the forgetting of a map its scene let go, and picture maps: their
// decode with the alpha plane, the window of them the screen gets, and the
// frame it draws through the software GS.
#include "game2/field/map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_work.h"
#include "game2/field/resource.h"
#include "game2/field/undu.h"
#include "platform/gs/gs_mem.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/jpeg_fixture.h"
#include "support/live_gs.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/vu1_rig.h"

namespace {

constexpr u32 ARENA = 0x1000000;
constexpr s32 ARENA_BYTES = 0x600000;  // room for a picture map's 4 MiB
constexpr s32 MAP_ID = 0x20001;

struct MapLoad : testing::Test {
  u32 buffer = 0;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::StderrCapture quiet;
    GameResourceInit(ARENA, ARENA_BYTES);
    uwamono_reset_for_tests();
    map_reset_for_tests();
    memset(&gameWork, 0, sizeof gameWork);
    gameWork.battleRequest = -1;
    gameWork.nextSceneId = -1;
    buffer = GameResBufferAlloc(MAP_DATA_BUFFER_BYTES);
    ASSERT_NE(buffer, 0u);
    gameWork.mapDataBuffer = buffer;
  }
  void TearDown() override {
    map_reset_for_tests();
    uwamono_reset_for_tests();
    mapLoadBlock(nullptr, 0);
  }
  // A map set's block: the header, then the files at 64-byte places.
  struct Set {
    u32 block = 0;
    s32 index = 0;
    u32 *words() const { return (u32 *)zt::bytes_at(block); }
  };
  Set set_of(s32 bytes) {
    Set s;
    s.index = GameResBlockAlloc(MAP_ID, bytes);
    EXPECT_GT(s.index, 0);
    s.block = gameResBlockTable[s.index].address;
    memset(zt::bytes_at(s.block), 0, (size_t)bytes);
    return s;
  }
  void load(const Set &s) { mapResourceLoadCallback(s.index, s.block, 0, 0); }
};

// The script data go to the map data buffer, never more than it holds;
// the image pointer only ever points into what was copied.
TEST_F(MapLoad, ScriptDataAreCopiedWithinTheBufferAndTheImageWithinThem) {
  const struct {
    const char *what;
    u32 data_bytes, image_offset;
    u32 copied;
    bool image;
  } cases[] = {
      {"short data copied short, the image inside", 1024, 512, 1024, true},
      {"an image offset past the data: no map script", 1024, 1024, 1024, false},
      {"more than the buffer: copied up to its end", 0x13000, 0x11FC0, 0x12000, true},
      {"an image offset past the buffer", 0x13000, 0x12000, 0x12000, false},
  };
  for (const auto &c : cases) {
    map_reset_for_tests();
    memset(zt::bytes_at(buffer), 0xEE, MAP_DATA_BUFFER_BYTES);
    const u32 guard = buffer + MAP_DATA_BUFFER_BYTES;  // the next block's first byte
    const s32 next = GameResBlockAlloc(0x7E0002, 64);
    ASSERT_EQ(gameResBlockTable[next].address, guard) << c.what;
    zt::bytes_at(guard)[0] = 0x5A;
    Set s = set_of((s32)(ZGL_SET_HEADER + c.data_bytes));
    for (u32 i = 0; i < c.data_bytes; ++i) zt::bytes_at(s.block + ZGL_SET_HEADER)[i] = (u8)(i * 7 + 1);
    s.words()[ZGL_MAP_BIN] = s.block + ZGL_SET_HEADER;
    s.words()[ZGL_MAP_BIN_SIZE] = c.image_offset;
    zt::StderrCapture err;
    load(s);
    const std::string said = err.take();
    bool same = true;
    for (u32 i = 0; i < c.copied && same; ++i) same = zt::bytes_at(buffer)[i] == (u8)(i * 7 + 1);
    EXPECT_TRUE(same) << c.what;
    if (c.copied < (u32)MAP_DATA_BUFFER_BYTES) EXPECT_EQ(zt::bytes_at(buffer)[c.copied], 0xEE) << c.what;
    EXPECT_EQ(zt::bytes_at(guard)[0], 0x5A) << c.what << ": nothing past the buffer";
    EXPECT_EQ(gameWork.scriptImage, c.image ? buffer + c.image_offset : 0u) << c.what;
    EXPECT_EQ(said.find("no map script") != std::string::npos, !c.image) << c.what << "\n" << said;
    GameResBlockFree(s.index);
    GameResBlockFree(GameResBlockFindByOwner(0x7E0002));
  }
}

// The model's parts and its object table's entries shown; the ground's
// entry points taken; defaults set; fog kept only while a battle waits.
TEST_F(MapLoad, TheModelTheObjectTableAndTheDefaults) {
  zt::PxyModelDesc map;
  map.name = "MAP";
  map.parts = {zt::PxyPartDesc{}, zt::PxyPartDesc{}};
  map.nodes = {zt::PxyNodeDesc{"ground"}};
  const std::string model = zt::pxy_with_second_model(zt::pxy_model(map), zt::pxy_box_model());
  for (s32 battle : {-1, 3}) {
    map_reset_for_tests();
    memset(mapMainHideMask, 0xFF, sizeof mapMainHideMask);
    memset(mapSecondHideMask, 0xFF, sizeof mapSecondHideMask);
    gameWork.battleRequest = (s16)battle;
    for (f32 &f : gameWork.fogDistance) f = 9.0f;
    gameWork.lightDirection[7][0][1] = 5.0f;
    Set s = set_of(ZGL_SET_HEADER + 0x4000);
    memcpy(zt::bytes_at(s.block + 2048), model.data(), model.size());
    s.words()[ZGL_SET_PXY] = s.block + 2048;
    zt::StderrCapture err;
    load(s);
    ASSERT_NE(mapResource.model, nullptr) << err.take();
    EXPECT_EQ(mapMainHideMask[0], ~3u) << "the map's two parts shown, the rest as they were";
    EXPECT_EQ(mapSecondHideMask[0], ~0x3Fu) << "the box's six parts";
    EXPECT_EQ(map_object_count(), 1);
    EXPECT_NE(gameWork.flags & GAME_FLAG_MAP_LOADED, 0u);
    EXPECT_NE(gameWork.flags & GAME_FLAG_MAP_PLACING, 0u);
    EXPECT_EQ(gameWork.gravity.current, 0.02f);
    EXPECT_EQ(gameWork.fallLimit.current, 1.5f);
    EXPECT_EQ(gameWork.fogDistance[2], battle == -1 ? 0.0f : 9.0f) << battle;
    EXPECT_EQ(gameWork.lightDirection[7][0][1], -1.0f);
    EXPECT_EQ(gameWork.extraLightLevel[15], 0.15f);
    EXPECT_EQ(gameWork.mapHandle, s.block);
    EXPECT_EQ(uwamonoRecords[200].elevatorLink.elevator, -1);
    // The scene's next resource script lets the map go.
    gameWork.mapHandle = 0;
    EXPECT_EQ(map_object_count(), 0);
    EXPECT_EQ(mapObjectTable, nullptr);
    GameResBlockFree(s.index);
  }
}

// The pass over the records: the map-loaded bits count down a frame each,
// an entry's record shows or hides its entry, a map part its part, and a
// record of its own transform stores the matrix it built.
TEST_F(MapLoad, ThePassShowsAndHidesEntriesAndPartsAndBuildsMatrices) {
  const std::string model = zt::pxy_with_second_model(zt::pxy_model(zt::PxyModelDesc{}), zt::pxy_box_model());
  const std::string texture = zt::txy_box_texture();
  Set s = set_of(ZGL_SET_HEADER + 0x4000);
  memcpy(zt::bytes_at(s.block + 1024), texture.data(), texture.size());
  memcpy(zt::bytes_at(s.block + 2048), model.data(), model.size());
  s.words()[ZGL_SET_TXY] = s.block + 1024;
  s.words()[ZGL_SET_PXY] = s.block + 2048;
  {
    zt::StderrCapture quiet;
    load(s);
  }
  ASSERT_NE(mapResource.texture, nullptr);
  ASSERT_NE(mapObjectTable, nullptr);
  uwamonoResetRecords(-1, 0);
  UwamonoRecord &entry = uwamonoRecords[0];
  entry.state = UWAMONO_MAP_OBJECT;
  entry.source = 0;
  entry.flags = UWAMONO_HIDDEN;
  entry.matrixSource = nullptr;
  UwamonoRecord &part = uwamonoRecords[1];
  part.state = UWAMONO_MAP_PART;
  part.source = 37;
  part.flags = UWAMONO_HIDDEN;
  UwamonoRecord &own = uwamonoRecords[2];
  own.state = UWAMONO_MAP_OBJECT;
  own.source = -1;
  own.flags = 0;
  own.position = {2, 0, -3, 1};
  own.matrixSource = &own.matrix;
  const u32 both = GAME_FLAG_MAP_LOADED | GAME_FLAG_MAP_PLACING;
  ASSERT_EQ(gameWork.flags & both, both);
  zt::StderrCapture quiet;
  DispMapObject();
  EXPECT_EQ(gameWork.flags & both, GAME_FLAG_MAP_PLACING) << "bit 4 goes first";
  EXPECT_NE(mapSecondHideMask[0] & 1u, 0u) << "the hidden entry";
  EXPECT_NE(mapMainHideMask[1] & (1u << 5), 0u) << "the hidden part 37";
  EXPECT_EQ(own.matrix.m[3][0], 2.0f);
  EXPECT_EQ(own.matrix.m[3][2], -3.0f);
  EXPECT_EQ(own.worldMatrix.m[3][2], -3.0f);
  entry.flags = 0;
  part.flags = 0;
  DispMapObject();
  EXPECT_EQ(gameWork.flags & both, 0u) << "then bit 5";
  EXPECT_EQ(mapSecondHideMask[0] & 1u, 0u);
  EXPECT_EQ(mapMainHideMask[1] & (1u << 5), 0u);
}

TEST_F(MapLoad, AHeaderPointingOutsideItsBlockIsNotRead) {
  Set s = set_of(ZGL_SET_HEADER + 256);
  s.words()[ZGL_SET_PXY] = s.block + 0x100000;  // past the block
  s.words()[ZGL_MAP_BIN] = s.block - 64;
  s.words()[ZGL_MAP_BIN_SIZE] = 0;
  zt::StderrCapture err;
  load(s);
  EXPECT_EQ(mapResource.model, nullptr);
  EXPECT_EQ(mapResource.scriptData, 0u);
  EXPECT_EQ(gameWork.scriptImage, 0u);
  mapResourceLoadCallback(0, ARENA + 0x200000, 0, 0);
  EXPECT_NE(err.take().find("in no resource block"), std::string::npos);
}

// Rotation orders: each order's matrix is the product of the one-axis
// matrices, the first named acting last on a point.
TEST_F(MapLoad, RotationOrders) {
  UwamonoRecord r = {};
  r.parent = -1;
  r.scale = {1, 1, 1, 1};
  auto build = [&](u8 order, f32 x, f32 y, f32 z) {
    r.rotateTurn = order;
    r.rotation = {x, y, z, 1};
    ZglMatrix m;
    map_object_build_matrix(r, nullptr, &m);
    return m;
  };
  const f32 ax = 0.7f, ay = -1.1f, az = 0.4f;
  const ZglMatrix X = build(0, ax, 0, 0), Y = build(0, 0, ay, 0), Z = build(0, 0, 0, az);
  auto mul = [](const ZglMatrix &a, const ZglMatrix &b) {
    ZglMatrix o = {};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) o.m[i][j] += a.m[i][k] * b.m[k][j];
    return o;
  };
  // Point times matrix: the product's left factor acts first.
  const struct {
    u8 order;
    ZglMatrix want;
  } cases[] = {
      {1, mul(mul(Y, Z), X)},  // X, Z, Y
      {2, mul(mul(Z, X), Y)},  // Y, X, Z
      {3, mul(mul(X, Z), Y)},  // Y, Z, X
      {4, mul(mul(Y, X), Z)},  // Z, X, Y
      {5, mul(mul(X, Y), Z)},  // Z, Y, X
      {0, mul(mul(Z, Y), X)},  // X, Y, Z
      {9, mul(mul(Z, Y), X)},
  };
  for (const auto &c : cases) {
    const ZglMatrix got = build(c.order, ax, ay, az);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], c.want.m[i][j], 1e-5f) << (int)c.order << " " << i << j;
  }
  // Order 4 differs from the default: the table is not one order.
  EXPECT_GT(std::fabs(build(4, ax, ay, az).m[0][1] - build(0, ax, ay, az).m[0][1]), 0.01f);
  // Position, pivot and scale: the pivot point lands on the position.
  r.rotateTurn = 0;
  r.rotation = {0, 0.5f, 0, 1};
  r.position = {3, 1, -2, 1};
  r.pivotOffset = {0.5f, 0, 0, 1};
  r.scale = {2, 2, 2, 1};
  ZglMatrix m;
  map_object_build_matrix(r, nullptr, &m);
  const f32 p[4] = {0.25f, 0, 0, 1};  // scaled by 2: the pivot
  f32 out[3] = {};
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 4; ++k) out[j] += p[k] * m.m[k][j];
  EXPECT_NEAR(out[0], 3.0f, 1e-5f);
  EXPECT_NEAR(out[1], 1.0f, 1e-5f);
  EXPECT_NEAR(out[2], -2.0f, 1e-5f);
}

TEST_F(MapLoad, TweensRunToTheirEndAndStopWhilePaused) {
  UwamonoRecord r = {};
  r.moveFrom = {0, 0, 0, 1};
  r.moveTo = {4, 0, 8, 1};
  r.moveFrame = 0;
  r.moveFrames = 4;
  r.moveEndMotion = -1;
  r.rotateFrame = r.scaleFrame = -1;
  r.fadeFrom = 0, r.fadeTo = 100, r.fadeFrame = 0, r.fadeFrames = 2;
  gameWork.flags = GAME_FLAG_PAUSE;
  EXPECT_FALSE(mapObjectAdvanceTweens(&r));
  EXPECT_EQ(r.moveFrame, 0);
  gameWork.flags = 0;
  s32 frames = 0;
  while (mapObjectAdvanceTweens(&r)) ++frames;
  EXPECT_EQ(frames, 5) << "steps 0 to 4";
  EXPECT_EQ(r.moveFrame, -1);
  EXPECT_NEAR(r.position.x, 4.0f, 1e-5f);
  EXPECT_NEAR(r.position.z, 8.0f, 1e-5f);
  EXPECT_EQ(r.fadeFrame, -1);
  EXPECT_NEAR(r.transparency, 100.0f, 1e-4f);
}


// ---- Picture maps.

// A 640 x 480 JPEG whose 8-pixel columns are greys 3 x column (0..237),
// with the JFIF mark a picture map begins with.
std::string column_picture() {
  zt::FlatJpeg j;
  j.width = 640;
  j.height = 480;
  return zt::jfif_marked(zt::flat_jpeg(j, [](int mcu) { return (mcu % 80) * 3; }));
}

int grey_at_column(int column) { return column / 8 * 3; }

TEST(MapBackdrop, TheScrollKeepsTheAnchorInPlaceButNeverPastThePicturesEdges) {
  const struct {
    const char *what;
    s32 w, h, ax, ay, screen_x, screen_y, x, y;
  } cases[] = {
      {"anchor at the screen's centre", 640, 480, 320, 240, 256, 224, 64, 16},
      {"a point left of the screen: the right edge, 513 short of the width", 640, 480, 320, 240, -900, -900, 127, 32},
      {"a point right and below: the top-left corner", 640, 480, 320, 240, 900, 900, 0, 0},
      {"inside the range both ways", 1024, 1024, 500, 600, 100, 200, 400, 400},
      {"a picture just the screen's width does not scroll sideways", 513, 448, 400, 300, 0, 0, 0, 0},
      {"a picture narrower than the screen stays at 0", 300, 200, 150, 100, -500, -500, 0, 0},
  };
  for (const auto &c : cases) {
    s32 x = -1, y = -1;
    map_backdrop_scroll(c.w, c.h, c.ax, c.ay, c.screen_x, c.screen_y, &x, &y);
    EXPECT_EQ(x, c.x) << c.what;
    EXPECT_EQ(y, c.y) << c.what;
  }
}

struct PictureMap : MapLoad {
  std::string jpeg = column_picture();
  u32 alpha_at = 0;
  // The picture as the map's texture, its alpha plane behind it at the
  // next 64 bytes when `alpha`.
  void load_picture(bool alpha) {
    const u32 file = ZGL_SET_HEADER;
    alpha_at = (u32)(jpeg.size() + 63) & ~63u;
    const u32 bytes = alpha ? alpha_at + 640 * 480 : (u32)jpeg.size();
    Set s = set_of((s32)(file + bytes));
    u8 *t = zt::bytes_at(s.block + file);
    memcpy(t, jpeg.data(), jpeg.size());
    if (alpha)
      for (u32 i = 0; i < 640 * 480; ++i) t[alpha_at + i] = (u8)(i * 7);
    s.words()[ZGL_SET_TXY] = s.block + file;
    zt::StderrCapture quiet;
    load(s);
  }
};

TEST_F(PictureMap, APictureMapIsDecodedWithItsAlphaPlaneAndNoModelIsDrawn) {
  load_picture(true);
  ASSERT_NE(mapResource.picture, nullptr) << "decoded";
  EXPECT_EQ(mapResource.texture, nullptr) << "no texture for a picture map";
  EXPECT_EQ(mapResource.model, nullptr);
  EXPECT_EQ(mapResource.pictureWidth, 640);
  EXPECT_EQ(mapResource.pictureHeight, 480);
  EXPECT_EQ(mapResource.backdropX, 320);
  EXPECT_EQ(mapResource.backdropY, 240);
  for (u32 i : {0u, 1u, 77u, 640u * 480 - 1}) {
    EXPECT_EQ(mapResource.picture[4 * i + 3], (u8)(((u8)(i * 7) >> 1) & 0x7F)) << "pixel " << i;
  }
  for (int x : {0, 8, 333, 639}) EXPECT_NEAR(mapResource.picture[4 * (100 * 640 + x)], grey_at_column(x), 1) << x;
  // The pass draws the picture and stops: no map object of the records is
  // placed, and the map drawing has nothing to submit.
  uwamonoResetRecords(-1, 0);
  UwamonoRecord &own = uwamonoRecords[0];
  own.state = UWAMONO_MAP_OBJECT;
  own.source = -1;
  own.position = {2, 0, -3, 1};
  own.matrixSource = &own.matrix;
  memset(&own.worldMatrix, 0, sizeof own.worldMatrix);
  memset((void *)map_backdrop_window(), 0x5A, 4);
  zt::StderrCapture quiet;
  DispMapObject();
  EXPECT_EQ(own.worldMatrix.m[3][0], 0.0f) << "the object pass did not run";
  EXPECT_NE(map_backdrop_window()[0], 0x5A) << "the picture was sent";
}

TEST_F(PictureMap, WithoutAnAlphaPlaneThePictureIsOpaque) {
  load_picture(false);
  ASSERT_NE(mapResource.picture, nullptr);
  for (u32 i : {0u, 640u * 480 - 1}) EXPECT_EQ(mapResource.picture[4 * i + 3], 0x80) << i;
}

// What the screen gets: the 512 x 448 window at the clamped scroll, so its
// first and last columns are the picture's own and never beyond them.
TEST_F(PictureMap, TheWindowSentScrollsWithTheAnchorAndStopsAtTheEdges) {
  load_picture(true);
  ASSERT_NE(mapResource.picture, nullptr);
  const struct {
    const char *what;
    s32 screen_x, screen_y;
    int first_column, first_row;
  } cases[] = {
      {"centred", 256, 224, 64, 16},
      {"scrolled to the right edge", -2000, -2000, 127, 32},
      {"scrolled to the left edge", 2000, 2000, 0, 0},
      {"a few pixels", 250, 224, 70, 16},
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(map_backdrop_fill(&mapResource, c.screen_x, c.screen_y));
    const u8 *w = map_backdrop_window();
    for (int col : {0, 1, 255, 511}) {
      const u8 *px = w + 4 * (200 * MAP_BACKDROP_W + col);
      EXPECT_NEAR(px[0], grey_at_column(c.first_column + col), 1) << c.what << " column " << col;
    }
    const u32 last = (u32)((c.first_row + 447) * 640 + c.first_column + 511);
    EXPECT_EQ(w[4 * (447 * MAP_BACKDROP_W + 511) + 3], (u8)(((u8)(last * 7) >> 1) & 0x7F))
        << c.what << ": the last pixel sent is the picture's own";
  }
  MapResource none = {};
  EXPECT_FALSE(map_backdrop_fill(&none, 0, 0));
}


// The picture on the screen: the frame's DMA chain run through VIF1, the
// GIF and the software GS, the frame read back from GS memory against the
// fixture's columns at the scroll the camera's view of the origin gives.
TEST_F(PictureMap, TheDrawnFrameShowsThePicturesWindowWhereTheCameraPutsTheOrigin) {
  load_picture(true);
  ASSERT_NE(mapResource.picture, nullptr);
  ASSERT_TRUE(zt::pxy_rig_reset());
  zt::live_gs_start();
  zt::vu1_rig_fresh();
  constexpr u32 FRAME_PAGE = 0x46, W = 512, H = 448, BACKGROUND = 0x80C08040;
  sRender.sRenderDispfbBase = FRAME_PAGE;
  zglStudioSetActiveIndex(0);
  sCamera &cam = asStudioSource[0].camera[0];
  memset(&cam, 0, sizeof cam);
  cam.active = 1;
  zt::pxy_rig_top_down(cam);
  // The origin 40 pixels right of the centre and 10 below: (296, 234).
  cam.viewportOffset = {2048 + 40, 2048 + 10, 0, 0};
  zt::pxy_rig_gs_environment(FRAME_PAGE, W, H, BACKGROUND);
  mapBackdropDraw(&mapResource);
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkEnd(&p->pk, 0);
  sceVif1PkTerminate(&p->pk);
  zt::vu1_rig_run_chain(p->pk.start);
  const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
  std::vector<u32> got = zt::frame_pixels(mem, FRAME_PAGE * 32, W / 64, PSMCT32, 0, 0, W, H);
  // The anchor, the picture's centre (320, 240), shows at (296, 234): the
  // window starts at the picture's (24, 6).
  std::vector<u32> want(W * H);
  for (u32 y = 0; y < H; ++y)
    for (u32 x = 0; x < W; ++x) {
      const u32 g = (u32)grey_at_column(24 + (int)x);
      want[y * W + x] = g | g << 8 | g << 16;
    }
  for (u32 &c : got) c &= 0xFFFFFF;
  const zt::FrameDiff diff = zt::frame_compare(want, got, W, H, 1);
  EXPECT_TRUE(diff.within(0.0)) << zt::frame_report(diff);
  EXPECT_EQ(diff.covered, size_t(W * H)) << "the whole frame";
}

}  // namespace
