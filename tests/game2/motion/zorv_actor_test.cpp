// The actor pool: allocation order and reuse, release with children left
// as roots, child slots, parts hidden by name in the right model, the
// matrix sets from the actor heap sized by the hierarchy, slot ranges, the
// blend swap of a mode change.
#include "game2/motion/zorv_actor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/formats/table_rows.h"
#include "game2/field/rg_heap.h"
#include "game2/motion/ti_blend.h"
#include "support/bytes.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/motion_files.h"
#include "support/pxy_model.h"
#include "tests/game2/motion/actor_rig.h"

namespace {

constexpr u32 HRC_AT = 0x01000000, TABLE_AT = 0x01100000, MODEL_AT = 0x01200000;

// The default of void suits the hierarchy and table pointers, which the actor takes untyped. A
// model needs its type named, as in place<PxyModel>.
template <class T = void>
T *place(u32 at, const std::string &bytes) {
  memcpy(zt::bytes_at(at), bytes.data(), bytes.size());
  return (T *)zt::bytes_at(at);
}

// Each test starts from a freshly initialised pool and empty heaps. No hierarchy or table is bound
// here, so a test that needs matrices places its own file first.
struct Pool : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    rg_heap_reset_for_tests();
    pxy_model_reset_for_tests();
    ZorvActorPoolInitDefault();
  }
  void TearDown() override { zorv_actor_reset_for_tests(); }
};

// Allocation takes the lowest free record and the lowest free table entry, so on a fresh pool both
// indexes equal the allocation count.
TEST_F(Pool, FortyEightAllocationsThenNullAndReuseOfTheFreedRecord) {
  ZorvActor *a[48];
  for (int i = 0; i < 48; ++i) {
    a[i] = ZorvActorAlloc();
    ASSERT_NE(a[i], nullptr) << i;
    EXPECT_EQ(a[i], ZorvActorPoolGet(i));
    EXPECT_EQ(ZorvActorActiveTable[i], a[i]);
    EXPECT_EQ(a[i]->stateBits & ZORV_ACTOR_IN_USE, ZORV_ACTOR_IN_USE);
    EXPECT_EQ(a[i]->motionFlags & ZORV_MOTION_RESET_CHANNELS, ZORV_MOTION_RESET_CHANNELS);
  }
  EXPECT_EQ(ZorvActorAlloc(), nullptr);
  EXPECT_EQ(ZorvActorPoolGet(48), nullptr);
  EXPECT_EQ(ZorvActorPoolGet(-1), nullptr);
  EXPECT_EQ(ZorvActorGetPoolCount(), 48);
  // The 5 is there to be wiped: a zero after the release shows that the record was cleared and not
  // merely marked free. Reading it afterwards is valid because records belong to the pool and are
  // not given back to the system.
  a[9]->position[0] = 5;
  ZorvActorRelease(a[9]);
  EXPECT_EQ(ZorvActorActiveTable[9], nullptr);
  EXPECT_EQ(a[9]->stateBits, 0) << "released records are free";
  EXPECT_FLOAT_EQ(a[9]->position[0], 0);
  ZorvActor *again = ZorvActorAlloc();
  EXPECT_EQ(again, a[9]);
  EXPECT_EQ(ZorvActorActiveTable[9], again);
}

TEST_F(Pool, TheActiveTableIsInAllocationOrder) {
  ZorvActor *a = ZorvActorAlloc(), *b = ZorvActorAlloc(), *c = ZorvActorAlloc();
  ZorvActorRelease(a);  // pool record 0 and table entry 0 free
  ZorvActorRelease(c);  // pool record 2 and table entry 2 free
  // Records 0 and 2 are free by now and the lowest wins. The new actor therefore stands before b
  // in the table although it was allocated later: table order follows allocation only until an
  // entry is reused.
  ZorvActor *d = ZorvActorAlloc();
  EXPECT_EQ(d, ZorvActorPoolGet(0));
  EXPECT_EQ(ZorvActorActiveTable[0], d);
  EXPECT_EQ(ZorvActorActiveTable[1], b);
  zt::StdoutCapture out;
  // A second release finds no table entry for the record. It is reported, and d in entry 0 is left
  // alone.
  ZorvActorRelease(c);  // no longer in the table
  EXPECT_NE(out.take().find("ASSERTION <zorvActor"), std::string::npos);
  EXPECT_NE(ZorvActorActiveTable[0], nullptr);
}

