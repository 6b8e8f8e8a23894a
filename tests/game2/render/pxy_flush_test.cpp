// The renderer's flush and frame boundaries: which cameras are flushed and
// where the direct groups go, the statistics, the frame copy, the
// construction's hooks, the tick-scale override, the texture upload list,
// the draw list and the small coordinate and degree routines; and a model
// on the whole road of a test (flush, DMA, VIF1, VU1 on the test
// microprograms, the GIF, the software rasteriser) against a reference.
#include "game2/render/pxy_flush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/engine/studio.h"
#include "game2/render/pxy_batch.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_draw.h"
#include "game2/render/pxy_model.h"
#include "game2/render/pxy_part.h"
#include "game2/render/pxy_shadow.h"
#include "game2/render/pxy_submit.h"
#include "common/screen/fog.h"
#include "support/studio_camera.h"
#include "platform/console/gif_tag.h"
#include "platform/gs/gs_mem.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/live_gs.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/pxy_shadow_scene.h"
#include "support/pxy_vu1.h"
#include "support/vif_chain.h"
#include "support/vu1_rig.h"

namespace {

using namespace zt;

// The three blocks sit 0x40000 bytes apart in console memory, so a model or a texture block longer
// than that would run into its neighbour. W and H are the size in pixels of the frame read back at
// the end.
constexpr u32 MODEL_AT = 0x01000000, TEXTURE_AT = 0x01040000, LIST_AT = 0x01080000;
constexpr u32 W = 512, H = 448;

alignas(16) PxyDrawRecord record;
alignas(16) sLightSet light;
// queue_model copies `batch` into the state's table, but the copy still points at `pair`, and the
// record at `visibility`. They live at file scope because the flush reads them after queue_model
// has returned.
PxyBatch batch, pair;
u8 visibility[32];

// The studio's camera 0 is the rig's camera, active.
struct StudioCamera {
  // The member initialiser runs before the constructor's body, so `saved` holds the camera as it
  // was before the rig's was copied over it; the destructor puts that one back.
  sCamera saved = asStudioSource[0].camera[0];
  StudioCamera() {
    // This is a copy: a change made to the rig's camera afterwards does not reach the studio. A
    // test that wants its own matrix must edit pxy_rig_camera() before it declares a StudioCamera.
    asStudioSource[0].camera[0] = pxy_rig_camera();
    asStudioSource[0].camera[0].active = 1;
  }
  ~StudioCamera() { asStudioSource[0].camera[0] = saved; }
};

// Whether any queue of the events writes `reg` = `value`.
bool writes(const std::vector<VifEvent> &ev, u32 reg, u64 value) {
  for (const PxyQueue &q : pxy_rig_queues(ev))
    for (const auto &w : q.writes)
      if (w.first == reg && w.second == value) return true;
  return false;
}

// Finds the first DMA reference to the data at `p`, comparing the low 32 bits of the address, or
// gives -1. The index is a place in the chain, so two results tell which data go first.
long ref_index(const std::vector<VifEvent> &ev, const void *p) {
  for (size_t i = 0; i < ev.size(); ++i)
    if (ev[i].kind == VifEvent::REF && ev[i].addr == (u32)(uintptr_t)p) return long(i);
  return -1;
}

// The index of the first queue holding a write to `reg`, among the events.
long queue_index(const std::vector<VifEvent> &ev, u32 reg) {
  for (size_t i = 0; i < ev.size(); ++i) {
    // Only events the rig places in its heap are read as queues; the rest are passed over. The
    // index counts all events, as ref_index does, so results of the two functions can be compared
    // with each other.
    if (!pxy_rig_in_heap(ev[i])) continue;
    for (const auto &w : pxy_rig_queue(ev[i]).writes)
      if (w.first == reg) return long(i);
  }
  return -1;
}

// The record bound to a model of the given parts, its batch sorted and its
// part visible to camera 0: what a submission leaves for the flush.
void queue_model(const PxyModelDesc &d) {
  ASSERT_TRUE(pxy_shadow_bind(record, MODEL_AT, d, &light));
  record.nmlRenderStatus = 0;
  std::memset(visibility, 0x81, sizeof visibility);
  record.pxyPartVisibilityFlags = visibility;
  pxy_shadow_batch(batch, record, 0);
  // The partner batch is built from the first translucent entry on and then emptied by count = 0,
  // so the model is queued with its opaque entries alone.
  pxy_shadow_batch(pair, record, PXY_TRANSLUCENT_ENTRY_FIRST);
  pair.count = 0;
  batch.pair = &pair;
  // -1 in both links leaves the batch with no neighbour. First and last then both point at the
  // table's copy, not at `batch`, so a later change to the queued batch must be made in
  // pxyState.tableA.batch[0].
  batch.prev = batch.next = -1;
  pxyState.tableA.batch[0] = batch;
  pxyState.tableA.count = 1;
  pxyState.pxyFirstBatch = pxyState.pxyLastBatch = &pxyState.tableA.batch[0];
  pxyState.pxyBatchedModelCount = 1;
}

class PxyFlush : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    pxy_model_reset_for_tests();
    pxy_shadow_reset_for_tests();
    pxy_draw_reset_for_tests();
    pxy_batch_reset_for_tests();
    pxy_flush_reset_for_tests();
    pxy_construct_state();
    pxyResetGlobals();
    // The record and the light set outlive each test, so what an earlier queue_model bound is
    // wiped here, after the renderer's own state has been rebuilt.
    std::memset(&record, 0, sizeof record);
    std::memset(&light, 0, sizeof light);
  }
};

