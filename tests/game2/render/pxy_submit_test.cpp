// Model submission: refusals, fades, parents in the four slots, part
// visibility and hiding, listing into the entry table and its limits, sort
// groups, the packet-heap copy and the reset that follows every call.
#include "game2/render/pxy_submit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/studio.h"
#include "game2/render/culling.h"
#include "game2/render/pxy_batch.h"
#include "game2/render/pxy_packet.h"
#include "platform/core/log.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/studio_camera.h"

namespace {

using namespace zt;

// Each test puts a generated model into console memory, fills the draw record through setters,
// submits the model and then inspects what was queued. A queued model takes a batch in table A for
// its opaque parts and a paired one in table B for its translucent parts, and both name runs of
// the shared entry table. The call resets the draw record whether it queues or refuses, so the
// matrix and other settings have to be given again before the next one. Cameras, the packet heap,
// the tables and the drop counters are global, and SetUp brings them to a known start.
constexpr u32 MODEL_AT = 0x01000000, MODEL_STRIDE = 0x10000;

PxyState &S = pxyState;
PxyDrawRecord &R = pxyState.record;

// The offset stands in the last row, as the engine's matrices have it for row vectors. A copy with
// it in the last column would leave the model at the origin.
ZglMatrix translation(f32 x, f32 y, f32 z) { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}}; }

PxyModel *place(const std::string &bytes, s32 slot = 0) {
  // Slots are 64 KiB apart, so slot 1 starts at 0x01010000. Models in use together need different
  // slots: placing a second one in the same slot overwrites the bytes that queued records and
  // entries still point into.
  const u32 at = MODEL_AT + (u32)slot * MODEL_STRIDE;
  memcpy(bytes_at(at), bytes.data(), bytes.size());
  return (PxyModel *)bytes_at(at);
}

// n parts on node 0, each its own geometry, all opaque unless said.
PxyModelDesc parts_desc(s32 n, const char *name = "model") {
  PxyModelDesc d;
  d.name = name;
  d.parts.assign((size_t)n, PxyPartDesc{});
  return d;
}

// The parts of the run [first, first + count) of the entry table.
std::vector<const PxyPart *> run_parts(s32 first, s32 count) {
  std::vector<const PxyPart *> out;
  // No bound is checked, so the run must come from a batch. A count of 0 gives an empty vector,
  // which equals the empty lists some cases expect.
  for (s32 i = 0; i < count; ++i) out.push_back(pxyDrawEntryTable[first + i].part);
  return out;
}

// partOffset counts bytes from the model's start, so it is added to a byte pointer. After the
// cast, i steps by whole parts. The index is not checked.
const PxyPart *part_of(const PxyModel *m, s32 i) { return (const PxyPart *)((const u8 *)m + m->partOffset) + i; }

class PxySubmitTest : public testing::Test {
 protected:
  sCamera cam;
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    zglCullingMapInit();
    studio_camera_at_origin(cam);
    cam.active = 1;
    // All cameras go off before the one in use is stored; the other order would switch that one
    // off as well. The camera is stored by value, so a test that turns it off must do so in
    // asStudioSource and not in cam.
    no_cameras();
    asStudioSource[0].camera[0] = cam;
    pxy_model_reset_for_tests();
    pxy_batch_reset_for_tests();
    pxy_submit_reset_for_tests();
    pc_log_reset();
    pxy_construct_state();
  }
  // The studio cameras are global, and one left active would be seen by tests that run later in
  // the same program.
  void TearDown() override { no_cameras(); }
  static void no_cameras() {
    for (sStudio &s : asStudioSource)
      for (sCamera &c : s.camera) c.active = 0;
  }
  // The model placed in front of the camera, looking down -z.
  static void in_front(f32 x = 0, f32 z = -10) {
    // With the eye at the origin, z = -10 puts the model 10 units ahead. The record holds its
    // matrix by value, so this local one may go away. Submission resets the matrix too, hence the
    // call before each submit.
    const ZglMatrix m = translation(x, 0, z);
    nmlModelSetDrawMatrix(&m);
  }
  static const PxyBatch &batch_a(s32 i) { return S.tableA.batch[i]; }
  static const PxyBatch &batch_b(s32 i) { return S.tableB.batch[i]; }
  // The draw record as the reset leaves it.
  static void expect_reset(const char *what) {
    // The transparency must return to 1, since a 0 would make the next model invisible. The parent
    // and the visibility flags must be null, or the next model would use those of this one.
    EXPECT_EQ(R.pxyCurrentHeader, nullptr) << what;
    EXPECT_EQ(R.nmlRenderStatus, 0u) << what;
    EXPECT_EQ(R.pxyRenderLevel, 0u) << what;
    EXPECT_EQ(R.pxyTransparency, 1.0f) << what;
    EXPECT_EQ(R.pxyParentHeader, nullptr) << what;
    EXPECT_EQ(R.pxyPartVisibilityFlags, nullptr) << what;
  }
};

// --- refusals and the record copy ---

TEST_F(PxySubmitTest, AQueuedModelListsItsPartsAgainstItsCopiedRecord) {
  PxyModel *m = place(pxy_model(parts_desc(3)));
  in_front();
  // A value other than the default of 1 tells the two records apart: the batch's copy must have
  // 0.25 while the live record is back at 1.
  nmlModelSetTransparency(0.25f);
  ASSERT_EQ(pxySubmitModel(m), 0);
  expect_reset("after a queued model");
  ASSERT_EQ(S.tableA.count, 1);
  const PxyBatch &a = batch_a(0);
  EXPECT_EQ(a.first, 0);
  EXPECT_EQ(a.count, 3);
  EXPECT_NEAR(a.distance, 10.0f, 1e-4f);
  // Batch i of table A is paired with batch i of table B even when there is nothing translucent.
  // The pair then has a count of 0 and starts where the next translucent part would go.
  EXPECT_EQ(a.pair, &S.tableB.batch[0]);
  EXPECT_EQ(batch_b(0).first, PXY_TRANSLUCENT_ENTRY_FIRST);
  EXPECT_EQ(batch_b(0).count, 0);
  ASSERT_NE(a.record, &R) << "the batch keeps a copy, not the record the setters fill";
  EXPECT_EQ(a.record->pxyCurrentHeader, m);
  EXPECT_EQ(a.record->pxyTransparency, 0.25f);
  EXPECT_EQ(S.pxyFirstBatch, &S.tableA.batch[0]);
  for (s32 i = 0; i < 3; ++i) {
    EXPECT_EQ(pxyDrawEntryTable[i].part, part_of(m, i)) << i;
    EXPECT_EQ(pxyDrawEntryTable[i].record, a.record) << i;
  }
  // The cursor is the next free index: three parts fill entries 0 to 2 and leave it at 3. The
  // translucent cursor has not moved from its own start.
  EXPECT_EQ(S.pxyOpaqueEntryCursor, 3);
  EXPECT_EQ(S.pxyTranslucentEntryCursor, PXY_TRANSLUCENT_ENTRY_FIRST);
  EXPECT_EQ(S.pxyBatchedModelCount, 1);
}

