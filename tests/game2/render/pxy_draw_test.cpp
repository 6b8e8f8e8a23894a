// The draw passes: which batches and parts each pass draws for the
// selected camera, the order of the lists and the shadow passes, the
// dedicated z-write, screen-sampled, frame-mask and drop passes, and the
// pass cut short by a full packet. Parts drawn are told by the REFs to
// their VU1 data.
#include "game2/render/pxy_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/engine/render.h"
#include "game2/render/pxy_batch.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_model.h"
#include "game2/render/pxy_part.h"
#include "game2/render/pxy_shadow.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/pxy_shadow_scene.h"

namespace {

using namespace zt;

constexpr u32 BASE = 0x46;
constexpr s32 MODELS = 4;
constexpr u32 MODEL_AT[MODELS] = {0x01000000, 0x01010000, 0x01020000, 0x01030000};

alignas(16) PxyDrawRecord records[MODELS];
alignas(16) sLightSet light;
PxyBatch batchA[MODELS], batchB[MODELS];
u8 visibility[MODELS][32];

// Model m with parts of the given flags bound to record m, seen by every
// camera: its opaque batch A from entry 16 m listing every part, its
// translucent pair B from 4096 + 16 m listing them too with `with_pair`,
// else none.
void model(s32 m, const std::vector<u32> &part_flags, u32 batch_flags = 0, bool with_pair = false) {
  PxyModelDesc d;
  d.nodes = {PxyNodeDesc{"a"}, PxyNodeDesc{"b"}};
  d.parts.clear();
  for (u32 f : part_flags) {
    PxyPartDesc p;
    p.flags = f;
    d.parts.push_back(p);
  }
  PxyDrawRecord &r = records[m];
  ASSERT_TRUE(pxy_shadow_bind(r, MODEL_AT[m], d, &light));
  r.nmlRenderStatus = 0;
  for (s32 c = 0; c < PXY_CAMERAS; ++c) r.pxyCameraVisible[c] = 1;
  std::memset(visibility[m], 0x8F, sizeof visibility[m]);
  r.pxyPartVisibilityFlags = visibility[m];
  pxy_shadow_batch(batchA[m], r, s16(16 * m));
  pxy_shadow_batch(batchB[m], r, s16(PXY_TRANSLUCENT_ENTRY_FIRST + 16 * m));
  if (!with_pair) batchB[m].count = 0;
  batchA[m].flags = batchB[m].flags = batch_flags;
  batchA[m].pair = &batchB[m];
  batchA[m].prev = batchA[m].next = -1;
}

// The sorted list of table A in the given order of models.
void sorted(const std::vector<s32> &order) {
  PxyBatch *prev = nullptr;
  for (s32 m : order) {
    pxyState.tableA.batch[m] = batchA[m];
    PxyBatch *b = &pxyState.tableA.batch[m];
    b->next = -1;
    if (prev) prev->next = s16(m);
    else pxyState.pxyFirstBatch = b;
    prev = b;
  }
  pxyState.pxyLastBatch = prev;
}

void overlay(s32 m) { pxyState.overlayBatches[pxyState.pxyOverlayBatchCount++] = &batchA[m]; }

// Where model m's part p keeps its VU1 data.
u32 part_data(s32 m, s32 p) {
  const void *data = nullptr;
  u32 qwc = 0;
  EXPECT_TRUE(pxy_part_data(&records[m], &records[m].pxyParts[p], &data, &qwc));
  return (u32)(uintptr_t)data;
}

// The parts drawn, as "m.p", in order.
std::vector<std::string> drawn(const std::vector<VifEvent> &ev) {
  std::vector<std::string> out;
  for (const VifEvent &e : ev) {
    if (e.kind != VifEvent::REF) continue;
    for (s32 m = 0; m < MODELS; ++m) {
      if (!records[m].pxyCurrentHeader) continue;
      for (s32 p = 0; p < records[m].pxyCurrentHeader->partCount; ++p)
        if (e.addr == part_data(m, p)) out.push_back(std::to_string(m) + "." + std::to_string(p));
    }
  }
  return out;
}

// The index of the first REF to `addr` in the events, or -1.
long ref_index(const std::vector<VifEvent> &ev, u32 addr) {
  for (size_t i = 0; i < ev.size(); ++i)
    if (ev[i].kind == VifEvent::REF && ev[i].addr == addr) return long(i);
  return -1;
}

// The writes to a register over every queue of the events.
std::vector<u64> writes_of(const std::vector<VifEvent> &ev, u32 reg) {
  std::vector<u64> out;
  for (const PxyQueue &q : pxy_rig_queues(ev))
    for (const auto &w : q.writes)
      if (w.first == reg) out.push_back(w.second);
  return out;
}

class PxyDraw : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    pxy_model_reset_for_tests();
    pxy_shadow_reset_for_tests();
    pxy_draw_reset_for_tests();
    pxy_batch_reset_for_tests();
    pxy_construct_state();
    pxyResetGlobals();
    std::memset(records, 0, sizeof records);
    std::memset(&light, 0, sizeof light);
    pxyCameraEnable[0] = 1;
  }
  void TearDown() override {
    for (s32 &e : pxyCameraEnable) e = 0;
    pxyCameraEnable[0] = 1;
  }
};