TEST_F(Pool, InitialisationDefaults) {
  ZorvActor *a = ZorvActorAlloc();
  EXPECT_FLOAT_EQ(a->shadowSize, 0.2f);
  EXPECT_FLOAT_EQ(a->reservedFloat, 0.3f);
  EXPECT_EQ(a->requestedMode, -1);
  EXPECT_EQ(a->parentSlot, -1);
  EXPECT_FLOAT_EQ(a->defaultShadowHeightRange[1], -1.0f);
  for (float v : {a->position[3], a->pivot[3], a->alpha, a->scale[0], a->scale[3], a->animTimeStep, a->sweepSpeed,
                  a->sweepLength, a->sweepZ, a->shadowIntensity})
    EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_EQ(a->indices[2], -1);
  EXPECT_EQ(a->shadowReceivers[15], 255);
  EXPECT_EQ(a->sweepNodeMask[7], 0xFFFFFFFFu);
  EXPECT_EQ(a->motionPack.aimJoint, 29);
  EXPECT_FLOAT_EQ(a->motionPack.stateA.speed, 1.0f);
  EXPECT_FLOAT_EQ(a->ground.height, -1000.0f);
  // Only records in use get the flag. Record 1 was never allocated in this test and keeps 0.
  ZorvActorSetFlagAll(ZORV_DRAW_HIDDEN);
  EXPECT_EQ(a->drawFlags, ZORV_DRAW_HIDDEN);
  EXPECT_EQ(ZorvActorPoolGet(1)->drawFlags, 0u) << "free records are left alone";
}

TEST_F(Pool, ChildSlotsAndReleasingAParent) {
  ZorvActor *parent = ZorvActorAlloc();
  ZorvActor *kids[9];
  for (auto &k : kids) k = ZorvActorAlloc();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ZorvActorAttachChild(parent, kids[i]), 1) << i;
  EXPECT_EQ(ZorvActorAttachChild(parent, kids[8]), 0) << "a ninth child";
  EXPECT_EQ(kids[8]->parent, nullptr);
  // The slots of kids[8] are all empty, so the refusal comes from kids[0] already having a parent.
  // An actor hangs under one parent at a time.
  EXPECT_EQ(ZorvActorAttachChild(kids[8], kids[0]), 0) << "a child with a parent";
  EXPECT_EQ(ZorvActorReleaseChild(parent, kids[3]), 1);
  EXPECT_EQ(kids[3]->parent, nullptr);
  // Slot 3 was emptied just above and is the only free one, so the parent is full again after this
  // call.
  EXPECT_EQ(ZorvActorAppendChildOnJoint(parent, kids[8], -1), 1);
  EXPECT_EQ(parent->children[3], kids[8]) << "the first free slot";
  EXPECT_EQ(kids[8]->linkMatrix, nullptr) << "node -1: no link matrix";
  // With all eight slots taken the attach inside cannot succeed, but parentSlot is still written
  // and 1 returned. The return value therefore does not tell whether the child was linked.
  EXPECT_EQ(ZorvActorAttachAtSlot(parent, kids[3], 2), 1) << "its attach fails, the call does not";
  EXPECT_EQ(kids[3]->parentSlot, 2);
  ZorvActorRelease(parent);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(kids[i]->parent, nullptr) << i;
    EXPECT_EQ(kids[i]->stateBits & ZORV_ACTOR_IN_USE, ZORV_ACTOR_IN_USE) << "children stay allocated";
  }
}

// The two locator identifiers match the two nodes of group 3. They are deliberately neither in
// order nor equal to their indexes, so a lookup by identifier and one by index give different
// nodes.
zt::ZhrDesc skeleton() {
  zt::ZhrDesc d;
  d.joints = 5;
  d.group2 = 1;
  d.group3 = 2;
  d.faces = 1;
  d.dynamics = 2;
  d.locator_ids = {40, 7};
  return d;
}