// A model of no parts (a map that is all objects) lists nothing, opaque or
// translucent, and the next model lists from the start.
TEST_F(PxySubmitTest, AModelOfNoPartsListsNothing) {
  // The three rows lead through different listing paths: opaque, translucent because of the
  // transparency, and glued translucent. In each of them a loop over no parts must end at once.
  const struct {
    u32 flags;
    f32 transparency;
  } cases[] = {{0, 1.0f}, {0, 0.5f}, {PXY_MODEL_GLUED, 0.5f}};
  for (const auto &c : cases) {
    const u32 flags = c.flags;
    pxy_construct_state();
    PxyModelDesc none = parts_desc(0, "empty");
    none.flags = flags;
    PxyModel *m = place(pxy_model(none));
    in_front();
    nmlModelSetTransparency(c.transparency);
    EXPECT_EQ(pxySubmitModel(m), 0) << flags << " " << c.transparency;
    EXPECT_EQ(S.pxyOpaqueEntryCursor, 0) << flags;
    EXPECT_EQ(S.pxyTranslucentEntryCursor, PXY_TRANSLUCENT_ENTRY_FIRST) << flags;
    // The second model shows whether the empty one left a gap: its first part has to land in entry
    // 0. It goes in slot 1 so that the empty model stays intact.
    PxyModel *next = place(pxy_model(parts_desc(2)), 1);
    in_front();
    ASSERT_EQ(pxySubmitModel(next), 0) << flags;
    EXPECT_EQ(pxyDrawEntryTable[0].part, part_of(next, 0)) << flags;
  }
}

TEST_F(PxySubmitTest, BadModelsAndAMissingCameraAreRefusedAndTheRecordReset) {
  const std::string good = pxy_model(parts_desc(1));
  // The rows differ from the sound one in a single respect, so each refusal can be traced to its
  // cause. The offset of 8 is a multiple of 8 but not of 16.
  struct Case {
    const char *what;
    u32 offset;  // from the placed model
    std::string magic;
    f32 version;
    bool camera;
  } cases[] = {
      {"a sound model", 0, "pxy", 1.0f, true},
      {"no camera", 0, "pxy", 1.0f, false},
      {"not 16-byte aligned", 8, "pxy", 1.0f, true},
      {"no magic", 0, "pxz", 1.0f, true},
      {"version 0.05", 0, "pxy", 0.05f, true},
      {"version 0", 0, "pxy", 0.0f, true},
  };
  for (const Case &c : cases) {
    pxy_construct_state();
    pxy_model_reset_for_tests();
    u8 *at = bytes_at(MODEL_AT + c.offset);
    // The sound bytes are written again for each row, and then the first three characters and the
    // version at byte 4 are replaced. Damage done for one row is thus gone before the next.
    memcpy(at, good.data(), good.size());
    memcpy(at, c.magic.data(), 3);
    memcpy(at + 4, &c.version, 4);
    asStudioSource[0].camera[0].active = c.camera ? 1 : 0;
    in_front();
    // Set before each call so that a refusal has something to clean up. A refused model that left
    // 0.5 behind would pass its transparency on to the next model.
    nmlModelSetTransparency(0.5f);
    const bool sound = c.offset == 0 && c.camera && c.magic == "pxy" && c.version >= 1.0f;
    EXPECT_EQ(pxySubmitModel((PxyModel *)at), sound ? 0 : 1) << c.what;
    EXPECT_EQ(S.tableA.count, sound ? 1 : 0) << c.what;
    expect_reset(c.what);
  }
  EXPECT_EQ(pxySubmitModel(nullptr), 1) << "null";
}

TEST_F(PxySubmitTest, The257thModelOfAFrameIsRefused) {
  PxyModelDesc tiny = parts_desc(1);
  tiny.radius = 1e-4f;  // a size metric far below the fade
  PxyModel *m = place(pxy_model(parts_desc(1)), 0), *small = place(pxy_model(tiny), 1);
  // Faded-out models are counted though never queued: the count, not the
  // tables, refuses the 257th.
  for (bool faded : {false, true}) {
    pxy_construct_state();
    for (s32 i = 0; i < PXY_MODELS_PER_FRAME; ++i) {
      // The matrix is given anew each time because the previous submit reset it. A faded-out model
      // returns 0 like a queued one, so 0 means accepted and does not promise a batch.
      in_front();
      if (faded) nmlModelSetRenderLevel(PXY_LEVEL_FAR_FADE);
      ASSERT_EQ(pxySubmitModel(faded ? small : m), 0) << i;
    }
    // With the small model no batch is taken at all, yet the next call is still refused. With the
    // ordinary one each model has one part, so the batch count and the opaque cursor are equal.
    EXPECT_EQ(S.tableA.count, faded ? 0 : PXY_BATCHES);
    in_front();
    nmlModelSetTransparency(0.5f);
    EXPECT_EQ(pxySubmitModel(m), 1) << (faded ? "after 256 faded out" : "after 256 queued");
    expect_reset("the 257th");
    EXPECT_EQ(S.tableA.count, faded ? 0 : PXY_BATCHES);
    EXPECT_EQ(S.pxyOpaqueEntryCursor, faded ? 0 : PXY_BATCHES);
  }
}

