// The painter's request queue: per-draw settings, persistent offsets, the
// request limit, and the draw system emptying it after a flush.
#include "game1/robot/zrg_paint2d.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/render.h"
#include "game1/nml/nml_internal.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_font.h"
#include "game1/robot/rg_gauge.h"
#include "game1/robot/rg_gauge_disp.h"
#include "platform/console/gif_tag.h"
#include "support/console_memory.h"
#include "support/nml_pixels.h"
#include "support/robot_files.h"
#include "support/ztx.h"
#include "tests/game1/robot/robot_gs_events.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

using ZrgPaint2DTest = robot_rig::RobotHeaps;

// A draw call copies the pending settings into its request and puts them back to their defaults,
// but an offset stays until another one replaces it. Two draws in a row show which is which.
TEST_F(ZrgPaint2DTest, SettingsLastOneDrawOffsetsPersist) {
  ZrgPaint2D *p = CreateZrgPaint2D_sub("test", __LINE__);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_nPrio, 3);
  EXPECT_EQ(p->m_nDrawID, -2);
  RgBxxPic pic{};
  const s32 red[4] = {128, 0, 0, 64};
  // Offsets here are in sixteenths of a pixel, so this is (10, 20) pixels.
  ZrgPaint2DOffset2D(p, 160, 320);
  ZrgPaint2DUseTexture(p, &pic);
  ZrgPaint2DColor(p, red);
  ZrgPaint2DAlpha(p, 1);
  ZrgPaint2DSetUVOffset(p, 2, 3);
  ZrgPaint2DDrawXYWH(p, ZRG_PAINT2D_OWN_SIZE, 5, 6, 0, 0);
  ZrgPaint2DDrawXYWH(p, 0, 7, 8, 9, 10);
  ASSERT_EQ(p->m_uReqNum, 2u);
  const ZrgPaint2DReq &a = p->m_aReq[0], &b = p->m_aReq[1];
  // The request holds the picture's address and no copy, so the picture has to outlive the draw
  // job.
  EXPECT_EQ(a.m_pPic, &pic);
  EXPECT_EQ(a.m_anColor[3], 64);
  EXPECT_EQ(a.m_uAlpha, 0x68ull | (128ull << 32));
  // The texture offset of 2 pixels is stored in sixteenths: 2 * 16 = 32.
  EXPECT_EQ(a.m_anUVOffset[0], 32);
  EXPECT_EQ(a.m_uUVFlag, 1u);
  EXPECT_EQ(b.m_pPic, nullptr) << "flat and untextured";
  EXPECT_EQ(b.m_anColor[0], 127);
  EXPECT_EQ(b.m_uAlpha, 0u);
  EXPECT_EQ(b.m_uUVFlag, 0u);
  EXPECT_EQ(b.m_uOffsetMode, 1u) << "the offset still applies";
  EXPECT_EQ(b.m_anOffset[1], 320);
  EXPECT_EQ(b.m_anPos[2], 9);

  // Two requests are already queued, so these 300 run into the limit. The excess is reported and
  // dropped, and the requests already stored stay as they are.
  for (int i = 0; i < 300; ++i) ZrgPaint2DDrawXYWH(p, 0, i, 0, 1, 1);
  EXPECT_EQ(p->m_uReqNum, REQ_MAX - 1);
  EXPECT_STREQ(rg_report_last(), "pPaint->m_uReqNum < REQ_MAX - 1");

  // Flush only hands the painter to the draw system. The requests are still needed at that point,
  // and the draw job clears them once they have been sent.
  ZrgPaint2DFlush(p);
  EXPECT_EQ(p->m_uReqNum, REQ_MAX - 1) << "kept until the draw job";
  RgDrawJob(InstanceOfRgDraw());
  EXPECT_EQ(p->m_uReqNum, 0u);
  // Slot 0 gathers the settings of the next draw, so it has to be back at the default grey and not
  // hold the red of the first request.
  EXPECT_EQ(p->m_aReq[0].m_anColor[0], 127) << "slot 0 reset";
  DisposeZrgPaint2D_sub(p, "test", __LINE__);
}

}  // namespace

// ---- What the painter sends: its packets read back from the model
// renderer's direct sends, and its pictures through the software GS.