TEST_F(PxyFlush, AFrameWithNothingFlushesNoCameraButPlaysGroupsThreeAndTwo) {
  StudioCamera studio;
  // Values that cannot come from an empty frame: if the flush left the statistics alone, 9 and 70
  // would still be there. The selected index 3 serves the same end, since flushing a camera would
  // select another.
  pxyState.pxyFlushSubmitCount = 9;
  pxyState.pxyOpaqueEntryUsagePercent = 70;
  pxyState.pxyTranslucentEntryUsagePercent = 70;
  zglStudioSelectedIndex = 3;
  const u32 *mark = pxy_rig_mark();
  pxyFlush();
  const auto ev = pxy_rig_events_since(mark);
  EXPECT_EQ(zglStudioSelectedIndex, 3) << "no camera selected";
  EXPECT_EQ(queue_index(ev, zgs::SCISSOR_1), -1) << "no camera's scissor";
  EXPECT_EQ(pxyFlushSubmitCountGet(), 0);
  EXPECT_EQ(pxyOpaqueEntryUsagePercentGet(), 0.0f);
  EXPECT_EQ(pxyTranslucentEntryUsagePercentGet(), 0.0f);
  EXPECT_EQ(pxyState.pxyFlushDoneFlag, 1);
  EXPECT_EQ(pxyFlushDone, 1);

  // With an entry in each group the cameras are flushed between them.
  pxyBeginFrame();
  // The second half starts on an empty chain with camera 0 active again. `studio` is still in
  // scope and restores the studio's camera when the test ends.
  ASSERT_TRUE(pxy_rig_reset());
  asStudioSource[0].camera[0] = pxy_rig_camera();
  asStudioSource[0].camera[0].active = 1;
  alignas(16) static u128 three[2], two[2];
  // The first argument is the group times two plus a keep bit: 7 is group 3 and 5 is group 2, both
  // kept. Kept data are referred to where they lie, which is why ref_index can look for the
  // arrays' own addresses and why the arrays are static.
  nmlModelDirectSend(3 * 2 + 1, three, 2);  // odd: the caller's data are kept
  nmlModelDirectSend(2 * 2 + 1, two, 2);
  mark = pxy_rig_mark();
  pxyFlush();
  const auto ev2 = pxy_rig_events_since(mark);
  // Places in one chain: group 3 must come before the first scissor a camera sets, and group 2
  // after it.
  const long g3 = ref_index(ev2, three), g2 = ref_index(ev2, two), scissor = queue_index(ev2, zgs::SCISSOR_1);
  ASSERT_GE(g3, 0);
  ASSERT_GE(g2, 0);
  ASSERT_GE(scissor, 0) << "camera 0 is flushed";
  EXPECT_LT(g3, scissor);
  EXPECT_GT(g2, scissor);
}

// The opaque cursor counts from 0 in a table of 4096 entries, the translucent one from 4096 in a
// table of 2560. So 1024 opaque entries are 1024 / 4096 = 25 percent, and a translucent cursor of
// 4096 + 640 is 640 / 2560, also 25 percent.
TEST_F(PxyFlush, TheEntryUsageIsTheShareOfEachTable) {
  const struct {
    s32 opaque, translucent;
    f32 opaque_pct, translucent_pct;
  } cases[] = {
      {2048, 4096 + 1280, 50, 50},
      {0, 4096, 0, 0},
      {4096, 4096 + 2560, 100, 100},
      {1024, 4096 + 640, 25, 25},
  };
  for (const auto &c : cases) {
    pxyState.pxyOpaqueEntryCursor = c.opaque;
    pxyState.pxyTranslucentEntryCursor = c.translucent;
    pxyFlush();
    EXPECT_FLOAT_EQ(pxyOpaqueEntryUsagePercentGet(), c.opaque_pct) << c.opaque;
    EXPECT_FLOAT_EQ(pxyTranslucentEntryUsagePercentGet(), c.translucent_pct) << c.translucent;
    // Opens the frame again and puts both cursors back to their starts before the next case sets
    // its own.
    pxyBeginFrame();
  }
}