TEST_F(PxySubmitTest, ANearlyFullPacketHeapRefusesTheModelAndResetsTheRecord) {
  PxyModel *m = place(pxy_model(parts_desc(2)));
  ZglPacket *p = zglPacketGetCurrent();
  u8 *const saved = p->attrCursor;
  // An end computed from the packet itself lets the cases state how much room is left: 16 KiB in
  // the first, 32 KiB and one quadword in the second.
  u8 *const end = p->bufferStart + p->bufferSize;
  // The heap keeps 32 KiB in reserve: with one quadword above it the
  // visibility array is taken and the record copy is the allocation refused.
  struct Case {
    const char *what;
    u8 *cursor;
  } cases[] = {{"nothing fits", end - 0x4000}, {"the record copy does not fit", end - 0x8000 - 16}};
  for (const Case &c : cases) {
    pxy_construct_state();
    p->attrCursor = c.cursor;
    in_front();
    nmlModelSetTransparency(0.5f);
    nmlModelSetZwrite(1);
    EXPECT_EQ(pxySubmitModel(m), 1) << c.what;
    expect_reset(c.what);
    // A refusal must come before anything is published. If a batch were counted or linked first,
    // the draw passes would follow it to a record that was never copied.
    EXPECT_EQ(S.tableA.count, 0) << c.what;
    EXPECT_EQ(S.pxyFirstBatch, nullptr) << c.what;
    EXPECT_EQ(S.pxyOpaqueEntryCursor, 0) << c.what;
  }
  p->attrCursor = saved;
  // The refused call also reset the matrix, so it is set again. This submit has the default
  // transparency and z-write, not the values of the loop.
  in_front();
  EXPECT_EQ(pxySubmitModel(m), 0) << "with room again the same model is queued";
  EXPECT_EQ(S.tableA.count, 1);
}

// --- fades ---

TEST_F(PxySubmitTest, TheFarFadeGoesTranslucentWithScaledTransparencyBetween209000And223000) {
  // The metric grows with the radius: find the radius for each metric.
  PxyModelDesc d = parts_desc(2);
  // A model of radius 1 measures the metric per unit of radius at this distance. Dividing a wanted
  // metric by it gives the radius for each case, so the numbers below hold for any camera that
  // gives a metric above 0.
  d.radius = 1.0f;
  PxyModel *unit = place(pxy_model(d));
  in_front();
  ASSERT_EQ(pxySubmitModel(unit), 0);
  const f32 per_radius = S.tableA.batch[0].record->pxyFadeMetric;
  ASSERT_GT(per_radius, 0.0f);

  // The scale is k = 1 - (223000 - metric) / 14000. A metric of 209500 gives 1 - 13500 / 14000 =
  // 0.5 / 14, and 216000 gives 0.5. Below 209000 nothing is drawn, and above 223000 k stays 1 and
  // the model stays opaque.
  struct Case {
    f32 metric;
    bool drawn, translucent;
    f32 k;
  } cases[] = {
      {200000, false, false, 0},  {209500, true, true, 0.5f / 14},
      {216000, true, true, 0.5f}, {222000, true, true, 13.0f / 14},
      {230000, true, false, 1},
  };
  for (const Case &c : cases) {
    pxy_construct_state();
    pxy_model_reset_for_tests();
    d.radius = c.metric / per_radius;
    PxyModel *m = place(pxy_model(d));
    in_front();
    nmlModelSetRenderLevel(PXY_LEVEL_FAR_FADE);
    nmlModelSetTransparency(0.8f);
    nmlModelSetReflTransparency(0.6f);
    EXPECT_EQ(pxySubmitModel(m), 0) << c.metric;
    expect_reset("after a fade");
    ASSERT_EQ(S.tableA.count, c.drawn ? 1 : 0) << c.metric;
    // A faded-out model takes no batch, so batch 0 holds nothing from this case and must not be
    // read.
    if (!c.drawn) continue;
    const PxyBatch &a = batch_a(0), &b = batch_b(0);
    const PxyDrawRecord *rec = a.record;
    ASSERT_NEAR(rec->pxyFadeMetric, c.metric, c.metric * 1e-4f);
    // k from the metric the record holds, which the radius only nears.
    const f32 k = c.translucent ? 1.0f - (223000 - rec->pxyFadeMetric) / 14000 : 1.0f;
    EXPECT_NEAR(k, c.k, 2e-3f) << c.metric;
    EXPECT_EQ((rec->nmlRenderStatus & PXY_STATUS_STENCIL) != 0, c.translucent) << c.metric;
    // All three transparencies are multiplied by the same k. At 216000 the 0.8 becomes 0.4 and the
    // reflection's 0.6 becomes 0.3, while the fade alpha holds k itself.
    EXPECT_NEAR(rec->pxyTransparency, 0.8f * k, 1e-5f) << c.metric;
    EXPECT_NEAR(rec->pxyCircleShadowScale, 0.8f * k, 1e-5f) << c.metric;
    EXPECT_NEAR(rec->pxyReflTransparency, 0.6f * k, 1e-5f) << c.metric;
    EXPECT_NEAR(rec->pxyFadeAlpha, k, 1e-5f) << c.metric;
    EXPECT_EQ(a.count, c.translucent ? 0 : 2) << "opaque parts leave the opaque table " << c.metric;
    EXPECT_EQ(b.count, c.translucent ? 2 : 0) << c.metric;
    if (c.translucent) EXPECT_EQ(S.pxyTranslucentEntryCursor, PXY_TRANSLUCENT_ENTRY_FIRST + 2);
  }
}

// --- parents ---