namespace {

using namespace robot_gs;
using zt::NML_PIXELS_H;
using zt::NML_PIXELS_W;

// Packs are placed 0x10000 apart from the first address, so 16 of them fit before the data heap
// begins.
constexpr u32 kPackAt = 0x01000000u, kDataHeapAt = 0x01100000u, kDataHeapSize = 0x00100000u;
// Red is in the low byte and blue in the third, the order px() returns.
constexpr u32 kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// Tests queue draws on paint, call frame() to send and render them, and read the screen back
// through px(). Both heaps are rebuilt for every test, and what a test allocates must be released
// before TearDown checks the heap.
class ZrgPaint2DPixels : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    ASSERT_NE(cam = zt::nml_pixels_reset(), nullptr);
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    // The data heap lies in console memory, while the normal heap is an ordinary static array.
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    zrg_filesys_reset();
    RgSingletonIDClear();
    // Makes sure the draw system and its studio 0 exist before a painter queues anything to them.
    ASSERT_NE(RgDrawGetStudio(InstanceOfRgDraw(), 0), nullptr);
    paint = CreateZrgPaint2D_sub("test", __LINE__);
  }
  // Packs, painter and singletons all hold heap blocks, so they have to go before the list is
  // checked. A font or gauge the test forgot to dispose of fails here.
  void TearDown() override {
    for (RgBxx *b : packs_) DisposeRgBxx_sub(b, "test", __LINE__);
    DisposeZrgPaint2D_sub(paint, "test", __LINE__);
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr);
  }
  // A pack of one 8-bit picture 'pic' (32 x 32 at the texture's top-left,
  // every texel `colour`) over a 128 x 64 texture, placed in console memory.
  RgBxxPic *picture(u32 colour, int k = 0) {
    // All pictures are set up for this same texture area whatever their k, so drawing with one
    // after another needs a new upload.
    const u32 area = 0x3800 * 64;
    // Every texel is index 1, the second palette entry, which holds the colour. Entry 0 stays
    // black, so a wrong index shows up at once.
    std::vector<u8> texels(128 * 64, 1);
    const std::string ztx = zt::ztx_file({zt::ztx_indexed(zt::ZTX_PSMT8, area, 0x3800, 2, 128, 64, texels),
                                          zt::ztx_palette(area, area + 0x20 * 64, {0, 0x80000000u | colour})});
    const std::string pack = zt::bxx_pack({{"pic", 8, 0, 0, 32, 32}}, ztx, 2, 64);
    // Different k keep the packs from overwriting each other, since the pictures drawn still refer
    // to them.
    const u32 at = kPackAt + 0x10000 * (u32)k;
    memcpy(zt::bytes_at(at), pack.data(), pack.size());
    RgBxx *b = CreateRgBxx_sub("test", __LINE__);
    EXPECT_TRUE(RgBxxSetData(b, zt::bytes_at(at), (u32)pack.size()));
    packs_.push_back(b);
    RgBxxPic *p = RgBxxGetPic(b, "pic");
    // Has to match the 0x20 in the palette address given to ztx_palette above.
    if (p) p->m_uPalette = 0x20;  // the palette's block past the texture's
    return p;
  }
  // Renders the frame and returns the screen pixel's RGB.
  void frame() {
    // The order matters: flush queues the painter, the draw job turns it into packets, and the
    // step renders those to the screen.
    ZrgPaint2DFlush(paint);
    RgDrawJob(InstanceOfRgDraw());
    zt::nml_pixels_step();
  }
  // Reads the page drawn last, so call it after frame() and before anything else is rendered.
  u32 px(u32 x, u32 y) { return zt::nml_screen_pixel(sRender.draw_page, x, y); }
  sCamera *cam = nullptr;
  ZrgPaint2D *paint = nullptr;
  std::vector<RgBxx *> packs_;
  alignas(16) static inline u8 normal_[256 * 1024];
};