TEST_F(PxyFlush, TheFlushClosesTheFrameAndTheNextOneOpensIt) {
  // Static and aligned to a quadword, since an odd first argument makes the chain refer to the
  // array itself instead of a copy.
  alignas(16) static u128 data[1];
  pxyFlush();
  EXPECT_EQ(nmlModelDirectSend(1, data, 1), 0u) << "refused after the flush";
  EXPECT_EQ(pxyState.pxyEntryCount, 0);
  // The fields are given values a used frame could leave, so that the checks after pxyBeginFrame
  // see a real reset. The translucent cursor goes back to PXY_TRANSLUCENT_ENTRY_FIRST and not to
  // 0, because both cursors index one range of entries.
  pxyState.pxyBatchedModelCount = 3;
  pxyState.pxyOpaqueEntryCursor = 12;
  pxyState.pxySlotWriteIndex = 2;
  pxyState.tableA.count = 3;
  pxyState.pxyFlags = PXY_FRAME_GLOW_PENDING;
  pxyBeginFrame();
  EXPECT_EQ(pxyState.pxyFlushDoneFlag, 0);
  EXPECT_EQ(pxyFlushDone, 0);
  EXPECT_EQ(pxyState.pxyBatchedModelCount, 0);
  EXPECT_EQ(pxyState.pxyOpaqueEntryCursor, 0);
  EXPECT_EQ(pxyState.pxyTranslucentEntryCursor, PXY_TRANSLUCENT_ENTRY_FIRST);
  EXPECT_EQ(pxyState.pxySlotWriteIndex, 0);
  EXPECT_EQ(pxyState.tableA.count, 0);
  EXPECT_EQ(pxyState.pxyFlags, 0u);
  EXPECT_EQ(nmlModelDirectSend(1, data, 1), 1u) << "taken again";
}

TEST_F(PxyFlush, TheConstructionInstallsBothFinalPacketHooks) {
  // Each global is first set to the opposite of what is expected, so a construction that skipped
  // one of them would be noticed.
  pxyEntryGroupHooks = pxyFrameCopyHooks = nullptr;
  pxyState.pxyFrameCopyRequested = 1;
  pxyShadowTexturesReady = 0;
  nmlModelConstruct();
  EXPECT_EQ(pxyFrameCopyHooks, &pxyAddFrameCopyPacket);
  EXPECT_EQ(pxyEntryGroupHooks, &pxyEntryGroupHook);
  EXPECT_EQ(pxyState.pxyFrameCopyRequested, 0);
  EXPECT_EQ(pxyShadowTexturesReady, 1) << "the circle-shadow texture is built";
}

TEST_F(PxyFlush, AFrameCopyIsAddedOnceWhenRequested) {
  // The flip base counts pages of 2048 words while BITBLTBUF counts blocks of 64 words, hence the
  // factor 32 below: 0x8C * 32 = 4480 is the source and 0x46 * 32 = 2240 the destination.
  sRender.sRenderFlipBase = 0x8C;
  ZglPacket *p = zglPacketGetCurrent();
  // The mark is the place where the next word goes, so two equal marks mean that nothing was
  // written between them.
  const u32 *before = pxy_rig_mark();
  pxyAddFrameCopyPacket(p);
  EXPECT_EQ(pxy_rig_mark(), before) << "nothing without a request";
  pxyFrameCopyRequest();
  pxyAddFrameCopyPacket(p);
  sceVif1PkTerminate(&p->pk);
  const std::vector<u32> gif = vif_chain_direct(before, p->pk.pos);
  ASSERT_EQ(gif.size(), 24u) << "a tag and five A+D quadwords";
  // An A+D quadword holds the 64-bit value in its first two words, low word first, and the
  // register's number in the third. Index 0 is the GIF tag, so the registers start at ad(1).
  const auto ad = [&](u32 i) { return std::pair<u32, u64>{gif[4 * i + 2], u64(gif[4 * i + 1]) << 32 | gif[4 * i]}; };
  // The low 15 bits of the tag are its loop count, here the five registers; bit 15 marks the end
  // of the GIF packet.
  EXPECT_EQ(gif[0] & 0x7FFF, 5u);
  EXPECT_TRUE(gif[0] & 0x8000) << "EOP";
  EXPECT_EQ(ad(1).first, zgs::TEXFLUSH);
  EXPECT_EQ(ad(2), (std::pair<u32, u64>{zgs::BITBLTBUF, zgs::bitbltbuf(0x8C * 32, 8, 0, 0x46 * 32, 8, 0)}));
  EXPECT_EQ(ad(4), (std::pair<u32, u64>{zgs::TRXREG, zgs::trxreg(512, 448)}));
  // Direction 2 is the GS's local-to-local transfer: the frame is copied inside GS memory and no
  // image data follow in the packet. Writing TRXDIR starts the transfer, so it has to come last.
  EXPECT_EQ(ad(5), (std::pair<u32, u64>{zgs::TRXDIR, 2}));
  const u32 *after = pxy_rig_mark();
  pxyAddFrameCopyPacket(p);
  EXPECT_EQ(pxy_rig_mark(), after) << "the request was cleared";
}

TEST_F(PxyFlush, TheTickScaleOverrideSavesAndRestores) {
  pxyTickScaleDouble = 0;
  // Mode 1 saves the current value, forces 1 and returns the value from before. Mode 0 puts the
  // saved value back and returns it. Any other mode, such as 7, just returns the value in force.
  EXPECT_EQ(pxyTickScaleDoubleOverride(1), 0);
  EXPECT_EQ(pxyTickScaleDouble, 1);
  EXPECT_EQ(pxyTickScaleDoubleOverride(7), 1) << "other modes change nothing";
  EXPECT_EQ(pxyTickScaleDouble, 1);
  EXPECT_EQ(pxyTickScaleDoubleOverride(0), 0);
  EXPECT_EQ(pxyTickScaleDouble, 0);
  // Twice mode 1 saves the forced value.
  pxyTickScaleDoubleOverride(1);
  // The second call saves the 1 that the first one forced, and the 0 from before is lost, so mode
  // 0 now brings back 1. A caller must pair each mode 1 with a mode 0 and not nest them.
  pxyTickScaleDoubleOverride(1);
  pxyTickScaleDoubleOverride(0);
  EXPECT_EQ(pxyTickScaleDouble, 1);
  // The last restore left 1 in the global, so it is cleared by hand for whatever runs next.
  pxyTickScaleDouble = 0;
}