TEST_F(PxySubmitTest, AChildJoinsItsParentsBatchUntilFourOtherModelsPushItsSlotOut) {
  PxyModel *parent = place(pxy_model(parts_desc(2, "parent")), 0);
  PxyModel *child = place(pxy_model(parts_desc(1, "child")), 1);
  PxyModel *other = place(pxy_model(parts_desc(1, "other")), 2);

  in_front();
  ASSERT_EQ(pxySubmitModel(parent), 0);
  in_front();
  // The parent is named by its model pointer, which is looked for among the recently submitted
  // models. The setting is lost with the reset after each submit, so each child has to name its
  // parent again.
  nmlModelSetParent(parent);
  nmlModelSetZwrite(1);
  ASSERT_EQ(pxySubmitModel(child), 0);
  ASSERT_EQ(S.tableA.count, 1) << "a child queues no batch of its own";
  // The parent's run is entries 0 and 1. The child's part goes into entry 2, right behind it, so
  // the batch can grow to 3 without moving anything.
  EXPECT_EQ(batch_a(0).count, 3);
  EXPECT_EQ(pxyDrawEntryTable[2].part, part_of(child, 0));
  EXPECT_NE(pxyDrawEntryTable[2].record, batch_a(0).record) << "the child's entries name its own record";
  EXPECT_EQ(pxyDrawEntryTable[2].record->pxyCurrentHeader, child);
  EXPECT_TRUE(batch_a(0).flags & 0x400000u);
  EXPECT_TRUE(batch_b(0).flags & 0x400000u);
  EXPECT_TRUE(batch_b(0).flags & PXY_STATUS_ZWRITE) << "the child's z-write on the pair";
  // The cursor must move by the child's own part. Adding the batch's new count to the old cursor
  // would give 2 + 3 = 5 and leave a hole in front of the next model.
  EXPECT_EQ(S.pxyOpaqueEntryCursor, 3) << "the cursor past the run, not past twice the parent's";

  // A second child of the same parent joins as well.
  in_front();
  nmlModelSetParent(parent);
  ASSERT_EQ(pxySubmitModel(child), 0);
  EXPECT_EQ(batch_a(0).count, 4);
  EXPECT_EQ(S.pxyOpaqueEntryCursor, 4);

  // Four parentless models later the parent's slot is taken.
  for (s32 i = 0; i < 4; ++i) {
    // Each parentless model takes one of the four slots, so the fourth pushes the parent out. Its
    // batch stays queued; only the way to find it is gone.
    in_front();
    ASSERT_EQ(pxySubmitModel(other), 0);
  }
  // By now there are 5 batches and 8 opaque entries: four from the parent and its two children and
  // one from each of the others. The lost child moves the cursor to 9 but leaves the batches at 5.
  const s32 batches = S.tableA.count, cursor = S.pxyOpaqueEntryCursor;
  in_front();
  nmlModelSetParent(parent);
  EXPECT_EQ(pxySubmitModel(child), 0);
  expect_reset("a lost child");
  EXPECT_EQ(S.tableA.count, batches) << "no batch for it";
  EXPECT_EQ(batch_a(0).count, 4) << "nor entries in the parent's";
  EXPECT_EQ(S.pxyOpaqueEntryCursor, cursor + 1) << "its parts listed all the same";
  // Walking the queued batches as the draw passes do: only the two joined
  // children's entries.
  s32 child_entries = 0;
  // The links are indices into table A, and a negative one ends the chain. The lost child's entry
  // is in the table, but no batch's run covers it, so the walk counts 2 and not 3.
  for (const PxyBatch *b = S.pxyFirstBatch; b; b = b->next >= 0 ? &S.tableA.batch[b->next] : nullptr)
    for (s32 e = 0; e < b->count; ++e)
      if (pxyDrawEntryTable[b->first + e].record->pxyCurrentHeader == child) ++child_entries;
  EXPECT_EQ(child_entries, 2);
}

// The parent is still in its slot here, but its run is entries 0 and 1 and entry 2 belongs to the
// other model. A run has to be contiguous, so the child cannot be added, and the call returns 1. A
// child whose parent has left the slots gets 0.
TEST_F(PxySubmitTest, AChildAfterAnotherModelsEntriesIsRefusedAndLoggedOnce) {
  PxyModel *parent = place(pxy_model(parts_desc(2, "parent")), 0);
  PxyModel *child = place(pxy_model(parts_desc(1, "child")), 1);
  PxyModel *other = place(pxy_model(parts_desc(1, "other")), 2);
  StderrCapture log;
  in_front();
  ASSERT_EQ(pxySubmitModel(parent), 0);
  in_front();
  ASSERT_EQ(pxySubmitModel(other), 0);
  // Two refusals tell the counter from the message: the counter goes up both times, the message is
  // written once.
  for (s32 i = 0; i < 2; ++i) {
    in_front();
    nmlModelSetParent(parent);
    nmlModelSetTransparency(0.5f);
    EXPECT_EQ(pxySubmitModel(child), 1) << i;
    expect_reset("a refused child");
  }
  EXPECT_EQ(batch_a(0).count, 2);
  EXPECT_EQ(batch_a(1).count, 1);
  EXPECT_EQ(pxyDrawEntryTable[2].part, part_of(other, 0)) << "the other model's entry is kept";
  EXPECT_EQ(pxy_submit_drops().children, 2u);
  EXPECT_EQ(times_said(log.take(), "pxy: a child comes after another model's entries: it is not drawn"), 1u);
}

// --- part visibility ---

TEST_F(PxySubmitTest, AHiddenNodeListsNoneOfItsParts) {
  PxyModelDesc d = parts_desc(4);
  d.nodes = {PxyNodeDesc{"root"}, PxyNodeDesc{"arm"}, PxyNodeDesc{"leg"}};
  // Parts 0 and 2 hang on nodes 0 and 2, parts 1 and 3 both on node 1. With the ranges below, each
  // table gets one part of node 1 and one of another node.
  d.parts[1].node = 1, d.parts[2].node = 2, d.parts[3].node = 1;
  d.first_opaque = 0, d.opaque_count = 2, d.first_translucent = 2, d.translucent_count = 2;
  PxyModel *m = place(pxy_model(d));
  // Bit n of the mask hides node n. Mask 0x2 hides node 1 and so removes parts 1 and 3, leaving 0
  // and 2. Mask 0x5 hides nodes 0 and 2 and leaves 1 and 3.
  struct Case {
    u32 mask;
    std::vector<s32> opaque, translucent;
  } cases[] = {
      {0x0, {0, 1}, {2, 3}},
      {0x2, {0}, {2}},
      {0x5, {1}, {3}},
      {0x7, {}, {}},
  };
  for (const Case &c : cases) {
    pxy_construct_state();
    // Eight words, of which the initialiser sets the first and zeroes the others. The record keeps
    // a pointer to the mask, so the array has to live until the submit returns.
    u32 mask[8] = {c.mask};
    in_front();
    pxySetHideMask(mask);
    ASSERT_EQ(pxySubmitModel(m), 0);
    std::vector<const PxyPart *> want_a, want_b;
    for (s32 i : c.opaque) want_a.push_back(part_of(m, i));
    for (s32 i : c.translucent) want_b.push_back(part_of(m, i));
    EXPECT_EQ(run_parts(batch_a(0).first, batch_a(0).count), want_a) << c.mask;
    EXPECT_EQ(run_parts(batch_b(0).first, batch_b(0).count), want_b) << c.mask;
  }
}