TEST_F(ZrgPaint2DPixels, FlatTexturedRotatedAndGreyRectangles) {
  const s32 red[4] = {255, 0, 0, 128};
  ZrgPaint2DColor(paint, red);
  ZrgPaint2DDrawXYWH(paint, 0, 10, 20, 30, 40);  // flat red over (10..39, 20..59)
  RgBxxPic *pic = picture(kGreen);
  ASSERT_NE(pic, nullptr);
  // 128 stands for a factor of 1 on the GS, so the texels keep their own colour.
  const s32 full[4] = {128, 128, 128, 128};
  ZrgPaint2DUseTexture(paint, pic);
  ZrgPaint2DColor(paint, full);
  ZrgPaint2DDrawXYWH(paint, ZRG_PAINT2D_OWN_SIZE, 100, 100, 0, 0);  // a green sprite of 32 x 32
  ZrgPaint2DRect rot;
  InitZrgPaint2DRect(&rot, 1 | 4 | ZRG_PAINT2D_ROTATE);  // centred on the anchor, turned a quarter about it
  // Unturned, the rectangle would cover x 260 to 339 round the anchor (300, 100). After a quarter
  // turn it covers about x 295 to 304 and y 60 to 139.
  rot.m_nW = 80, rot.m_nH = 10;
  ZrgPaint2DOffset2DDot(paint, 300, 100);
  rot.m_fRot = 1.5707964f;
  const s32 blue[4] = {0, 0, 255, 128};
  ZrgPaint2DColor(paint, blue);
  ZrgPaint2DDrawRect(paint, &rot);
  ZrgPaint2DOffset2DDot(paint, 200, 300);
  // No colour was set since the last draw, so this one uses the default 127 grey.
  ZrgPaint2DDrawXYWH(paint, 0, 0, 0, 8, 8);  // flat grey at (200, 300): the offset applies
  frame();
  // Points just inside each shape are paired with points just outside. (290, 100) would be blue if
  // the bar had not been turned.
  struct Case {
    u32 x, y, rgb;
  } cases[] = {
      {12, 22, kRed},     {38, 58, kRed},     {41, 22, 0},        {12, 61, 0},       // flat
      {101, 101, kGreen}, {130, 130, kGreen}, {133, 110, 0},      {110, 133, 0},     // sprite
      {302, 70, kBlue},   {298, 130, kBlue},  {290, 100, 0},      {310, 100, 0},     // turned: 10 wide, 80 high
      {203, 303, 0x7F7F7F}, {199, 303, 0},    {209, 303, 0},
  };
  // The mask drops the low four bits of each channel, which leaves room for small rounding
  // differences in blending.
  for (const Case &c : cases) EXPECT_EQ(px(c.x, c.y) & 0xF0F0F0, c.rgb & 0xF0F0F0) << c.x << ", " << c.y;
}