TEST_F(PxyFlush, DegreeTablesStepByTenDegrees) {
  // Clearing the ready flags makes the first cosine and the first sine build their tables again
  // instead of using those of an earlier test.
  zglCosDegTableReady = zglSinDegTableReady = 0;
  // An angle is brought into one turn and then cut down to a multiple of ten, not rounded: 365
  // becomes 5 and reads entry 0, and 19 reads the entry of 10.
  EXPECT_EQ(zglCosDeg(365), zglCosDeg(0));
  EXPECT_EQ(zglCosDeg(19), zglCosDeg(10));
  EXPECT_EQ(zglCosDegTableReady, 1);
  // By the same cut 185 reads 180, and 359 reads 350 with cosine 0.9848 and sine -0.1736. The sign
  // of the angle is dropped: -90 gives the sine 1 of 90, not -1.
  const struct {
    s32 degrees;
    f32 cos, sin;
  } cases[] = {{0, 1, 0}, {90, 0, 1}, {-90, 0, 1}, {185, -1, 0}, {360, 1, 0}, {359, 0.98480775f, -0.17364818f}};
  for (const auto &c : cases) {
    // The tables' own degree constant: within 2e-6 of the exact values.
    EXPECT_NEAR(zglCosDeg(c.degrees), c.cos, 2e-6) << c.degrees;
    EXPECT_NEAR(zglSinDeg(c.degrees), c.sin, 2e-6) << c.degrees;
  }
}

// GS coordinates have four fraction bits, so a pixel is 16 and half a pixel 8. The size is |v| *
// 16 + 8, plus 28672 for x (2048 - 256 pixels) or 29184 for y (2048 - 224), and the sign goes on
// last: 1 gives 16 + 8 + 28672 = 28696. Zero takes the negative side, so it gives -8 and not 8.
TEST_F(PxyFlush, GsCoordinatesRoundAwayFromZero) {
  const struct {
    s32 v, x, y, round;
  } cases[] = {{0, -28680, -29192, -8}, {1, 28696, 29208, 24}, {-1, -28696, -29208, -24}, {2, 28712, 29224, 40}};
  for (const auto &c : cases) {
    EXPECT_EQ(gsVertexX(c.v), c.x) << c.v;
    EXPECT_EQ(gsVertexY(c.v), c.y) << c.v;
    EXPECT_EQ(gsRoundCoord(c.v), c.round) << c.v;
    EXPECT_EQ(zglRoundCoord(c.v), c.round) << c.v;
  }
  // b - a is (3, 4, 0), a distance of exactly 5. The fourth components differ by 8, which would
  // show in the result if w were counted. The difference vector gets w = 1 as well, where a plain
  // subtraction would give 9 - 1 = 8.
  const ZglVector a = {1, 2, 3, 1}, b = {4, 6, 3, 9}, c = {2, 3, 4, 0};
  EXPECT_EQ(zglPointDistanceInt(&a, &b), 5);
  EXPECT_EQ(zglPointDistanceInt(&a, &c), 1) << "1.73 truncated";
  ZglVector out;
  zglVectorSubXYZ_001CCA68(&out, &b, &a);
  EXPECT_EQ(out.x, 3);
  EXPECT_EQ(out.w, 1);
  zglVectorAddXYZ_001CCA30(&out, &a, &c);
  EXPECT_EQ(out.z, 7);
  EXPECT_EQ(out.w, 1);
}

// The vector being turned is (0, 0, 1), as the case without angles shows. A quarter turn about Y
// takes it to +x, and a quarter turn about X takes it to -y.
TEST_F(PxyFlush, TheDirectionFromAnglesTurnsAboutXThenY) {
  const f32 half_pi = 1.5707964f;
  const struct {
    f32 x, y, ox, oy, oz;
  } cases[] = {{0, 0, 0, 0, 1}, {0, half_pi, 1, 0, 0}, {half_pi, 0, 0, -1, 0}};
  for (const auto &c : cases) {
    const ZglVector angles = {c.x, c.y, 0, 0};
    ZglVector out;
    zglDirectionFromAngles(&out, &angles);
    EXPECT_NEAR(out.x, c.ox, 1e-5) << c.x << " " << c.y;
    EXPECT_NEAR(out.y, c.oy, 1e-5) << c.x << " " << c.y;
    EXPECT_NEAR(out.z, c.oz, 1e-5) << c.x << " " << c.y;
  }
}