TEST_F(Pool, MatrixSetsComeFromTheActorHeapSizedByTheHierarchy) {
  const zt::ZhrDesc d = skeleton();
  void *hrc = place(HRC_AT, zt::zhr_file(d));
  const u32 nodes = zt::zhr_nodes(d);
  ZorvActor *a = ZorvActorAlloc();
  a->hierarchy = hrc;
  EXPECT_EQ(ZorvActorAllocMatrices(a), 1);
  RgHeapInstance *heap = InstanceOfRgHeapById(ZORV_ACTOR_HEAP_ID);
  EXPECT_EQ(heap->core.size, (u32)ZORV_ACTOR_HEAP_BYTES);
  // The four sets must all lie in the actor heap, since the release gives them back to that heap.
  for (void *set : {(void *)a->pLocalMat, (void *)a->pGlobalMat, (void *)a->pBlendMat, (void *)a->pDynamics}) {
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(RgHeapIsInvalidMemory(heap, set), 0);
  }
  EXPECT_EQ(a->matrixNodes, nodes);
  EXPECT_EQ(a->dynamicsNodes, 2u);
  // The motion package holds the same pointers as the actor, not copies of the matrices, so the
  // animation code writes straight into the actor's sets.
  EXPECT_EQ(a->motionPack.pLocalMat, a->pLocalMat);
  EXPECT_EQ(a->motionPack.pHrcData, hrc);
  EXPECT_EQ(a->motionPack.dynamics, a->pDynamics);
  // The two locators take the last nodes, nodes - 2 and nodes - 1, which puts the second dynamics
  // node at nodes - 3.
  EXPECT_FLOAT_EQ(a->pDynamics[1].position[0], (float)(nodes - 3)) << "second dynamics node";
  EXPECT_FLOAT_EQ(a->pDynamics[1].gust, 1.0f);
  // Locator 7 (second in the list) is the last node: group 3 counted.
  ZorvActor *child = ZorvActorAlloc();
  EXPECT_EQ(ZorvActorAttachChildToJoint(a, child, 7), 1);
  EXPECT_EQ(child->linkMatrix, (const ZorvMatrix *)&a->pGlobalMat[nodes - 1]);
  // Identifier 8 is not in the list {40, 7}, so nothing is linked. The actor made here owns no
  // matrices and does not disturb the check of the heap below.
  EXPECT_EQ(ZorvActorAttachChildToJoint(a, ZorvActorAlloc(), 8), 0) << "no such identifier";
  // Release gives every set back.
  ZorvActorRelease(child);
  ZorvActorRelease(a);
  // An empty allocation list is the proof that no set was leaked. A new set added to the actor
  // must be released too, or this fails.
  EXPECT_EQ(heap->core.allocList, nullptr);
}

TEST_F(Pool, LocatorsByIndexBeforeVersionTwoFour) {
  zt::ZhrDesc d = skeleton();
  // Below version 2.4 the number passed is an index into the locators. With two of them, index 2
  // is refused and index 0 is the first locator node, nodes - 2.
  d.version = 2.3f;
  void *hrc = place(HRC_AT, zt::zhr_file(d));
  ZorvActor *a = ZorvActorAlloc(), *child = ZorvActorAlloc();
  a->hierarchy = hrc;
  ZorvActorAllocMatrices(a);
  EXPECT_EQ(ZorvActorAttachChildToJoint(a, child, 2), 0) << "index past the locator count";
  EXPECT_EQ(ZorvActorAttachChildToJoint(a, child, 0), 1);
  EXPECT_EQ(child->linkMatrix, (const ZorvMatrix *)&a->pGlobalMat[zt::zhr_nodes(d) - 2]);
}

TEST_F(Pool, AFailedMatrixSetIsReportedAndLeavesNoSkeleton) {
  zt::ZhrDesc big;
  // 500 joints at 64 bytes a matrix make about 32 KB a set. An actor takes a local, a global and a
  // blend set, about 96 KB, so two actors use some 192 KB and the third finds too little left.
  big.joints = 500;
  big.dynamics = 0;
  big.faces = 0;
  void *hrc = place(HRC_AT, zt::zhr_file(big));
  ZorvActor *a = ZorvActorAlloc(), *b = ZorvActorAlloc(), *c = ZorvActorAlloc();
  for (ZorvActor *x : {a, b, c}) x->hierarchy = hrc;
  ZorvActorAllocMatrices(a);
  ZorvActorAllocMatrices(b);
  zt::StdoutCapture out;
  ZorvActorAllocMatrices(c);  // 3 x 3 x 32 KB do not fit in 224 KB
  const std::string o = out.take();
  EXPECT_NE(o.find("too big size"), std::string::npos) << o;
  EXPECT_NE(o.find("ASSERTION <zorvActor"), std::string::npos) << o;
  // It is all or nothing: when one set fails the actor ends with none and a node count of 0, so
  // loops over its nodes do nothing.
  EXPECT_EQ(c->pLocalMat, nullptr);
  EXPECT_EQ(c->pBlendMat, nullptr);
  EXPECT_EQ(c->matrixNodes, 0u);
  EXPECT_NE(a->pBlendMat, nullptr);
  ZorvActorReleaseAll();
  // A set kept from the third actor's failed attempt would still be in this list.
  EXPECT_EQ(InstanceOfRgHeapById(ZORV_ACTOR_HEAP_ID)->core.allocList, nullptr);
}