TEST_F(ZrgPaint2DPixels, LinesAndProjectedAnchors) {
  // Camera 0 looks down -z from (0, 0, 20): the origin is the screen centre.
  const s32 green[4] = {0, 255, 0, 128}, red[4] = {255, 0, 0, 128}, blue[4] = {0, 0, 255, 128};
  ZrgPaint2DLine3D line;
  InitZrgPaint2DLine3D(&line, 0, 0.5f);
  const f32 a[4] = {0, -1, 0, 1}, b[4] = {0, 1, 0, 1};
  memcpy(line.m_afA, a, sizeof a);
  memcpy(line.m_afB, b, sizeof b);
  ZrgPaint2DColor(paint, green);
  ZrgPaint2DDrawLine(paint, &line);
  // Far to the right: kept on the circle of 100 pixels round the centre.
  ZrgPaint2DResult right{}, behind{}, hidden{};
  // Projects far beyond the screen's right edge, so it is pulled in to 100 pixels from the centre:
  // 256 + 100 = 356.
  const f32 far_right[4] = {200, 0, 0, 1};
  ZrgPaint2DOffset3DForce(paint, far_right, 100.0f);
  ZrgPaint2DOffsetResult(paint, &right);
  ZrgPaint2DColor(paint, red);
  ZrgPaint2DDrawXYWH(paint, 1 | 4, 0, 0, 8, 8);
  // Behind the viewer, to the left: the projection turns it right, the
  // mirror back to the left, then it is kept on the circle.
  const f32 back_left[4] = {-200, 0, 40, 1};
  ZrgPaint2DOffset3DForce(paint, back_left, 60.0f);
  ZrgPaint2DOffsetResult(paint, &behind);
  ZrgPaint2DColor(paint, blue);
  ZrgPaint2DDrawXYWH(paint, 1 | 4, 0, 0, 8, 8);
  // Mode 2 behind the viewer: nothing drawn, the record still written.
  hidden.m_anPos[0] = -1;
  const f32 back[4] = {0, 0, 40, 1};
  ZrgPaint2DOffset3D(paint, back);
  ZrgPaint2DOffsetResult(paint, &hidden);
  // Large enough to cover (100, 100) from the screen centre, where this point would project, so a
  // draw that was not suppressed would be seen there.
  ZrgPaint2DDrawXYWH(paint, 1 | 4, 0, 0, 400, 400);
  // Remembers where the list of sends stands, so that only the packets of this flush are examined.
  const s32 from = nml::s_nDirect;
  ZrgPaint2DFlush(paint);
  RgDrawJob(InstanceOfRgDraw());
  const std::vector<GsEvent> ev = sent(from);
  zt::nml_pixels_step();

  // The 8-pixel markers are centred on their anchors, so the red one ends before x = 361. (316,
  // 224) is where the blue one would be without the mirroring.
  struct Case {
    u32 x, y, rgb;
  } cases[] = {
      {256, 224, kGreen}, {256, 214, kGreen}, {230, 224, 0},  // the line up through the centre
      {356, 224, kRed},   {361, 224, 0},                      // the marker at radius 100
      {196, 224, kBlue},  {185, 224, 0},  {316, 224, 0},      // at radius 60 on the left
      {100, 100, 0},                                          // nothing from the hidden point
  };
  for (const Case &c : cases) EXPECT_EQ(px(c.x, c.y) & 0xF0F0F0, c.rgb & 0xF0F0F0) << c.x << ", " << c.y;
  EXPECT_EQ(right.m_bPulled, 1);
  // Positions in the record are in sixteenths of a pixel, while m_afDir below is in pixels from
  // the screen centre.
  EXPECT_EQ(right.m_anPos[0], 356 * 16);
  EXPECT_EQ(right.m_anPos[1], 224 * 16);
  // No linear offset was set, so the drawn anchor is the projected one.
  EXPECT_EQ(right.m_anDrawn[0], right.m_anPos[0]);
  EXPECT_NEAR(right.m_afDir[0], 100.0f, 0.01f);
  EXPECT_NEAR(right.m_afDir[1], 0.0f, 0.01f);
  EXPECT_EQ(behind.m_bPulled, 1);
  EXPECT_LT(behind.m_afDir[0], -59.9f);
  EXPECT_NE(hidden.m_anPos[0], -1) << "written though not drawn";
  // The line alone is depth-tested: TEST_1 back to ALWAYS for the next rectangle.
  EXPECT_EQ(writes_of(ev, GS_REG_TEST_1), (std::vector<u64>{0x31001, 0x71001, 0x31001}));
  const auto prims = prims_of(ev);
  // The hidden rectangle must not leave even an empty primitive in the packets.
  ASSERT_EQ(prims.size(), 3u) << "line and two markers";
  EXPECT_EQ(prims[0]->reg, 4u) << "a strip";
  // One entry ahead of the four corners, which the geometry test reads at 1 to 4.
  EXPECT_EQ(prims[0]->data.size(), 5u);
}