TEST_F(PxySubmitTest, AModelThatCullsByPartDropsAPartNoCameraSees) {
  PxyModelDesc d = parts_desc(2);
  d.parts[1].sphere[0] = 200;  // far to the right of the view
  d.parts[1].sphere[3] = 1;
  d.radius = 300;              // the model as a whole is seen
  // The same model is submitted with and without the flag. Without it the part out of view is
  // listed all the same, since then the model is judged as a whole and its radius of 300 reaches
  // into the view.
  for (u32 flags : {0u, (u32)PXY_MODEL_PART_CULL}) {
    pxy_construct_state();
    pxy_model_reset_for_tests();
    d.flags = flags;
    PxyModel *m = place(pxy_model(d));
    in_front();
    ASSERT_EQ(pxySubmitModel(m), 0);
    std::vector<const PxyPart *> want = {part_of(m, 0)};
    if (!flags) want.push_back(part_of(m, 1));
    EXPECT_EQ(run_parts(batch_a(0).first, batch_a(0).count), want) << "model flags " << flags;
  }
}

TEST_F(PxySubmitTest, AModelNoCameraSeesIsQueuedWithNoParts) {
  PxyModel *m = place(pxy_model(parts_desc(2)));
  in_front(0, 50);  // behind the eye
  // Being out of view is no refusal: the model returns 0 and takes a batch, marked culled and
  // empty. Later models and children can then still refer to it.
  ASSERT_EQ(pxySubmitModel(m), 0);
  ASSERT_EQ(S.tableA.count, 1);
  EXPECT_TRUE(batch_a(0).flags & PXY_STATUS_CULLED);
  EXPECT_EQ(batch_a(0).count, 0);
  EXPECT_EQ(S.pxyModelHiddenFlag, 1);
}

// --- entry table limits ---

TEST_F(PxySubmitTest, AFullEntryRangeDropsTheRestOfTheModelsPartsAndCountsThem) {
  PxyModelDesc d = parts_desc(4);
  d.first_opaque = 0, d.opaque_count = 2, d.first_translucent = 2, d.translucent_count = 2;
  PxyModel *m = place(pxy_model(d));
  StderrCapture log;
  // LAST is the last index that may be used, so a cursor on it leaves one entry and a cursor one
  // past it leaves none. Setting the cursors by hand avoids thousands of submits.
  S.pxyOpaqueEntryCursor = PXY_OPAQUE_ENTRY_LAST;          // room for one
  S.pxyTranslucentEntryCursor = PXY_TRANSLUCENT_ENTRY_LAST + 1;  // none
  in_front();
  ASSERT_EQ(pxySubmitModel(m), 0) << "still queued with what it got";
  EXPECT_EQ(batch_a(0).count, 1);
  EXPECT_EQ(pxyDrawEntryTable[PXY_OPAQUE_ENTRY_LAST].part, part_of(m, 0));
  EXPECT_EQ(batch_b(0).count, 0);
  // Three of the four parts are left out, but the counter reads 2. The second opaque part counts
  // once, and the translucent listing stops at its first part without counting the second.
  EXPECT_EQ(pxy_submit_drops().entries, 2u) << "one opaque, then the first translucent that found no room";
  EXPECT_EQ(S.pxyOpaqueEntryCursor, PXY_OPAQUE_ENTRY_LAST + 1);
  EXPECT_EQ(times_said(log.take(), "pxy: the draw-entry table is full: parts of a model are left out"), 1u);
}

// --- sort groups ---

// Translucent parts, part i on node i, sort group i at z_i along the view.
PxyModel *sorted_model(const std::vector<s16> &groups, const std::vector<f32> &z) {
  // There is one node for each part because the sort record is found through the part's node. That
  // lets a test give each part its own group and depth.
  const s32 n = (s32)groups.size();
  PxyModelDesc d = parts_desc(n);
  d.flags = PXY_MODEL_SORT_GROUPS;
  d.nodes.clear();
  for (s32 i = 0; i < n; ++i) {
    d.nodes.push_back(PxyNodeDesc{"n" + std::to_string(i)});
    d.parts[(size_t)i].node = (s16)i;
  }
  d.first_opaque = 0, d.opaque_count = 0, d.first_translucent = 0, d.translucent_count = n;
  d.radius = 400;
  std::string b = pxy_model(d);
  // The records need 16-byte alignment, so the size is rounded up before they are appended: 0x1234
  // bytes would become 0x1240. The offset is taken after the padding and before the array is
  // added.
  b.resize((b.size() + 15) & ~size_t(15), '\0');
  const u32 at = (u32)b.size();
  b.resize(b.size() + 16 * (size_t)n, '\0');
  for (s32 i = 0; i < n; ++i) {
    // One 16-byte record for each node, with its centre on the model's z axis and its group number
    // last. Parts next to each other with the same group form one run.
    const PxySortGroup g = {0, 0, z[(size_t)i], -1, groups[(size_t)i]};
    memcpy(&b[at + 16 * (u32)i], &g, sizeof g);
  }
  // The span is read after the array has been added and written back to the header, or the model
  // would claim to end before its own sort records. Both values are patched in the string, before
  // it is copied to its place.
  const u32 span = (u32)b.size();
  memcpy(&b[0xE8], &at, 4);
  memcpy(&b[PXY_AT_SPAN], &span, 4);
  return place(b);
}

TEST_F(PxySubmitTest, SortGroupsOrderTheirRunsFarthestFirstWithinEachBucket) {
  // Groups: 1 1 2 | -1 | 3 4, z along -z from the model at -10.
  PxyModel *m = sorted_model({1, 1, 2, -1, 3, 4}, {5, 5, -5, 0, 1, -1});
  in_front();
  ASSERT_EQ(pxySubmitModel(m), 0);
  // The model is at z = -10, so depths 5 and -5 become 5 and 15 units from the eye: part 2 comes
  // before the run of parts 0 and 1, which keeps its order. Part 3, in group -1, splits the list,
  // and behind it part 5 at 11 units comes before part 4 at 9.
  const std::vector<s32> order = {2, 0, 1, 3, 5, 4};
  std::vector<const PxyPart *> want;
  for (s32 i : order) want.push_back(part_of(m, i));
  EXPECT_EQ(run_parts(batch_b(0).first, batch_b(0).count), want);
}