TEST_F(PxyDraw, ACameraWithEnableTwoDrawsOnlyTheModelsBoundToIt) {
  model(0, {0});
  model(1, {0});
  records[0].pxyActiveCameraIndex = 1;
  records[1].pxyActiveCameraIndex = 0;
  sorted({0, 1});
  const struct {
    s32 camera, enable, seen1;
    std::vector<std::string> want;
  } cases[] = {
      {1, 2, 1, {"0.0"}},         // only its own
      {1, 1, 1, {"0.0", "1.0"}},  // enabled for all
      {0, 1, 0, {"0.0"}},         // model 1 unseen by camera 0
      {1, 0, 1, {"0.0"}},         // an unenabled camera still draws its own
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(pxy_rig_reset());
    pxyCameraEnable[c.camera] = c.enable;
    zglStudioSelectedIndex = c.camera;
    records[1].pxyCameraVisible[c.camera] = c.seen1;
    records[0].pxyCameraVisible[c.camera] = 1;
    const u32 *mark = pxy_rig_mark();
    pxyDrawBatches(PXY_PASS_MAIN, BASE);
    EXPECT_EQ(drawn(pxy_rig_events_since(mark)), c.want) << "camera " << c.camera << " enable " << c.enable;
    records[1].pxyCameraVisible[c.camera] = 1;
    pxyCameraEnable[c.camera] = c.camera == 0;
  }
}

TEST_F(PxyDraw, APartOfFlagFourIsDrawnInTheReflectionPassOnly) {
  // The batch is taken by the reflection and glow passes; part 2 is the
  // glow pass's own.
  model(0, {PXY_PART_REFLECTION_ONLY, 0, PXY_PART_GLOW_ONLY}, PXY_BATCH_REFLECTION | PXY_BATCH_GLOW);
  sorted({0});
  const struct {
    s32 pass;
    std::vector<std::string> want;
  } cases[] = {
      {PXY_PASS_MAIN, {"0.1"}},
      {PXY_PASS_REFLECTION, {"0.0"}},
      {PXY_PASS_GLOW, {"0.2"}},
      {PXY_PASS_SOURCE, {}},  // neither the record nor the batch is a source
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(pxy_rig_reset());
    const u32 *mark = pxy_rig_mark();
    pxyDrawBatches(c.pass, BASE);
    EXPECT_EQ(drawn(pxy_rig_events_since(mark)), c.want) << "pass " << c.pass;
  }
}