TEST_F(ZrgPaint2DPixels, PacketsOneTable) {
  RgBxxPic *p1 = picture(kGreen, 0), *p2 = picture(kRed, 1);
  ASSERT_TRUE(p1 && p2);
  // A texture is uploaded only when it differs from that of the draw just before. A flat draw
  // breaks the run, so picture, flat, picture needs two uploads, and 1, 2, 1 needs three because
  // both share one texture area.
  struct Case {
    const char *what;
    std::vector<int> pics;  // per draw: 0 flat, 1 or 2 a picture
    u32 uploads;
  } cases[] = {
      {"two draws of one texture", {1, 1}, 1},
      {"a flat draw between", {1, 0, 1}, 2},
      {"two textures", {1, 2, 1}, 3},
      {"flat only", {0, 0}, 0},
  };
  for (const Case &c : cases) {
    for (int k : c.pics) {
      // Set anew for every textured draw, since the choice of texture lasts for one draw only.
      if (k) ZrgPaint2DUseTexture(paint, k == 1 ? p1 : p2);
      ZrgPaint2DDrawXYWH(paint, ZRG_PAINT2D_OWN_SIZE, 10, 10, 4, 4);
    }
    // Taken afresh for each case, so the uploads of the case before are not counted again.
    const s32 from = nml::s_nDirect;
    ZrgPaint2DFlush(paint);
    RgDrawJob(InstanceOfRgDraw());
    const std::vector<GsEvent> ev = sent(from);
    // One TEXFLUSH in the first packet, one after every upload.
    EXPECT_EQ(writes_of(ev, GS_REG_TEXFLUSH).size(), 1 + c.uploads) << c.what;
    const auto prims = prims_of(ev);
    ASSERT_EQ(prims.size(), c.pics.size()) << c.what;
    for (size_t i = 0; i < prims.size(); ++i)
      EXPECT_EQ(prims[i]->reg, c.pics[i] ? 0x116u : 4u) << c.what << ": textured unrotated is a sprite";
    zt::nml_pixels_step();
  }
  // The first packet: FLUSHA, then the state registers.
  const s32 from = nml::s_nDirect;
  ZrgPaint2DDrawXYWH(paint, 0, 0, 0, 1, 1);
  ZrgPaint2DFlush(paint);
  RgDrawJob(InstanceOfRgDraw());
  const u32 *first = (const u32 *)nml::s_aDirect[from].data;
  EXPECT_EQ(first[0], 0x13000000u);
  std::vector<GsEvent> head;
  parse_block(first, nml::s_aDirect[from].qwc, head);
  // The opening packet carries these five writes and no primitive; the rectangles follow in later
  // sends.
  ASSERT_EQ(head.size(), 5u);
  // The order is checked as well as the values, since every rectangle after them relies on this
  // state.
  const std::pair<u32, u64> want[5] = {{GS_REG_TEXFLUSH, 0}, {GS_REG_TEST_1, 0x31001}, {GS_REG_CLAMP_1, 0x3FC003FC000ull},
                                       {GS_REG_PABE, 0},     {GS_REG_ALPHA_1, 0x44}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(head[i].reg, want[i].first) << i;
    EXPECT_EQ(head[i].value, want[i].second) << i;
  }
  zt::nml_pixels_step();

  // 1,000 rectangles over four painters: every packet within 896 quadwords.
  ZrgPaint2D *more[3];
  // One painter cannot hold 1,000 requests, so the load is shared out at 250 each, below the limit
  // of a single queue.
  for (ZrgPaint2D *&m : more) m = CreateZrgPaint2D_sub("test", __LINE__);
  ZrgPaint2D *all[4] = {paint, more[0], more[1], more[2]};
  for (ZrgPaint2D *m : all) {
    for (int i = 0; i < 250; ++i) ZrgPaint2DDrawXYWH(m, 0, i % 500, i % 400, 2, 2);
    ZrgPaint2DFlush(m);
  }
  const s32 start = nml::s_nDirect;
  // A single job draws all four painters, so this also covers the change from one painter to the
  // next.
  RgDrawJob(InstanceOfRgDraw());
  std::vector<u32> sizes;
  const std::vector<GsEvent> ev = sent(start, &sizes);
  EXPECT_EQ(prims_of(ev).size(), 1000u);
  EXPECT_GT(sizes.size(), 8u) << "split into several packets";
  // The size limit holds for each packet on its own, so one that grew too long fails even if the
  // total is right.
  for (u32 q : sizes) EXPECT_LE(q, (u32)ZRG_PAINT2D_PACKET_SEND_QWC);
  zt::nml_pixels_step();
  for (ZrgPaint2D *m : more) DisposeZrgPaint2D_sub(m, "test", __LINE__);
}