TEST_F(PxySubmitTest, TheThirtyThirdRunOfABucketIsDrawnUnsortedAtItsEnd) {
  // 34 runs of one part, each farther than the one before, the last two
  // farthest: sorting reverses the first 32; 33 and 34 stay behind them.
  const s32 n = 34;
  std::vector<s16> groups;
  std::vector<f32> z;
  // Part i of the first 32 is at 10 + i units, so sorting turns them round to 31 down to 0. Parts
  // 32 and 33 are at 110 units; had they been sorted, they would stand at the front.
  for (s32 i = 0; i < n; ++i) groups.push_back((s16)i), z.push_back(i < 32 ? -(f32)i : -100.0f);
  PxyModel *m = sorted_model(groups, z);
  in_front();
  ASSERT_EQ(pxySubmitModel(m), 0);
  std::vector<const PxyPart *> want;
  for (s32 i = 31; i >= 0; --i) want.push_back(part_of(m, i));
  want.push_back(part_of(m, 32));
  want.push_back(part_of(m, 33));
  EXPECT_EQ(run_parts(batch_b(0).first, batch_b(0).count), want);
  // Two runs miss the sort, but the counter reads 1.
  EXPECT_EQ(pxy_submit_drops().runs, 1u);
}

// --- the basic form ---

TEST_F(PxySubmitTest, TheBasicFormQueuesInSubmissionOrderWithItsFewBatchBits) {
  PxyModelDesc d = parts_desc(2);
  d.flags = PXY_MODEL_GLOW | PXY_MODEL_REFLECTION | PXY_MODEL_ZWRITE;
  PxyModel *m = place(pxy_model(d));
  // The distances are out of order on purpose: near, far, middle. Sorting either way would give a
  // chain other than batch 0, 1, 2.
  const f32 z[] = {-10, -30, -20};
  for (f32 at : z) {
    in_front(0, at);
    ASSERT_EQ(pxySubmitModelBasic(m), 0);
    expect_reset("after the basic form");
  }
  ASSERT_EQ(S.tableA.count, 3);
  const PxyBatch *b = S.pxyFirstBatch;
  for (s32 i = 0; i < 3; ++i, b = b->next >= 0 ? &S.tableA.batch[b->next] : nullptr) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, &S.tableA.batch[i]) << "not sorted by distance";
    EXPECT_EQ(b->count, 2);
    // The upper half of the word holds the batch bits under test, and the mask drops the rest. The
    // model also has the reflection flag, which the full form turns into 0x4000000 and this form
    // leaves out.
    EXPECT_EQ(b->flags & 0xFFFF0000u, 0x2000000u | 0x8000000u) << "glow and z-write, no reflection bit";
  }
  asStudioSource[0].camera[0].active = 0;
  EXPECT_EQ(pxySubmitModelBasic(m), 1) << "no camera";
}

// --- translucent listing ---

TEST_F(PxySubmitTest, GluedRunsPullTheirFollowersAndListTranslucentLayersLastFirst) {
  // Glued (model 0x200, culled by part): a start (0x80) takes the 0x40 and
  // 0x200 parts after it; 0xC0 is taken unseen; a lone 0x40 never.
  struct P {
    u32 flags;
    bool in_view;
  };
  // Part 0 starts a run that takes 1 and 2 with it. Part 3 has no glue flag and is listed because
  // it is seen. Part 4 has no start before it and is left out. Part 5 is taken although out of
  // view and pulls in 6. Part 7, unflagged and out of view, is dropped.
  const std::vector<P> glued = {{0x80, true}, {0x40, true}, {0x200, true}, {0, true},
                                {0x40, true}, {0xC0, false}, {0x200, false}, {0, false}};
  PxyModelDesc d = parts_desc((s32)glued.size());
  d.flags = PXY_MODEL_GLUED | PXY_MODEL_PART_CULL;
  d.first_opaque = 0, d.opaque_count = 0, d.first_translucent = 0, d.translucent_count = (s32)glued.size();
  d.radius = 400;
  for (size_t i = 0; i < glued.size(); ++i) {
    d.parts[i].flags = glued[i].flags;
    // The sphere is moved 300 units to the side, which puts the part out of view while the radius
    // of 400 keeps the model as a whole in it.
    if (!glued[i].in_view) d.parts[i].sphere[0] = 300, d.parts[i].sphere[3] = 1;
  }
  PxyModel *m = place(pxy_model(d), 0);
  in_front();
  ASSERT_EQ(pxySubmitModel(m), 0);
  std::vector<const PxyPart *> want;
  for (s32 i : {0, 1, 2, 3, 5, 6}) want.push_back(part_of(m, i));
  EXPECT_EQ(run_parts(batch_b(0).first, batch_b(0).count), want);

  // Plain: layers from the last down, each in part order.
  PxyModelDesc layered = parts_desc(4);
  layered.layers = 2;
  // Parts 0 and 2 are in layer 1, parts 1 and 3 in layer 0. Going from the last layer down gives
  // 0, 2 and then 1, 3.
  layered.parts[0].layer = 1, layered.parts[2].layer = 1;
  layered.first_opaque = 0, layered.opaque_count = 0, layered.first_translucent = 0, layered.translucent_count = 4;
  PxyModel *l = place(pxy_model(layered), 1);
  in_front();
  ASSERT_EQ(pxySubmitModel(l), 0);
  want.clear();
  for (s32 i : {0, 2, 1, 3}) want.push_back(part_of(l, i));
  EXPECT_EQ(run_parts(batch_b(1).first, batch_b(1).count), want);
  EXPECT_EQ(batch_b(1).first, batch_b(0).first + batch_b(0).count) << "runs follow one another";
}

// --- shadows ---