TEST_F(PxyDraw, SourcePartsAndTheSecondPartMaskSplitThePasses) {
  // Part 0 a source of node 0, part 1 a plain part of node 0, part 2 a
  // source of node 1 (the mask holds node 1).
  model(0, {PXY_PART_SOURCE, 0, PXY_PART_SOURCE}, PXY_BATCH_SOURCE);
  PxyPart *parts = records[0].pxyParts;
  parts[2].node = 1;
  sorted({0});
  static u32 mask[8];
  const struct {
    bool with_mask;
    s32 pass;
    std::vector<std::string> want;
  } cases[] = {
      {false, PXY_PASS_MAIN, {"0.1"}},
      {false, PXY_PASS_SOURCE, {"0.0", "0.2"}},
      {true, PXY_PASS_MAIN, {"0.1", "0.2"}},  // a source of a masked node is drawn
      {true, PXY_PASS_SOURCE, {"0.0"}},       // only sources outside the mask
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(pxy_rig_reset());
    std::memset(mask, 0, sizeof mask);
    mask[0] = 1u << 1;
    records[0].pxySecondPartMask = c.with_mask ? mask : nullptr;
    const u32 *mark = pxy_rig_mark();
    pxyDrawBatches(c.pass, BASE);
    EXPECT_EQ(drawn(pxy_rig_events_since(mark)), c.want) << "pass " << c.pass << " mask " << c.with_mask;
  }
}

TEST_F(PxyDraw, TheListsGoInTheirOrderAndCulledModelsOnlyFromTheOverlayList) {
  // Model 0 an overlay; models 1 and 2 sorted (2 first), 2's pair drawn
  // before the overlay pairs (status 0x40000); model 3 culled.
  for (s32 m = 0; m < 4; ++m) model(m, {0}, 0, true);
  records[2].nmlRenderStatus = PXY_STATUS_SHADOW_FIRST;
  records[3].nmlRenderStatus = PXY_STATUS_CULLED;
  records[0].nmlRenderStatus = PXY_STATUS_CULLED;  // the overlay list draws it all the same
  overlay(0);
  sorted({2, 3, 1});
  const u32 *mark = pxy_rig_mark();
  pxyDrawBatches(PXY_PASS_MAIN, BASE);
  const auto ev = pxy_rig_events_since(mark);
  // Opaque: overlay 0, sorted 2, 1; pairs: 2 (shadow first), overlay 0, then 1.
  const std::vector<std::string> want = {"0.0", "2.0", "1.0", "2.0", "0.0", "1.0"};
  EXPECT_EQ(drawn(ev), want);
}

TEST_F(PxyDraw, ShadowsComeBeforeTheOverlayPairsOnlyWithTheirFrameFlag) {
  model(0, {0}, 0, true);
  overlay(0);
  model(1, {0});
  records[1].pxyShadowMode = 2;  // a circle shadow
  pxyState.shadowBatches[0] = &batchA[1];
  pxyState.pxyShadowBatchCount = 1;
  CONSTRUCT_CIRCLR_SHADOW();
  const u32 pair_data = part_data(0, 0);
  for (const bool first : {false, true}) {
    ASSERT_TRUE(pxy_rig_reset());
    pxyState.pxyFlags = first ? PXY_FRAME_SHADOW_FIRST : 0;
    const u32 *mark = pxy_rig_mark();
    pxyDrawBatches(PXY_PASS_MAIN, BASE);
    const auto ev = pxy_rig_events_since(mark);
    const long shadow = ref_index(ev, (u32)(uintptr_t)pxyCircleShadowTexture);
    // The overlay batch's own part first, then its pair: the second REF.
    long pair = -1, seen = 0;
    for (size_t i = 0; i < ev.size(); ++i)
      if (ev[i].kind == VifEvent::REF && ev[i].addr == pair_data && ++seen == 2) pair = long(i);
    ASSERT_GE(shadow, 0) << "the circle shadow is drawn";
    ASSERT_GE(pair, 0) << "the overlay pair is drawn";
    EXPECT_EQ(shadow < pair, first) << (first ? "with" : "without") << " frame flag 0x100000";
  }
}

