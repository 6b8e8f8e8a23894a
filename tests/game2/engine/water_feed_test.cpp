// The water microprogram's feed read back as VIF sees it: strips of at most
// 30 columns with their remainder, one row of strips fewer than the grid's
// rows, the fixed block at its VU1 addresses, the program referenced in
// place (or, without it, nothing drawn while the water still steps).
#include "game2/engine/water_feed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/camera.h"
#include "game2/engine/packet.h"
#include "game2/engine/render.h"
#include "game2/motion/ti_water.h"
#include "game2/render/pxy_model.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/pxy_model.h"
#include "support/vif_chain.h"

namespace {

// place() puts each model at this one address, so a later call overwrites the earlier model and
// pointers into it then see the new one.
constexpr u32 MODEL_AT = 0x01600000;
// The command sits in the top byte and its operand in the low 16 bits. MSCNT and FLUSH carry no
// operand here and are compared whole; MSCAL carries a start address, so it is matched by its top
// byte.
constexpr u32 VIF_MSCNT = 0x17000000, VIF_MSCAL = 0x14000000, VIF_FLUSH = 0x11000000;

f32 fl(u32 w) {
  f32 f;
  memcpy(&f, &w, 4);
  return f;
}

struct Feed : testing::Test {
  // Must stay repeatable: the table-driven tests call it again for each case, to start with no
  // registered water and a newly set up packet.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ti_water_reset_for_tests();
    pxy_model_reset_for_tests();
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zglRenderSetReso(1);
    memset(zglWaterPacketEntries, 0, sizeof zglWaterPacketEntries);
    // A quadword count of 0 stands for a program that is not in place. Tests that want it
    // referenced set entry 0 themselves after this.
    memset(zglWaterPacketQuadwords, 0, sizeof zglWaterPacketQuadwords);
  }
  void TearDown() override {
    ti_water_reset_for_tests();
    memset(zglWaterPacketQuadwords, 0, sizeof zglWaterPacketQuadwords);
  }
  // Builds a model holding just these water items and returns the water block inside console
  // memory, found through the layout's offset. The byte string dies on return; the placed copy is
  // what the tests edit.
  TiWaterBlock *place(const std::vector<zt::PxyWaterItemDesc> &items) {
    zt::PxyModelDesc d;
    d.water = items;
    zt::PxyLayout l;
    const std::string bytes = zt::pxy_model(d, &l);
    model = zt::place_at<PxyModel>(MODEL_AT, bytes);
    return (TiWaterBlock *)zt::bytes_at(MODEL_AT + l.water);
  }
  // The packet is moved first and pSendPacket read afterwards, so the events come from the send
  // packet as the move leaves it. A second call moves again, so a test that needs the events twice
  // keeps the vector.
  std::vector<zt::VifEvent> sent() {
    zglPacketMove();
    return zt::vif_chain_events(pSendPacket->pk.start, pSendPacket->pk.pos);
  }
  PxyModel *model = nullptr;
};

// The strip test inverts these numbers: column c lies at x = 10 + 0.5c and row r at z = 20 - 0.5r.
zt::PxyWaterItemDesc grid(u32 w, u32 h) {
  zt::PxyWaterItemDesc d;
  d.columns = w;
  d.rows = h;
  d.origin_x = 10.0f;
  d.origin_z = 20.0f;
  d.cell_size = 0.5f;
  return d;
}

// Columns are inclusive at both ends, and row is the upper of the two grid rows the strip joins.
struct Strip {
  u32 first, last, row;
  bool operator==(const Strip &o) const { return first == o.first && last == o.last && row == o.row; }
};
std::ostream &operator<<(std::ostream &o, const Strip &s) {
  return o << "{" << s.first << "-" << s.last << " row " << s.row << "}";
}