TEST_F(PxyFlush, TheTextureUploadListRefersToItsHeaderAndItsImages) {
  u32 *list = (u32 *)bytes_at(LIST_AT);
  std::memset(list, 0, 256);
  // Word 2 is the record count and word 3 the byte offset of the first record; 16 bytes is four
  // words, hence rec = list + 4. A record is five words: width, height, target, quadwords of image
  // data, and the data's offset from the list's start.
  list[2] = 3;   // records
  list[3] = 16;  // from the list's start
  u32 *rec = list + 4;
  const u32 records[3][5] = {
      {64, 32, 0x2000, 128, 0x80},              // buffer width (64 + 63) / 64
      {0x00040010, 16, 0x4000, 16, 0xC0},       // the word's high half: width 4
      {0, 16, 0x4000, 16, 0xC0},                // no width: skipped
  };
  std::memcpy(rec, records, sizeof records);
  const u32 *mark = pxy_rig_mark();
  zglTexUploadList(list);
  const auto ev = pxy_rig_events_since(mark);
  std::vector<const VifEvent *> refs;
  for (const VifEvent &e : ev)
    if (e.kind == VifEvent::REF) refs.push_back(&e);
  // Two records are uploaded, each with one reference to the register header and one to its image;
  // the third, having no width, adds none.
  ASSERT_EQ(refs.size(), 4u);
  EXPECT_EQ(refs[0]->addr, (u32)(uintptr_t)texUploadTagBuffer);
  EXPECT_EQ(refs[0]->qwc, 6u);
  EXPECT_EQ(refs[1]->addr, LIST_AT + 0x80);
  EXPECT_EQ(refs[1]->qwc, 128u);
  EXPECT_EQ(refs[3]->addr, LIST_AT + 0xC0);
  // The header holds the last record's registers.
  EXPECT_EQ(texUploadTagBuffer[4].lo, zgs::trxreg(16, 16));
  EXPECT_EQ(texUploadTagBuffer[2].lo, zgs::bitbltbuf(0, 0, 0, (0x4000 + 0xF0000) / 64, 4, 0));
  // A list of absurd size uploads nothing.
  list[2] = 1u << 30;
  mark = pxy_rig_mark();
  zglTexUploadList(list);
  EXPECT_TRUE(pxy_rig_events_since(mark).empty());
}

TEST_F(PxyFlush, TheDrawListKeepsWithinItsBuffer) {
  // The list keeps a pointer to this array after the test returns, so the array is static.
  alignas(16) static u128 items[6];
  svDrawList.items = items;
  svDrawList.capacity = 6;
  // One slot, one slot from two halves and four slots at once make 1 + 1 + 4 = 6, exactly the
  // capacity.
  drawListAppendSlot(u128{1, 2});
  drawListAppendSlotHalves(3, 4);
  const u128 four[4] = {{5, 0}, {6, 0}, {7, 0}, {8, 0}};
  drawListAppendFourSlots(four);
  EXPECT_EQ(svDrawList.count, 6);
  EXPECT_EQ(items[1].hi, 4u);
  EXPECT_EQ(items[5].lo, 8u);
  EXPECT_EQ(drawListGetNextSlot(), nullptr) << "full";
  // Together with the null slot just returned, that makes three requests on a full list. The count
  // stays at 6 and three drops are counted.
  drawListAppendSlotCopy(&four[0]);
  drawListCommitSlots(1);
  EXPECT_EQ(svDrawList.count, 6);
  EXPECT_EQ(pxy_draw_list_dropped(), 3u);
  svDrawList.count = 2;
  // Asking for the next slot gives its address but does not take it; the count moves from 2 to 3
  // only with the commit. A caller fills the slot in between.
  EXPECT_EQ(drawListGetNextSlot(), &items[2]);
  drawListCommitSlot();
  EXPECT_EQ(svDrawList.count, 3);
  drawListSetFlushCode(40);
  EXPECT_EQ(svDrawList.flushCode, 40);
  EXPECT_EQ(drawListGetSlots(), items);
}

TEST_F(PxyFlush, WithoutProgramImagesModelsAreToldOnceAndTheFrameGoesOn) {
  StudioCamera studio;
  PxyModelDesc d;
  queue_model(d);
  // With a size of zero each program mode counts as having no image. The loop variable is const,
  // but the size is written through to where it is stored.
  for (const PxyProgramMode &m : pxyProgramModes) m.size[0] = 0;
  StderrCapture err;
  const u32 *mark = pxy_rig_mark();
  pxyFlush();
  const auto ev = pxy_rig_events_since(mark);
  pxyBeginFrame();
  // pxyBeginFrame emptied the batch table, so the model is queued again. The second flush meets
  // the same lack of programs, and the capture, which spans both frames, must still hold a single
  // line.
  queue_model(d);
  pxyFlush();
  const std::string log = err.take();
  EXPECT_EQ(times_said(log, "pxy: no VU1 program images: models are not drawn"), 1u) << log;
  // The camera's clear still goes; no part is drawn, no image referred to.
  EXPECT_GE(queue_index(ev, zgs::SCISSOR_1), 0);
  const void *data = nullptr;
  u32 qwc = 0;
  ASSERT_TRUE(pxy_part_data(&record, &record.pxyParts[0], &data, &qwc));
  EXPECT_EQ(ref_index(ev, data), -1);
  for (const PxyProgramMode &m : pxyProgramModes) EXPECT_EQ(ref_index(ev, m.image), -1) << m.name;
  // Nothing calls into VU1 memory no program was loaded into.
  for (const VifEvent &e : ev) EXPECT_FALSE(e.kind == VifEvent::CODE && (e.code >> 24 & 0x7F) == 0x14) << std::hex << e.code;
  EXPECT_EQ(pxyState.pxyFlushDoneFlag, 1);
}