TEST_F(PxyDraw, OtherPassesDrawNoShadows) {
  model(1, {0});
  records[1].pxyShadowMode = 2;
  pxyState.shadowBatches[0] = &batchA[1];
  pxyState.pxyShadowBatchCount = 1;
  CONSTRUCT_CIRCLR_SHADOW();
  for (s32 pass : {PXY_PASS_REFLECTION, PXY_PASS_GLOW, PXY_PASS_SEPARATE, PXY_PASS_SOURCE}) {
    ASSERT_TRUE(pxy_rig_reset());
    const u32 *mark = pxy_rig_mark();
    pxyDrawBatches(pass, BASE);
    EXPECT_EQ(ref_index(pxy_rig_events_since(mark), (u32)(uintptr_t)pxyCircleShadowTexture), -1) << pass;
  }
}

TEST_F(PxyDraw, APacketAboveEightyFivePercentEndsThePass) {
  model(0, {0, 0});
  model(1, {0});
  sorted({0, 1});
  ZglPacket *p = zglPacketGetCurrent();
  // The heap 86 percent used: still room for queues, but no more batches.
  p->attrCursor = p->attrStart + (p->bufferStart + p->bufferSize - p->attrStart) * 86 / 100;
  const u32 *mark = pxy_rig_mark();
  pxyDrawBatches(PXY_PASS_MAIN, BASE);
  EXPECT_TRUE(drawn(pxy_rig_events_since(mark)).empty());
  EXPECT_EQ(pxy_draw_cuts(), 1u) << "the pass ends at its first batch";
  // Below the mark the same lists draw.
  ASSERT_TRUE(pxy_rig_reset());
  mark = pxy_rig_mark();
  pxyDrawBatches(PXY_PASS_MAIN, BASE);
  EXPECT_EQ(drawn(pxy_rig_events_since(mark)).size(), 3u);
  EXPECT_EQ(pxy_draw_cuts(), 1u);
}

TEST_F(PxyDraw, ZwritePartsDrawDepthOnlyInTheSecondDrawPass) {
  // Part 1 a z-write part; the pair's z-write pass comes before its batch.
  model(0, {0, PXY_PART_ZWRITE}, PXY_BATCH_ZWRITE, true);
  sorted({0});
  const u32 *mark = pxy_rig_mark();
  pxyDrawBatches(PXY_PASS_MAIN, BASE);
  const auto ev = pxy_rig_events_since(mark);
  const std::vector<std::string> want = {"0.0", "0.1", "0.1", "0.0", "0.1"};
  EXPECT_EQ(drawn(ev), want);
  // Its FRAME pair masks every channel.
  const auto frames = writes_of(ev, zgs::FRAME_1);
  bool depth_only = false;
  for (u64 f : frames) depth_only |= (f >> 32) == 0xFFFFFFFF;
  EXPECT_TRUE(depth_only);
  // Outside draw pass 1 it draws nothing.
  ASSERT_TRUE(pxy_rig_reset());
  pxyState.pxyDrawPass = 0;
  mark = pxy_rig_mark();
  pxyDrawZwriteParts(&batchB[0], BASE);
  EXPECT_TRUE(drawn(pxy_rig_events_since(mark)).empty());
}