TEST_F(Feed, GridsGoAsStripsOfAtMostThirtyColumnsWithARemainder) {
  struct Case {
    u32 w, h;
    // Neighbouring strips share a column, so a full strip advances 29 columns, not 30. With 59
    // columns, 58 steps make two full strips and no remainder; with 61, 60 steps leave 2, giving
    // the short strip 58-60.
    std::vector<std::pair<u32, u32>> per_row;  // column spans of one row's strips
    bool flush;                                // a remainder ends each row with FLUSH
  } const cases[] = {
      {30, 2, {{0, 29}}, false},
      {31, 2, {{0, 29}, {29, 30}}, true},
      {2, 3, {{0, 1}}, true},
      {59, 4, {{0, 29}, {29, 58}}, false},
      {61, 2, {{0, 29}, {29, 58}, {58, 60}}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    SetUp();
    TiWaterBlock *b = place({grid(c.w, c.h)});
    ASSERT_EQ(tiWaterRegisterSub(b), 1);
    TiWaterItem *it = &b->items[0];
    f32 *normals = (f32 *)(it->blockStart + it->offsetNormals);
    // Four floats per cell with y second, numbered row by row: in the 31 x 2 grid, column 29 of
    // row 1 gets 31 + 29 = 60.
    for (u32 j = 0; j < c.w * c.h; ++j) normals[4 * j + 1] = (f32)j;  // y names the cell
    zglPacketCaptureCurrent();
    tiWaterSendGrid(it, &tiWaterSurfaceGridHeader);
    const std::vector<zt::VifEvent> ev = sent();
    std::vector<Strip> got, want;
    u32 flushes = 0;
    for (size_t i = 0; i < ev.size(); ++i) {
      if (ev[i].kind == zt::VifEvent::CODE && ev[i].code == VIF_FLUSH) ++flushes;
      if (ev[i].kind != zt::VifEvent::UPLOAD) continue;
      const zt::VifEvent &e = ev[i];
      EXPECT_TRUE(e.code & 0x8000) << "relative to the double buffer";
      EXPECT_EQ(e.addr, 0u);
      // One tag quadword, then two points and two normals per column: 30 columns make 121
      // quadwords. The division truncates, so the next line rejects a size that does not fit this
      // shape.
      const u32 n = (e.qwc - 1) / 4;
      ASSERT_EQ(e.qwc, 4 * n + 1);
      EXPECT_EQ(e.data[0], 0x8000u | 2 * n) << "NLOOP 2n, EOP kept";
      EXPECT_EQ(e.data[1], (u32)(tiWaterSurfaceGridHeader.lo >> 32));
      // Recovers the column from the first point's x. Adding 0.5 rounds to nearest before the cast
      // truncates: x 24.5 gives 29.5, hence column 29.
      const u32 first = (u32)((fl(e.data[4]) - 10.0f) / 0.5f + 0.5f);
      const u32 row = (u32)((20.0f - fl(e.data[6])) / 0.5f + 0.5f);
      got.push_back({first, first + n - 1, row});
      // The second point of a column lies one row on; normals follow the points.
      EXPECT_EQ(fl(e.data[10]), fl(e.data[6]) - 0.5f);
      // Normals start after the tag and 2n points, at quadword 1 + 2n, alternating between the two
      // rows as the points do. For n = 30 the first y is word 245.
      EXPECT_EQ(fl(e.data[4 * (1 + 2 * n) + 1]), (f32)(row * c.w + first));
      EXPECT_EQ(fl(e.data[4 * (2 + 2 * n) + 1]), (f32)((row + 1) * c.w + first));
      ASSERT_LT(i + 1, ev.size());
      EXPECT_EQ(ev[i + 1].code, VIF_MSCNT) << "each strip continues the program";
    }
    // Written as r + 1 < h because h is unsigned: h - 1 would wrap for an empty grid.
    for (u32 r = 0; r + 1 < c.h; ++r)
      for (auto s : c.per_row) want.push_back({s.first, s.second, r});
    EXPECT_EQ(got, want);
    EXPECT_EQ(flushes, c.flush ? c.h - 1 : 0u);
  }
}

// A strip needs two columns and two rows to span a cell. Such a grid still registers; it is the
// send that yields no upload.
TEST_F(Feed, AGridOfOneColumnOrRowSendsNothing) {
  for (auto wh : {std::pair<u32, u32>{1, 5}, {5, 1}}) {
    SetUp();
    TiWaterBlock *b = place({grid(wh.first, wh.second)});
    ASSERT_EQ(tiWaterRegisterSub(b), 1);
    zglPacketCaptureCurrent();
    tiWaterSendGrid(&b->items[0], &tiWaterSurfaceGridHeader);
    for (const zt::VifEvent &e : sent()) EXPECT_NE(e.kind, zt::VifEvent::UPLOAD);
  }
}

TEST_F(Feed, TheFixedBlockLandsAtItsVu1Addresses) {
  alignas(16) static sCamera cam;
  memset(&cam, 0, sizeof cam);
  cam.clipMatrix = ZglMatrix{{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}};
  // The 9 in each w is a marker: the upload must show 0.001953125 and 0.4375 there, so a w passed
  // through unchanged fails.
  cam.viewportScale = {100, 200, 300, 9};
  cam.viewportOffset = {1, 2, 3, 9};
  // The eye is 4 units from the item's origin along z, so the normalised direction comes out as
  // (0, 0, -1).
  cam.shootPlace = {1, 2, 7, 1};
  const ZglMatrix item = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
  zglWaterPacketQuadwords[0] = 6;
  tiWaterSendFrame(&cam, &item);
  tiWaterSendBrightnessPair(0.25f, 0.75f);
  tiWaterSendDirection(&cam, &item);
  const std::vector<zt::VifEvent> ev = sent();
  size_t first = 0;  // the first REF or upload
  while (first < ev.size() && ev[first].kind == zt::VifEvent::CODE) ++first;
  ASSERT_LT(first, ev.size());
  EXPECT_EQ(ev[first].kind, zt::VifEvent::REF) << "the program first, read in place";
  EXPECT_EQ(ev[first].addr, (u32)(uintptr_t)zglWaterPacketEntries);
  EXPECT_EQ(ev[first].qwc, 6u);
  // Finds the first upload at exactly this address. On a miss it records the failure and returns
  // 16 filler floats, so the indexing and the begin() + 12 ranges below stay in bounds.
  auto upload = [&](u32 addr) -> std::vector<f32> {
    for (const zt::VifEvent &e : ev)
      if (e.kind == zt::VifEvent::UPLOAD && e.addr == addr) {
        std::vector<f32> f;
        for (u32 w : e.data) f.push_back(fl(w));
        return f;
      }
    ADD_FAILURE() << "nothing sent to 0x" << std::hex << addr;
    return std::vector<f32>(16, -1.0f);
  };
  // The last row is the item's translation (1, 2, 3) scaled by 2, 3 and 4, giving (2, 6, 12).
  const std::vector<f32> clip = upload(0x3C2);
  EXPECT_EQ(std::vector<f32>(clip.begin() + 12, clip.end()), (std::vector<f32>{2, 6, 12, 1}))
      << "the item's origin through the clip matrix";
  EXPECT_EQ(clip[0], 2.0f);
  const std::vector<f32> m = upload(0x3C6);
  EXPECT_EQ(std::vector<f32>(m.begin() + 12, m.end()), (std::vector<f32>{1, 2, 3, 1}));
  EXPECT_EQ(upload(0x3CE), (std::vector<f32>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 128, 128, 128, 1}));
  EXPECT_EQ(upload(0x3C0), (std::vector<f32>{100, 200, 300, 0.001953125f, 1, 2, 3, 0.4375f}));
  EXPECT_EQ(cam.viewportScale.w, 0.001953125f) << "the forced value stays in the camera";
  const std::vector<f32> bend = upload(0x3DE), bright = upload(0x3DA);
  EXPECT_FLOAT_EQ(bend[0], 0.7f);
  EXPECT_FLOAT_EQ(bend[1], 0.05f);
  EXPECT_EQ(bright[0], 0.25f);
  EXPECT_EQ(bright[1], 0.75f);
  EXPECT_EQ(upload(0x3D2), (std::vector<f32>{1, 2, 7, 1}));
  const std::vector<f32> dir = upload(0x3D6);  // from (1, 2, 7) to (1, 2, 3)
  EXPECT_NEAR(dir[2], -1.0f, 1e-6f);
  EXPECT_NEAR(dir[0], 0.0f, 1e-6f);
  EXPECT_EQ(dir[3], 1.0f);
  // The light rows: the third axis (0, 1, 0) negated, in column 2 of the
  // transposed matrix; the item turns nothing here.
  const std::vector<f32> light = upload(0x3CA);
  EXPECT_NEAR(light[4 * 1 + 2], -1.0f, 1e-6f);
}