TEST_F(PxyFlush, TheMainPassClearsAndDrawsEveryEnabledCamera) {
  StudioCamera studio;
  PxyModelDesc d;
  queue_model(d);
  const void *data = nullptr;
  u32 qwc = 0;
  ASSERT_TRUE(pxy_part_data(&record, &record.pxyParts[0], &data, &qwc));
  const struct {
    s32 enable0;
    bool drawn;
  } cases[] = {{1, true}, {0, false}};
  for (const auto &c : cases) {
    ASSERT_TRUE(pxy_rig_reset());
    pxyCameraEnable[0] = c.enable0;
    const u32 *mark = pxy_rig_mark();
    pxyFlush();
    const auto ev = pxy_rig_events_since(mark);
    EXPECT_EQ(ref_index(ev, data) >= 0, c.drawn) << c.enable0;
    // Just the flag is cleared: pxyBeginFrame would also empty the batch table, and the second
    // case needs the model that was queued once before the loop.
    pxyState.pxyFlushDoneFlag = 0;
  }
  pxyCameraEnable[0] = 1;
}

TEST_F(PxyFlush, TheFrameFlagsChooseTheCamerasPassesInTheirOrder) {
  // Part 0 the reflection pass's, part 1 the glow pass's, part 2 plain;
  // the batch is taken by both passes.
  StudioCamera studio;
  PxyModelDesc d;
  d.parts.assign(3, PxyPartDesc{});
  d.parts[0].flags = PXY_PART_REFLECTION_ONLY;
  d.parts[1].flags = PXY_PART_GLOW_ONLY;
  // `want` lists the parts in the order their data are met in the chain. The reflection pass comes
  // before the main pass and the glow pass after it. Skipping the overlay drops the glow pass
  // unless the alpha mask is set too, and clear-only drops the reflection pass while the main pass
  // still draws part 2.
  const struct {
    u32 frame;
    std::vector<s32> want;
  } cases[] = {
      {0, {2}},
      {PXY_FRAME_REFLECTION_PENDING, {0, 2}},
      {PXY_FRAME_GLOW_PENDING, {2, 1}},
      {PXY_FRAME_REFLECTION_PENDING | PXY_FRAME_GLOW_PENDING, {0, 2, 1}},
      {PXY_FRAME_GLOW_PENDING | PXY_FRAME_SKIP_OVERLAY_DRAW, {2}},
      {PXY_FRAME_GLOW_PENDING | PXY_FRAME_OVERLAY_ALPHA_MASK | PXY_FRAME_SKIP_OVERLAY_DRAW, {2, 1}},
      {PXY_FRAME_REFLECTION_PENDING | PXY_FRAME_CLEAR_ONLY, {2}},
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(pxy_rig_reset());
    queue_model(d);
    // Set on the table's copy after queue_model, which has just filled that copy again; flags set
    // on `batch` now would not be seen by the flush.
    pxyState.tableA.batch[0].flags = 0x4000000 | 0x2000000;  // reflection and glow batches
    pxyState.pxyFlags = c.frame;
    std::vector<u32> data;
    for (s32 p = 0; p < 3; ++p) {
      const void *at = nullptr;
      u32 qwc = 0;
      ASSERT_TRUE(pxy_part_data(&record, &record.pxyParts[p], &at, &qwc));
      data.push_back((u32)(uintptr_t)at);
    }
    const u32 *mark = pxy_rig_mark();
    pxyFlush();
    std::vector<s32> got;
    // Going through the events in chain order gives the order of drawing, and a part drawn by two
    // passes would be listed twice and fail the comparison.
    for (const VifEvent &e : pxy_rig_events_since(mark))
      for (s32 p = 0; p < 3; ++p)
        if (e.kind == VifEvent::REF && e.addr == data[p]) got.push_back(p);
    EXPECT_EQ(got, c.want) << "frame flags 0x" << std::hex << c.frame;
    pxyBeginFrame();
  }
}