TEST_F(ZrgPaint2DPixels, GaugeBarsAndGlyphs) {
  // A weapon gauge of 30 shots: a green bar 64 wide, its empty part red.
  RgBxxPic *green = picture(kGreen, 0), *red = picture(kRed, 1);
  ASSERT_TRUE(green && red);
  RgGauge *g = CreateRgGauge();
  RgGaugeDisp *d = RgGaugeGetDisp(g);
  RgGaugeDispSetTex(d, green, red);
  RgGaugeDispSetBarUVWH(d, 0, 0, 64, 8);
  // The same place and size as the bar, so the two pictures meet at the gauge's current value with
  // no gap.
  RgGaugeDispSetRestUVWH(d, 0, 0, 64, 8);
  RgGaugeDispSetAlpha(d, 4);  // no blending
  RgGaugeDispSetPos(d, 50, 200);
  RgGaugeSetValue(g, 30);
  // The advance is the width plus the last field: 4 - 1 = 3 for the letter and 0 + 6 = 6 for the
  // space.
  const RgFontGlyph glyphs[] = {{'I', 0, 0, 4, 10, 0, -1}, {' ', 0, 0, 0, 0, 0, 6}};
  RgFont *f = CreateRgFont(glyphs, 2, green);
  RgFontSetColor(f, std::array<s32, 4>{128, 128, 128, 128}.data());
  // At 30 the bar covers x 50 to 113. At 15 it is half of 64, so green ends at 81 and red starts
  // at 82, which the probes at 80 and 83 enclose. At 0 even the left end is red.
  struct Case {
    f32 value;
    u32 x, rgb;
  } cases[] = {{30, 51, kGreen}, {30, 112, kGreen}, {30, 115, 0}, {15, 51, kGreen}, {15, 80, kGreen},
               {15, 83, kRed},   {15, 112, kRed},   {0, 51, kRed}};
  for (const Case &c : cases) {
    RgGaugeSetValue(g, c.value);
    RgGaugePassTime(g, 1.0f);
    RgGaugeDraw(g, paint);
    // "I I": glyphs at 300 and 309 (advance 3, then the space's 6).
    EXPECT_EQ(RgFontStr(paint, f, "I I", 300, 100, 0), 312);
    frame();
    EXPECT_EQ(px(c.x, 204) & 0xF0F0F0, c.rgb & 0xF0F0F0) << c.value << " at " << c.x;
    EXPECT_EQ(px(301, 105) & 0xF0F0F0, kGreen & 0xF0F0F0);
    // Lies in the space between the letters, which cover x 300 to 303 and 309 to 312.
    EXPECT_EQ(px(306, 105) & 0xF0F0F0, 0u);
    EXPECT_EQ(px(310, 105) & 0xF0F0F0, kGreen & 0xF0F0F0);
  }
  // Both live on the heap that TearDown checks, so they are released here, while the pictures they
  // used are still there.
  DisposeRgFont(f);
  DisposeRgGauge(g);
}