TEST_F(PxySubmitTest, APlanarShadowFlattensTheModelAlongTheLightOntoItsGround) {
  // The special direction comes first: (1, 2, 0) gives -1 / 2 = -0.5. When it is zero the first
  // light is used with its y taken as 2, so (0.5, 7, -1) gives -0.25 and 0.5. Under mode 3 its own
  // 7 divides instead. A level light has y = 0, and its slopes become 0 rather than a division by
  // zero.
  struct Case {
    const char *what;
    ZglVector dir, special;
    bool mode3;
    f32 row1x, row1z;  // -d.x / d.y, -d.z / d.y
  } cases[] = {
      {"the special direction", {0, 0, 0, 0}, {1, 2, 0, 1}, false, -0.5f, 0.0f},
      {"the first light at height 2", {0.5f, 7, -1, 0}, {0, 0, 0, 0}, false, -0.25f, 0.5f},
      {"the first light's own height under mode 3", {0.5f, 7, -1, 0}, {0, 0, 0, 0}, true, -0.5f / 7, 1.0f / 7},
      {"a level light", {0, 0, 0, 0}, {1, 0, 0, 1}, false, 0.0f, 0.0f},
  };
  PxyModel *m = place(pxy_model(parts_desc(1)));
  const f32 h = 2.0f;
  for (const Case &c : cases) {
    pxy_construct_state();
    static sLightSet light;
    // The set is static and keeps its contents from one case to the next, so it is cleared first.
    // Its address is handed to the record and must stay valid through the submit.
    light = {};
    light.v[LIGHT_SET_DIRECTION] = c.dir;
    light.v[LIGHT_SET_SPECIAL] = c.special;
    if (c.mode3) pxySetMode3Flag(1);
    in_front();
    pxySetLightPtr(&light);
    pxySetShadowMode(3, 1.0f, h, 1.0f);
    ASSERT_EQ(pxySubmitModel(m), 0) << c.what;
    const ZglMatrix *s = batch_a(0).record->pxyShadowMatrix;
    ASSERT_NE(s, nullptr) << c.what;
    // A point at height y moves sideways by row1 * (y - h), so a point on the ground plane stays
    // where it is. The height becomes h + 0.005 for all points, which lifts the shadow just clear
    // of the ground.
    const f32 want[4][4] = {{1, 0, 0, 0}, {c.row1x, 0, c.row1z, 0}, {0, 0, 1, 0}, {-h * c.row1x, h + 0.005f, -h * c.row1z, 1}};
    for (s32 r = 0; r < 4; ++r)
      for (s32 k = 0; k < 4; ++k) EXPECT_NEAR(s->m[r][k], want[r][k], 1e-5f) << c.what << " row " << r << " col " << k;
  }
}

// --- fades of shadows and reflections ---

TEST_F(PxySubmitTest, ShadowCastersFadeTheirReflectionByTheSizeMetric) {
  PxyModelDesc d = parts_desc(1);
  d.flags = PXY_MODEL_SHADOW_CASTER;
  d.radius = 1.0f;
  in_front();
  // As in the far-fade test, radius 1 gives the metric per unit of radius. The divisor has to be
  // above 0, hence the ASSERT that follows.
  ASSERT_EQ(pxySubmitModel(place(pxy_model(d))), 0);
  const f32 per_radius = batch_a(0).record->pxyFadeMetric;
  ASSERT_GT(per_radius, 0.0f);
  // Half way through the range k is 0.5, so a reflection of 0.6 becomes 0.3 and the fade alpha
  // 0.5. In two rows the alpha stays 1 though the bit is up: one reflection is 0 to begin with,
  // the other is dropped because the near-fade level was already set.
  struct Case {
    const char *what;
    bool mode4;
    f32 metric, refl;
    bool preset_faded;
    f32 want_refl, want_alpha;
    bool faded;
  } cases[] = {
      {"below the range", false, 130000, 0.6f, false, 0, 0, true},
      {"half way", false, 156000, 0.6f, false, 0.3f, 0.5f, false},
      {"above it", false, 180000, 0.6f, false, 0.6f, 1, false},
      {"a reflection of 0 counts as faded", false, 180000, 0.0f, false, 0, 1, true},
      {"already faded: no reflection", false, 180000, 0.6f, true, 0, 1, true},
      {"mode 4: half way", true, 956000, 0.6f, false, 0.3f, 0.5f, false},
      {"mode 4: below 839000", true, 800000, 0.6f, false, 0, 0, true},
  };
  for (const Case &c : cases) {
    pxy_construct_state();
    pxy_model_reset_for_tests();
    d.radius = c.metric / per_radius;
    PxyModel *m = place(pxy_model(d));
    // Each case has one of the two modes on, as each has its own range of metrics: half way is
    // 156000 in mode 3 and 956000 in mode 4.
    if (c.mode4) pxySetMode4Flag();
    else pxySetMode3Flag(1);
    in_front();
    nmlModelSetReflTransparency(c.refl);
    if (c.preset_faded) nmlModelSetRenderLevel(PXY_LEVEL_NEAR_FADE);
    ASSERT_EQ(pxySubmitModel(m), 0) << c.what;
    const PxyDrawRecord *rec = batch_a(0).record;
    // The metric the radius only nears moves k by at most a few thousandths.
    EXPECT_NEAR(rec->pxyReflTransparency, c.want_refl, 2e-3f) << c.what;
    EXPECT_NEAR(rec->pxyFadeAlpha, c.want_alpha, 2e-3f) << c.what;
    EXPECT_EQ((rec->pxyRenderLevel & PXY_LEVEL_NEAR_FADE) != 0, c.faded) << c.what;
  }
}

// --- lights, fog factors, batch bits, clip planes ---

TEST_F(PxySubmitTest, AfterTheLatchingModelEveryModelTakesAmbientOneForAmbientTwo) {
  // The latch is recognised by the model's name, so this string has to stay as it is. The second
  // model differs from it in nothing but its name.
  PxyModel *latch = place(pxy_model(parts_desc(1, "KWB2_B04")), 0);
  PxyModel *other = place(pxy_model(parts_desc(1, "other")), 1);
  static sLightSet current;
  // The fourth words differ, 0.7 against 0.5, to show that three components are copied. The result
  // is 0.1, 0.2, 0.3 with the 0.5 of ambient two kept.
  const ZglVector one = {0.1f, 0.2f, 0.3f, 0.7f}, two = {9, 9, 9, 0.5f};
  struct Case {
    const char *what;
    bool mode4, latch_first;
    bool copied;
  } cases[] = {
      {"after the latch", true, true, true},
      {"no latch model", true, false, false},
      {"not in mode 4", false, true, false},
  };
  for (const Case &c : cases) {
    pxy_construct_state();
    // Set after the construct call, which puts the engine's own default light back and would
    // overwrite these values.
    S.defaultLight.v[LIGHT_SET_AMBIENT1] = current.v[LIGHT_SET_AMBIENT1] = one;
    S.defaultLight.v[LIGHT_SET_AMBIENT2] = current.v[LIGHT_SET_AMBIENT2] = two;
    if (c.mode4) pxySetMode4Flag();
    if (c.latch_first) {
      in_front();
      ASSERT_EQ(pxySubmitModel(latch), 0);
      EXPECT_EQ(S.defaultLight.v[LIGHT_SET_AMBIENT2].x, 9) << "the latching model itself changes nothing";
    }
    in_front();
    pxySetLightPtr(&current);
    ASSERT_EQ(pxySubmitModel(other), 0);
    // Both sets are changed in place, the default light and the one the caller handed over by
    // pointer. A caller that shares a light set between models will find its ambient two altered
    // after the submit.
    for (const sLightSet *set : {(const sLightSet *)&S.defaultLight, (const sLightSet *)&current}) {
      const ZglVector &b = set->v[LIGHT_SET_AMBIENT2];
      const ZglVector want = c.copied ? ZglVector{one.x, one.y, one.z, two.w} : two;
      EXPECT_EQ(b.x, want.x) << c.what;
      EXPECT_EQ(b.y, want.y) << c.what;
      EXPECT_EQ(b.z, want.z) << c.what;
      EXPECT_EQ(b.w, want.w) << c.what;
    }
  }
}