TEST_F(Feed, DrawingStartsTheProgramBeforeTheStripsOfEachLayer) {
  zt::PxyWaterItemDesc d = grid(3, 3);
  d.flags = TI_WATER_DRAW_SURFACE | TI_WATER_DRAW_DEPTH;
  place({d});
  tiWaterInitStudio();
  zglWaterPacketQuadwords[0] = 4;
  tiWaterObjectUpdate(model, 0);
  ASSERT_EQ(tiWaterSubCount, 1);
  tiWaterDrawAll(1);
  EXPECT_EQ(tiWaterSubCount, 1) << "another camera draws nothing and keeps the list";
  tiWaterDrawAll(0);
  EXPECT_EQ(tiWaterSubCount, 0);
  const std::vector<zt::VifEvent> ev = sent();
  std::vector<u32> order;  // MSCAL entries and strips (0) in stream order
  u32 refs = 0;
  for (const zt::VifEvent &e : ev) {
    if (e.kind == zt::VifEvent::REF && e.addr == (u32)(uintptr_t)zglWaterPacketEntries) ++refs;
    if (e.kind == zt::VifEvent::CODE && (e.code >> 24) == (VIF_MSCAL >> 24)) order.push_back(e.code & 0xFFFF);
    // The 0x8000 bit marks uploads relative to the double buffer, which keeps the fixed block's
    // absolute uploads out of the order.
    if (e.kind == zt::VifEvent::UPLOAD && (e.code & 0x8000)) order.push_back(0);
  }
  // One reference serves both layers; the second layer just starts at another entry.
  EXPECT_EQ(refs, 1u);
  EXPECT_EQ(order, (std::vector<u32>{0xD1, 0, 0, 0x13E, 0, 0})) << "surface first, then depth; two rows each";
}