TEST_F(ZrgPaint2DPixels, RectangleGeometryOneTable) {
  // Corners 0 and 3 of each flat rectangle, in 1/16 pixel from the screen's
  // top-left. The rig's display has horizontal magnification 4.
  struct Case {
    // The rectangle is the same throughout, 30 x 40 at (10, 20), so its plain corners are 160, 320
    // and 640, 960 in sixteenths. Centring takes off half the size: 160 - 240 = -80. The far-edge
    // bits take off all of it: 160 - 480 = -320. Mode 3 sets both horizontal bits, which is
    // reported and drawn without a shift.
    const char *what;
    u32 mode;
    f32 scale;
    // The linear case lands on the mean of both offsets, (100 + 300) / 2 = 200 and (200 + 400) / 2
    // = 300. The origin projects to the screen centre, 256 * 16 = 4096 and 224 * 16 = 3584.
    int offset;  // 0 none, 1 2D (100, 200) with linear (300, 400), 2 the origin in 3D
    s32 c0[2], c3[2];
    const char *report;
  } cases[] = {
      {"edges", 0, 1, 0, {160, 320}, {640, 960}, nullptr},
      {"centred", 1 | 4, 1, 0, {-80, 0}, {400, 640}, nullptr},
      {"far edges", 2 | 8, 1, 0, {-320, -320}, {160, 320}, nullptr},
      {"scaled", ZRG_PAINT2D_SCALE, 2, 0, {160, 320}, {160 + 960, 320 + 1280}, nullptr},
      {"anchor 3 left unshifted", 3, 1, 0, {160, 320}, {640, 960}, "unknown ZrgPaint2DGeom mode (3)"},
      {"aspect", ZRG_PAINT2D_ASPECT, 1, 0, {160, 363}, {640, 1090}, nullptr},
      {"linear mean", 0, 1, 1, {200 + 160, 300 + 320}, {200 + 640, 300 + 960}, nullptr},
      {"projected origin", 0, 1, 2, {4096 + 160, 3584 + 320}, {4096 + 640, 3584 + 960}, nullptr},
  };
  for (const Case &c : cases) {
    // Clears the report of the case before, so the text compared below belongs to this one.
    rg_report_reset_for_tests();
    ZrgPaint2DResult res{};
    if (c.offset == 1) {
      ZrgPaint2DOffset2D(paint, 100, 200);
      ZrgPaint2DOffsetLinear(paint, 300, 400);
      ZrgPaint2DOffsetResult(paint, &res);
    } else if (c.offset == 2) {
      const f32 origin[4] = {0, 0, 0, 1};
      ZrgPaint2DOffset3D(paint, origin);
    }
    ZrgPaint2DRect r;
    InitZrgPaint2DRect(&r, c.mode);
    r.m_nX = 10, r.m_nY = 20, r.m_nW = 30, r.m_nH = 40, r.m_fScale = c.scale;
    ZrgPaint2DDrawRect(paint, &r);
    const s32 from = nml::s_nDirect;
    ZrgPaint2DFlush(paint);
    RgDrawJob(InstanceOfRgDraw());
    const auto ev = sent(from);
    const auto prims = prims_of(ev);
    ASSERT_EQ(prims.size(), 1u) << c.what;
    const auto &d = prims[0]->data;
    // Corners left of or above the screen come out below the base, so the difference is cut to 16
    // bits and read as signed: 0x6FB0 - 0x7000 gives 0xFFB0, which is -80.
    auto rel = [](u32 v, s32 base) { return (s32)(s16)(u16)(v - (u32)base); };
    // The tolerance of 1 is a sixteenth of a pixel, for rounding in the scaled and projected
    // cases.
    EXPECT_NEAR(rel(d[1][0], 0x7000), c.c0[0], 1) << c.what;
    EXPECT_NEAR(rel(d[1][1], 0x7200), c.c0[1], 1) << c.what;
    EXPECT_NEAR(rel(d[4][0], 0x7000), c.c3[0], 1) << c.what;
    EXPECT_NEAR(rel(d[4][1], 0x7200), c.c3[1], 1) << c.what;
    EXPECT_EQ(d[1][2], 0x40000u);
    if (c.report) {
      EXPECT_STREQ(rg_report_last(), c.report) << c.what;
    }
    if (c.offset == 1) {
      // The record keeps the plain 2D offset in m_anPos and the mean actually used in m_anDrawn.
      EXPECT_EQ(res.m_anPos[0], 100);
      EXPECT_EQ(res.m_anPos[1], 200);
      EXPECT_EQ(res.m_anDrawn[0], 200);
      EXPECT_EQ(res.m_anDrawn[1], 300);
    }
    zt::nml_pixels_step();
    // The offset of this case would otherwise persist into the next one, which expects to start
    // without any.
    EXPECT_EQ(paint->m_aReq[0].m_uOffsetMode, 0u) << "the draw job's clear resets slot 0";
  }
}

// A plain C++ cast is undefined for values outside the integer's range and for NaN, so those cases
// need a defined result. In range the fraction is cut towards zero, 1.9 to 1 and -1.9 to -1.
// 2147483648 is one above the largest s32, so it already saturates.
TEST(ZrgPaint2DConvert, SaturatesAndNaNGivesZero) {
  struct Case {
    f32 in;
    s32 out;
  } cases[] = {{0.0f, 0},
               {1.9f, 1},
               {-1.9f, -1},
               {2147483648.0f, 0x7FFFFFFF},
               {3e9f, 0x7FFFFFFF},
               {INFINITY, 0x7FFFFFFF},
               {-2147483648.0f, (s32)0x80000000u},
               {-3e9f, (s32)0x80000000u},
               {-INFINITY, (s32)0x80000000u},
               {NAN, 0}};
  for (const Case &c : cases) EXPECT_EQ(ZrgPaint2DToInt(c.in), c.out) << c.in;
}

}  // namespace