TEST_F(PxyFlush, ASubmittedPartCarriesTheFogOfItsDepth) {
  // The studio's camera at the origin looking down -z; the model's fog
  // from 10 to 100: its part's fog level at the near and far depths is
  // the near and far value of the fog parameters, times 16.
  sCamera saved = asStudioSource[0].camera[0];
  studio_camera_at_origin(asStudioSource[0].camera[0]);
  asStudioSource[0].camera[0].active = 1;
  ZglVector para;
  nmlModelFogPara(&para, 10, 100, 0.25f, 0.75f);
  const std::string bytes = pxy_model(PxyModelDesc{});
  std::memcpy(bytes_at(MODEL_AT), bytes.data(), bytes.size());
  const struct {
    f32 z, level;
  } cases[] = {{-10, para.y}, {-100, para.x}};
  for (const auto &c : cases) {
    ASSERT_TRUE(pxy_rig_reset());
    pxyBeginFrame();
    ZglMatrix at;
    zglMatrixUnit(&at);
    // Row 3 of the matrix is the translation, so z = -10 puts the model 10 units in front of a
    // camera that looks down -z.
    at.m[3][2] = c.z;
    nmlModelSetDrawMatrix(&at);
    nmlModelSetFogDist(10, 100, 0.25f, 0.75f);
    // The fog distances alone do not ask for fog; the status bit on the record does. It is set
    // before the submission, since that is what reads the record.
    pxyState.record.nmlRenderStatus |= PXY_STATUS_FOG;
    ASSERT_EQ(pxySubmitModel((PxyModel *)bytes_at(MODEL_AT)), 0);
    const u32 *mark = pxy_rig_mark();
    pxyFlush();
    const std::vector<u32> row = pxy_rig_row(pxy_rig_events_since(mark), PXY_VU1_RENDER_FLAGS);
    ASSERT_EQ(row.size(), 4u) << "the part is drawn at " << c.z;
    // Word 1 of the row is an integer with four fraction bits, so the expected level is multiplied
    // by 16 and the tolerance of 16 is one whole level.
    EXPECT_NEAR(f32(s32(row[1])), c.level * 16, 16) << "at depth " << -c.z;
    EXPECT_TRUE(row[0] & 0x2) << "fog on";
  }
  asStudioSource[0].camera[0] = saved;
}

// The whole road.
constexpr u32 BACKGROUND = 0x00406080;  // R 0x80, G 0x60, B 0x40
constexpr u32 PLAIN = 0x000000F0;       // red
const u32 TEXELS[4] = {0x80FF0000, 0x8000FF00, 0x800000FF, 0x80FFFFFF};  // B, G, R, white

// Makes a flat quad at y = 0, its corners in strip order: first the two at z0, then the two at z1.
// The texture coordinates run from 0 to 1 across it, so the texture is shown once. The two x and
// the two z must differ, as both differences are divided by.
std::vector<PxyVertex> quad(f32 x0, f32 z0, f32 x1, f32 z1, u32 rgb) {
  const f32 r = f32(rgb & 0xFF), g = f32(rgb >> 8 & 0xFF), b = f32(rgb >> 16 & 0xFF);
  std::vector<PxyVertex> v;
  const f32 corners[4][2] = {{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}};
  for (const auto &c : corners)
    v.push_back({{c[0], 0, c[1], 1}, {r, g, b, 128}, {(c[0] - x0) / (x1 - x0), (c[1] - z0) / (z1 - z0), 1, 0}});
  return v;
}

// A textured part's stream: its texture registers first (as a part's own
// data carries them), the image where the texture upload puts it (the
// texture area's base, buffer width 8), then the drawn vertices.
std::vector<u32> textured_stream(const std::vector<PxyVertex> &v) {
  const u64 tex0 = zgs::tex0(u32(sRender.sRenderTextureBase) * 32, 8, zgs::PSMCT32, 3, 3, 1, 0, 0, 0, 0);
  // The three zero words are VIF NOPs: they put DIRECT in the last word of its quadword, so the
  // data after it start on a quadword boundary as DIRECT needs. The three quadwords are the tag
  // and two registers. TEX1 = 0 picks the nearest texel, so the quadrants keep hard edges.
  std::vector<u32> w = {0, 0, 0, 0x50000000u | 3,  // DIRECT, three quadwords
                        u32(gif_tag_lo(2, true, GIF_FLG_PACKED, 1)), u32(gif_tag_lo(2, true, GIF_FLG_PACKED, 1) >> 32),
                        GIF_REG_AD, 0,
                        u32(tex0), u32(tex0 >> 32), zgs::TEX0_1, 0,
                        0, 0, zgs::TEX1_1, 0};
  std::vector<u32> rest = pxy_vu1_part_stream(v);
  pxy_vu1_textured(rest);
  w.insert(w.end(), rest.begin(), rest.end());
  return w;
}

class PxyFlushRig : public PxyFlush {
 protected:
  // The base class must run first: it resets the rig, and the VU1 programs are filled in on top of
  // that. TearDown takes them out again.
  void SetUp() override {
    PxyFlush::SetUp();
    live_gs_start();
    vu1_rig_fresh();
    pxy_rig_vu1_fill();
  }
  void TearDown() override { pxy_rig_vu1_clear(); }
};