TEST_F(Pool, ARefusedHierarchyGetsNoMatrices) {
  zt::ZhrDesc d = skeleton();
  std::string bytes = zt::zhr_file(d);
  // Only the node total is changed to 3, while the group counts still describe the larger
  // skeleton. The contradiction makes the hierarchy refused before any set is allocated, and the
  // motion package does not keep the pointer either.
  zt::put_u32(bytes, 12, 3);  // fewer nodes than its counts
  void *hrc = place(HRC_AT, bytes);
  ZorvActor *a = ZorvActorAlloc();
  a->hierarchy = hrc;
  zt::StderrCapture err;
  ZorvActorAllocMatrices(a);
  EXPECT_EQ(a->pLocalMat, nullptr);
  EXPECT_EQ(a->motionPack.pHrcData, nullptr);
}

TEST_F(Pool, SlotRanges) {
  zt::ZacDesc ok, backwards;
  ok.start = 3.7f;
  ok.end = 20.9f;
  backwards.start = 9;
  backwards.end = 4;
  place(TABLE_AT, zt::anim_table({zt::zac_file(ok), zt::zac_file(backwards)}));
  ZorvActor *a = ZorvActorAlloc();
  a->animTables[1] = zt::bytes_at(TABLE_AT);
  s32 start = -5, end = -5;
  EXPECT_EQ(ZorvActorGetSlotRange(a, 1, 0, &start, &end), 1);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 20);
  // The outputs go back to a value that neither entry holds, so the check after the refusal shows
  // they were not written.
  start = end = -5;
  EXPECT_EQ(ZorvActorGetSlotRange(a, 1, 1, &start, &end), 0) << "start after end";
  EXPECT_EQ(start, -5);
  EXPECT_EQ(ZorvActorGetSlotRange(a, 1, 2, &start, &end), 0) << "no such entry";
  EXPECT_EQ(ZorvActorGetSlotRange(a, 0, 0, &start, &end), 0) << "no table";
  EXPECT_EQ(zorvActorSlotRangeValid(a, 1, 0), 1);
  EXPECT_EQ(zorvActorSlotRangeValid(a, 4, 0), 0);
}

// "hand" is in both models and "body" only in the first. A name is looked up in the second model
// and then in the model itself, and the bit set is the node's index in the model where it was
// found, in that model's own mask.
TEST_F(Pool, PartsAreHiddenInTheSecondModelFirst) {
  zt::PxyModelDesc second;
  second.nodes = {{"hair"}, {"hand"}};
  zt::PxyModelDesc first;
  first.nodes = {{"root"}, {"body"}, {"hand"}};
  u32 second_at = 0;
  ZorvActor *a = ZorvActorAlloc();
  a->model = place<PxyModel>(MODEL_AT, zt::pxy_with_second(first, second, &second_at));
  EXPECT_EQ(ZorvActorFindPart(a, "body"), 1);
  EXPECT_EQ(ZorvActorHidePart(a, "hand"), 1);
  EXPECT_EQ(a->secondHideMask[0], 1u << 1) << "node 1 of the second model";
  EXPECT_EQ(a->nodeHideMask[0], 0u) << "the model's own hand stays";
  EXPECT_EQ(ZorvActorHidePart(a, "body"), 1);
  EXPECT_EQ(a->nodeHideMask[0], 1u << 1);
  // Showing a part searches in the same order as hiding it, so it clears the very bit that was
  // set.
  EXPECT_EQ(ZorvActorShowPart(a, "hand"), 1);
  EXPECT_EQ(a->secondHideMask[0], 0u);
  EXPECT_EQ(ZorvActorHidePart(a, "tail"), 0);
  EXPECT_EQ(ZorvActorHidePart(a, nullptr), 0);
  // Overwriting the first bytes of the file spoils its signature. The hide call then answers 0 and
  // the search -1, because 0 is a valid node index for a search.
  memcpy(zt::bytes_at(MODEL_AT), "pxz", 3);
  EXPECT_EQ(ZorvActorHidePart(a, "body"), 0) << "not a model";
  EXPECT_EQ(ZorvActorFindPart(a, "body"), -1);
}