TEST_F(PxyDraw, ScreenSampledPartsCopyTheFrameFirstAndDrawOnlyTheirOwn) {
  model(0, {0, PXY_PART_SCREEN_SAMPLED}, 0, true);
  records[0].pxyCurrentHeader->flags |= PXY_MODEL_SCREEN_SAMPLED;
  const u32 *mark = pxy_rig_mark();
  pxyDrawScreenSampledParts(&batchB[0], BASE);
  const auto ev = pxy_rig_events_since(mark);
  EXPECT_EQ(drawn(ev), std::vector<std::string>{"0.1"});
  const auto qs = pxy_rig_queues(ev);
  ASSERT_FALSE(qs.empty());
  // The frame reduced into a 256 x 256 square of the texture buffer.
  const auto &w = qs[0].writes;
  ASSERT_EQ(w.size(), 15u);
  EXPECT_EQ(w[0], (std::pair<u32, u64>{zgs::FRAME_1, pxy_frame(sRender.sRenderTextureBase, 0)}));
  EXPECT_EQ(w[4].first, zgs::TEX0_1);
  EXPECT_EQ(w[4].second & 0x3FFF, u64(sRender.sRenderDisplayBase) * 32);
  EXPECT_EQ(w[12], (std::pair<u32, u64>{zgs::XYZ2, zgs::xyz2(2304 * 16, (2304 - 224) * 16, 0)}));
  EXPECT_EQ(w[13], (std::pair<u32, u64>{zgs::FRAME_1, pxy_frame(sRender.sRenderDisplayBase, 0)}));
  EXPECT_EQ(w[14], (std::pair<u32, u64>{zgs::TEST_1, 0x50000}));
  // A model without the flag takes nothing.
  records[0].pxyCurrentHeader->flags &= ~PXY_MODEL_SCREEN_SAMPLED;
  mark = pxy_rig_mark();
  pxyDrawScreenSampledParts(&batchB[0], BASE);
  EXPECT_TRUE(pxy_rig_events_since(mark).empty());
}

TEST_F(PxyDraw, FrameMaskPartsTakeTheirFlagsAndTheLowAlphaReference) {
  // Parts 0x10 are drawn, 0x810 and 0 are not.
  model(0, {PXY_PART_NO_STENCIL, PXY_PART_NO_STENCIL | 0x800, 0});
  for (const bool on : {false, true}) {
    ASSERT_TRUE(pxy_rig_reset());
    pxyState.pxyFlags = on ? PXY_FRAME_FRAME_MASK_PASS : 0;
    const u32 *mark = pxy_rig_mark();
    pxyDrawFrameMaskParts(&batchA[0], BASE);
    const auto ev = pxy_rig_events_since(mark);
    EXPECT_EQ(drawn(ev), on ? std::vector<std::string>{"0.0"} : std::vector<std::string>{});
    if (!on) continue;
    // The record's GS rows carry the alpha reference 64 (TEST AREF).
    const std::vector<u32> row = pxy_rig_row(ev, PXY_VU1_GS_ROWS, 1);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row[0] >> 4 & 0xFF, 64u);
    EXPECT_EQ(pxyAlphaRef, 117u) << "the reference is restored";
  }
}

TEST_F(PxyDraw, ADropPassModelIsMarkedAndItsNeighbourhoodBlended) {
  model(0, {0});
  records[0].nmlRenderStatus = PXY_STATUS_DROP_PASS;
  sorted({0});
  const u32 *mark = pxy_rig_mark();
  pxyDrawBatches(PXY_PASS_MAIN, BASE);
  const auto ev = pxy_rig_events_since(mark);
  // FBA 1 around its batch, 0 after; two bands of 224 lines each with one
  // halo list (four blended sprites).
  const auto fba = writes_of(ev, zgs::FBA_1);
  ASSERT_GE(fba.size(), 2u);
  const auto alpha = writes_of(ev, zgs::ALPHA_1);
  EXPECT_EQ(std::count(alpha.begin(), alpha.end(), u64(0x64) | u64(0x28) << 32), 2);
  // The return sprite of the second band lands 224 lines down.
  const auto xyz = writes_of(ev, zgs::XYZ2);
  const u64 second_band_end = zgs::xyz2((2047 + 256) * 16, (2047 + 224) * 16, 0);
  EXPECT_NE(std::find(xyz.begin(), xyz.end(), second_band_end), xyz.end());
  // Without the status nothing of it.
  records[0].nmlRenderStatus = 0;
  sorted({0});
  ASSERT_TRUE(pxy_rig_reset());
  mark = pxy_rig_mark();
  pxyDrawBatches(PXY_PASS_MAIN, BASE);
  EXPECT_TRUE(writes_of(pxy_rig_events_since(mark), zgs::ALPHA_1).empty());
}