// Each row raises one model flag or one render level and names the batch bits it must give. The
// last row gives two bits and also needs fog factors, which are allocated in the packet heap.
TEST_F(PxySubmitTest, ModelFlagsAndRenderLevelsMarkBothBatches) {
  struct Case {
    u32 model_flags, level, want;
    bool fog_factors;
  } cases[] = {
      {0, 0, 0, false},
      {PXY_MODEL_REFLECTION, 0, 0x4000000, false},
      {PXY_MODEL_GLOW, 0, 0x2000000, false},
      {PXY_MODEL_TEXTURE_SOURCE, 0, 0x20000, false},
      {PXY_MODEL_GLUED, 0, 0x800000, false},
      {PXY_MODEL_ZWRITE, 0, 0x8000000, false},
      {0, PXY_LEVEL_SEPARATE, 0x100000, false},
      {PXY_MODEL_ALL_CAMERAS, 0, 0x40000000 | 0x80000000u, true},
  };
  PxyModelDesc d = parts_desc(1);
  d.nodes = {PxyNodeDesc{"a"}, PxyNodeDesc{"b"}, PxyNodeDesc{"c"}};
  for (const Case &c : cases) {
    pxy_construct_state();
    pxy_model_reset_for_tests();
    d.flags = c.model_flags;
    PxyModel *m = place(pxy_model(d));
    in_front();
    if (c.level) nmlModelSetRenderLevel(c.level);
    // The cursor before the submit marks where this model's heap data begins, so the factors found
    // later can be shown to be new.
    u8 *const heap = zglPacketGetCurrent()->attrCursor;
    ASSERT_EQ(pxySubmitModel(m), 0) << std::hex << c.model_flags;
    // Both halves of the pair need the same bits, as they are drawn separately. The shadow-first
    // bit lies within the mask but is not under test, so it is taken out.
    for (const PxyBatch *b : {&batch_a(0), &batch_b(0)})
      EXPECT_EQ(b->flags & 0xFFFF0000u & ~PXY_STATUS_SHADOW_FIRST, c.want) << std::hex << c.model_flags << " " << c.level;
    const PxyDrawRecord *rec = batch_a(0).record;
    EXPECT_EQ(rec->pxyGeometryFogFactors != nullptr, c.fog_factors) << std::hex << c.model_flags;
    if (c.fog_factors) {
      EXPECT_TRUE(rec->nmlRenderStatus & PXY_STATUS_FOG);
      const u8 *f = (const u8 *)rec->pxyGeometryFogFactors;
      EXPECT_GE(f, heap);
      // Three nodes take 48 bytes, and they must end at or before the record copy. The factors
      // have to be allocated first, because the copied record holds the pointer to them.
      EXPECT_LE(f + 16 * 3, (const u8 *)rec) << "a quadword a node, before the record copy";
    }
  }
}

TEST_F(PxySubmitTest, ClipPlanesAreTakenIntoTheModelsFrame) {
  PxyModel *m = place(pxy_model(parts_desc(1)));
  const f32 half_pi = 1.5707964f;
  // Without rotation the plane faces along z. A quarter turn about y brings it round to x, and one
  // about x brings it to y. Only the axis is fixed by the table, so the components are compared
  // without their sign.
  struct Case {
    f32 angle_x, angle_y;
    ZglVector normal;  // up to its sign
  } cases[] = {{0, 0, {0, 0, 1, 0}}, {0, half_pi, {1, 0, 0, 0}}, {half_pi, 0, {0, 1, 0, 0}}};
  for (const Case &c : cases) {
    pxy_construct_state();
    in_front();
    const ZglVector point = {1, 2, -7, 1}, orientation = {c.angle_x, c.angle_y, 0, 0};
    const f32 range[2] = {3, 4};
    pxySetClipPlaneWithAngle(&point, &orientation, range);
    ASSERT_EQ(pxySubmitModel(m), 0);
    const ZglVector *b = batch_a(0).record->pxyClipPlanes;
    ASSERT_NE(b, nullptr);
    // The draw matrix moves the model by -10 in z, so the world point at -7 is at 3 in the model's
    // frame. Planes are tested against untransformed vertices, hence the change of frame.
    const ZglVector local = {1, 2, 3, 1};  // the point less the draw matrix's translation
    EXPECT_NEAR(std::fabs(b[0].x), c.normal.x, 1e-5f) << c.angle_x << " " << c.angle_y;
    EXPECT_NEAR(std::fabs(b[0].y), c.normal.y, 1e-5f) << c.angle_x << " " << c.angle_y;
    EXPECT_NEAR(std::fabs(b[0].z), c.normal.z, 1e-5f) << c.angle_x << " " << c.angle_y;
    // The point must satisfy the plane equation, whichever way the normal faces. For normal (0, 0,
    // 1) that gives w = -3, and a w of 0 would mean a plane through the model's origin.
    EXPECT_NEAR(b[0].x * local.x + b[0].y * local.y + b[0].z * local.z + b[0].w, 0.0f, 1e-4f) << "through the point";
    EXPECT_NE(b[0].w, 0.0f);
    // The orientation in entry 2 has been replaced by the range: 3, 4 and their sum 7. The angles
    // can't be read back from the recorded copy.
    EXPECT_EQ(b[2].x, 3);
    EXPECT_EQ(b[2].y, 4);
    EXPECT_EQ(b[2].z, 7) << "the orientation record ends with the ranges' sum";
  }
}

}  // namespace