TEST_F(PxyFlushRig, AModelMatchesItsReferenceAndItsTexturedPartShowsTheTexels) {
  // Seen from straight above: world (x, z) lands at pixel (256 + 64 x,
  // 224 + 56 z). A plain red quad on the left, a textured one on the right.
  sCamera &cam = pxy_rig_camera();
  std::memset(&cam.clipMatrix, 0, sizeof cam.clipMatrix);
  // Row vectors: x gives 0.25 x, which the viewport scales by 256 to 64 x, and z goes to the
  // screen's y as 0.25 z * 224 = 56 z. So x = 3 lands 192 pixels right of the centre, at 448. The
  // depth is a constant 0.5 and w is 1, so there is no perspective.
  cam.clipMatrix.m[0][0] = 0.25f;
  cam.clipMatrix.m[2][1] = 0.25f;
  cam.clipMatrix.m[3][2] = 0.5f;
  cam.clipMatrix.m[3][3] = 1;
  cam.viewportScale = {256, 224, 2000, 1};
  StudioCamera studio;
  PxyModelDesc d;
  d.parts = {PxyPartDesc{}, PxyPartDesc{}};
  d.geometry = {pxy_vu1_part_stream(quad(-3, -2, -0.5f, 2, PLAIN)), textured_stream(quad(0.5f, -2, 3, 2, 0x808080))};
  queue_model(d);
  TxyImageDesc img;
  img.width = img.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) img.pixels.push_back(TEXELS[(y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0)]);
  TxyDesc td;
  td.channels = {{img}};
  const std::string tex = txy_block(td);
  std::memcpy(bytes_at(TEXTURE_AT), tex.data(), tex.size());
  ASSERT_TRUE(pxy_texture_check((TxyBlock *)bytes_at(TEXTURE_AT)));
  // Set after queue_model, which binds the record anew. The batch was already made by then, so the
  // flush has to reach the texture through the record.
  record.pxyTxyBlock = (TxyBlock *)bytes_at(TEXTURE_AT);
  zglRenderClearColor(BACKGROUND | 0x80000000);

  // The GS context the render step leaves: the drawing offset, whole screen.
  nmlPacketGsInit();
  // (2048 - 256) * 16 = 28672 and (2048 - 224) * 16 = 29184: the middle of the GS's coordinate
  // space, 2048, falls on the middle of the 512 by 448 frame.
  packet_gs_entry64(zgs::XYOFFSET_1, zgs::xyoffset((2048 - W / 2) * 16, (2048 - H / 2) * 16));
  packet_gs_entry64(zgs::SCISSOR_1, zgs::scissor(0, W - 1, 0, H - 1));
  packet_gs_entry64(zgs::PRMODECONT, 1);
  packet_gs_entry64(zgs::COLCLAMP, 1);
  zglDirectQueueSubmitRef();
  zglPacketInitVuState();
  pxyFlush();
  ZglPacket *p = zglPacketGetCurrent();
  // The end tag stops the DMA after the flush's last packet; the chain is then run from the start
  // of the packet buffer, so the GS setup above goes first.
  sceVif1PkEnd(&p->pk, 0);
  sceVif1PkTerminate(&p->pk);
  vu1_rig_run_chain(p->pk.start);
  const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
  std::vector<u32> got = frame_pixels(mem, sRender.sRenderDisplayBase * 32, W / 64, PSMCT32, 0, 0, W, H);
  // The top byte is alpha, which the reference colours do not carry.
  for (u32 &c : got) c &= 0xFFFFFF;

  // The reference: the camera window cleared to the background, the plain
  // quad red, the textured one its four quadrants (modulated by grey 128:
  // the texels as they are).
  std::vector<u32> want(W * H, 0);
  std::vector<u8> mask(W * H, 0);
  for (u32 py = 8; py < 440; ++py)
    for (u32 px = 16; px < 496; ++px) {
      // The inverse of the camera's mapping, taken at the pixel's centre. The textured quad is
      // split at its middle, x = 1.75 and z = 0, to choose one of the four texels.
      const f32 x = (f32(px) + 0.5f - 256) / 64, z = (f32(py) + 0.5f - 224) / 56;
      u32 c = BACKGROUND;
      if (x > -3 && x < -0.5f && z > -2 && z < 2) c = PLAIN;
      if (x > 0.5f && x < 3 && z > -2 && z < 2)
        c = TEXELS[(z > 0 ? 2 : 0) + (x > 1.75f ? 1 : 0)] & 0xFFFFFF;
      want[py * W + px] = c;
      mask[py * W + px] = 1;
    }
  // Pixels outside the camera's window are copied from the result, so they cannot count as
  // differences.
  for (u32 i = 0; i < W * H; ++i)
    if (!mask[i]) want[i] = got[i];
  const FrameDiff diff = frame_compare(want, got, W, H, 3);
  EXPECT_TRUE(diff.within(0.01)) << frame_report(diff);
  // Each quadrant's middle shows its texel; the plain quad its colour.
  const auto at = [&](f32 x, f32 z) { return got[u32(224 + 56 * z) * W + u32(256 + 64 * x)]; };
  EXPECT_EQ(at(1.1f, -1), TEXELS[0] & 0xFFFFFF);
  EXPECT_EQ(at(2.4f, -1), TEXELS[1] & 0xFFFFFF);
  EXPECT_EQ(at(1.1f, 1), TEXELS[2] & 0xFFFFFF);
  EXPECT_EQ(at(2.4f, 1), TEXELS[3] & 0xFFFFFF);
  EXPECT_EQ(at(-1.75f, 0), PLAIN);
  EXPECT_EQ(at(0, 0), BACKGROUND);
}

}  // namespace