TEST_F(Feed, WithoutTheProgramNothingIsDrawnAndTheWaterStillSteps) {
  place({grid(5, 5)});
  tiWaterInitStudio();
  zt::StderrCapture err;
  for (int frame = 0; frame < 2; ++frame) {
    tiWaterObjectUpdate(model, 0);
    TiWaterItem *it = &((TiWaterBlock *)((u8 *)model + model->water))->items[0];
    const f32 *a = it->heightA;
    tiWaterObjectUpdate(model, 0);
    // Compares pointers, not heights: a step leaves heightA naming another buffer. Exactly one
    // update lies between the two reads.
    EXPECT_NE(it->heightA, a) << "stepped";
    tiWaterDrawAll(0);
    // The list is emptied even though nothing was drawn, so registrations do not pile up from
    // frame to frame.
    EXPECT_EQ(tiWaterSubCount, 0);
  }
  const std::string said = err.take();
  // Two frames were drawn without the program, yet the message appears once.
  EXPECT_EQ(zt::occurrences(said, "water microprogram is not in place"), 1u) << said;
  for (const zt::VifEvent &e : sent()) {
    EXPECT_NE(e.kind, zt::VifEvent::REF);
    EXPECT_NE(e.kind, zt::VifEvent::UPLOAD);
  }
  zglPacketCaptureCurrent();
  // Calling the loader directly with a count of 0 must not emit a reference either.
  zglWaterMicrocodeLoad();
  for (const zt::VifEvent &e : sent()) EXPECT_NE(e.kind, zt::VifEvent::REF);
}

}  // namespace