TEST_F(PxyDraw, SeparateBatchesDrawTheirBatchesThenTheirPairs) {
  model(0, {0}, PXY_BATCH_SEPARATE, true);
  model(1, {0}, PXY_BATCH_SEPARATE, true);
  records[1].pxyCameraVisible[0] = 0;  // not drawn for camera 0
  pxyState.separateBatches[0] = &batchA[0];
  pxyState.separateBatches[1] = &batchA[1];
  pxyState.pxySeparateBatchCount = 2;
  const u32 *mark = pxy_rig_mark();
  pxyDrawSeparateBatches(PXY_PASS_SEPARATE, BASE);
  EXPECT_EQ(drawn(pxy_rig_events_since(mark)), (std::vector<std::string>{"0.0", "0.0"}));
  // The separate pass takes nothing of a batch without its flag.
  batchA[0].flags = batchB[0].flags = 0x20000000;
  batchA[0].flags |= PXY_BATCH_GLUED;
  batchB[0].flags |= PXY_BATCH_GLUED;
  mark = pxy_rig_mark();
  pxyDrawSeparateBatches(PXY_PASS_SEPARATE, BASE);
  EXPECT_TRUE(drawn(pxy_rig_events_since(mark)).empty());
}

TEST_F(PxyDraw, OwnMaskPartsWriteDepthOnlyAndMarkThemselves) {
  // Part 0 depth only; part 1 colour without alpha; part 2 (0x200 and
  // 0x1000 without 0x4000) skipped.
  model(0, {PXY_PART_OWN_MASKS, PXY_PART_OWN_MASKS | PXY_PART_NO_SHADOW, PXY_PART_NOT_GLUED | PXY_PART_NO_SHADOW},
        PXY_BATCH_GLUED);
  const u32 *mark = pxy_rig_mark();
  pxyDrawBatch(PXY_PASS_MAIN, &batchA[0], BASE, 0);
  const auto ev = pxy_rig_events_since(mark);
  EXPECT_EQ(drawn(ev), (std::vector<std::string>{"0.0", "0.1"}));
  const auto f1 = writes_of(ev, zgs::FRAME_1);
  const auto f2 = writes_of(ev, zgs::FRAME_2);
  EXPECT_NE(std::find(f1.begin(), f1.end(), pxy_frame(BASE, 0xFFFFFFFF)), f1.end());
  EXPECT_NE(std::find(f1.begin(), f1.end(), pxy_frame(BASE, 0xFF000000)), f1.end());
  EXPECT_NE(std::find(f2.begin(), f2.end(), pxy_frame(BASE, 0xFFFFFFFF)), f2.end());
  // The part marker: the record's default, then part 0's 1, part 1's 0.
  std::vector<u32> markers;
  for (const VifEvent *u : pxy_rig_uploads(ev, PXY_VU1_PART_MARKER)) markers.push_back(u->data[0]);
  EXPECT_EQ(markers, (std::vector<u32>{0, 1, 0}));
}

TEST_F(PxyDraw, WithoutProgramImagesNoPartIsDrawn) {
  model(0, {0});
  sorted({0});
  for (const PxyProgramMode &m : pxyProgramModes) m.size[0] = 0;
  const u32 *mark = pxy_rig_mark();
  pxyDrawBatches(PXY_PASS_MAIN, BASE);
  EXPECT_TRUE(drawn(pxy_rig_events_since(mark)).empty());
  EXPECT_FALSE(pxy_programs_present());
}

}  // namespace