TEST_F(Pool, InitCodeStateHookAndHold) {
  ZorvActor *a = ZorvActorAlloc();
  ZorvActorSetInitCode(a, 12);
  EXPECT_EQ(a->motionPack.aimJoint, 12);
  // The lambda captures nothing, so it converts to the plain function pointer that the actor
  // stores.
  auto hook = [](s32, s32) {};
  ZorvActorSetState(a, hook);
  EXPECT_EQ(a->preDraw, (ZorvActorHook)hook);
  ZorvActorSetHoldFlag();
  EXPECT_EQ(ZorvActorHoldFlag, 1);
  ZorvActorClearHoldFlag();
  EXPECT_EQ(ZorvActorHoldFlag, 0);
}

TEST_F(Pool, TwoModeChangesWithBlendOnInOneFrameSwapOnce) {
  zt::ZhrDesc d;
  d.dynamics = 0;
  ZorvActor *a = ZorvActorAlloc();
  a->hierarchy = place(HRC_AT, zt::zhr_file(d));
  ASSERT_EQ(ZorvActorAllocMatrices(a), 1);
  zt::ZacDesc e0, e1;
  e1.end = 20;
  a->animTables[0] = place(TABLE_AT, zt::anim_table({zt::zac_file(e0), zt::zac_file(e1)}));
  TiMRPackage *m = &a->motionPack;
  // One round for each kind of blend: a local blend swaps the blend set with the local matrices, a
  // global one with the global matrices.
  for (const bool local : {true, false}) {
    f32(*kept)[4][4] = local ? m->pLocalMat : m->pGlobalMat;
    f32(*other)[4][4] = m->pBlendMat;
    m->stateA.flags = TI_STATE_BLENDING | (local ? u32(TI_STATE_LOCAL_BLEND) : 0u);
    // Clearing the motion flags stands for a new frame. The swap is done once a frame, so the
    // second round needs this to swap again.
    a->motionFlags = 0;
    ZorvActorSetMode(a, 1);
    // Were this second change to swap as well, the two swaps would cancel out and the pose to fade
    // from would be back in the set about to be overwritten.
    ZorvActorSetMode(a, 0);
    EXPECT_EQ(m->pBlendMat, kept) << "the pose from before the first change is kept";
    EXPECT_EQ(local ? m->pLocalMat : m->pGlobalMat, other);
  }
  // Blend off: no swap.
  f32(*blend)[4][4] = m->pBlendMat;
  m->stateA.flags = 0;
  a->motionFlags = 0;
  ZorvActorSetMode(a, 1);
  EXPECT_EQ(m->pBlendMat, blend);
  ZorvActorRelease(a);
}

// The tables' actor_shadow rows give actors of those resource ids their
// ground-shadow type when their matrices are made; others, and a type
// outside 0-255, leave theirs.
TEST_F(Pool, ListedResourceIdsTakeTheirShadowType) {
  // A want of 0 is the type a fresh actor already has, so those cases show that the row was passed
  // over. 65576 is 0x10028 in decimal: identifiers may be written either way.
  struct Case {
    const char *rows;
    s32 resource;
    u32 want;
  } cases[] = {
      {"actor_shadow 0x10028 4\nactor_shadow 0x10029 6\n", 0x10029, 6},
      {"actor_shadow 0x10028 4\nactor_shadow 0x10029 6\n", 0x10028, 4},
      {"actor_shadow 0x10028 4\nactor_shadow 0x10029 6\n", 0x10011, 0},
      {"actor_shadow 65576 7\n", 0x10028, 7},
      {"actor_shadow 0x10028 256\n", 0x10028, 0},
      {"actor_shadow 0x10028 -1\n", 0x10028, 0},
      {"actor_shadow 0x10028 circle\n", 0x10028, 0},
      {"", 0x10028, 0},
  };
  zt::StderrCapture err;
  for (const Case &c : cases) {
    table_rows_for_tests(c.rows);
    ZorvActor *a = ZorvActorAlloc();
    // The identifier must be set before the matrices are made, since that call does the lookup. It
    // returns 1 here without any hierarchy, so an actor with no skeleton gets its shadow type as
    // well.
    a->resourceId = c.resource;
    ASSERT_EQ(ZorvActorAllocMatrices(a), 1);
    EXPECT_EQ(a->type, c.want) << c.rows << " for " << std::hex << c.resource;
    ZorvActorRelease(a);
  }
  table_rows_for_tests(nullptr);
  // The capture spans all the cases, so this only asks that the message for the rows with 256 or
  // -1 appeared at least once.
  EXPECT_NE(err.take().find("outside 0-255: not taken"), std::string::npos) << "said";
}

}  // namespace
