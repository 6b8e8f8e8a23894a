// Actor modes: the entry and slot a mode change binds (or keeps), a queued
// mode taken at the wrap of a loop, the play range, the face selector, the
// blend switches and the channel resets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/engine/studio.h"
#include "game2/field/rg_heap.h"
#include "game2/motion/ti_blend.h"
#include "game2/motion/zorv_actor.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/motion_files.h"
#include "support/pxy_model.h"

namespace {

// A local cross-fade carries both bits and a global one TI_STATE_BLENDING alone, so the tests mask
// with this and compare with the whole value. A plain non-zero test would pass for either kind.
constexpr u32 LOCAL_BLEND = u32(TI_STATE_LOCAL_BLEND) | TI_STATE_BLENDING;
constexpr u32 HRC_AT = 0x01000000, TABLE_AT = 0x01100000, TABLE2_AT = 0x01140000, FACE_AT = 0x01180000;

// There is no bounds check here. The actor keeps the returned pointer, so a second file placed at
// the same address changes the data under an animation that is already bound.
void *place(u32 at, const std::string &bytes) {
  memcpy(zt::bytes_at(at), bytes.data(), bytes.size());
  return zt::bytes_at(at);
}

zt::ZacDesc range(float start, float end) {
  zt::ZacDesc d;
  d.start = start;
  d.end = end;
  return d;
}

// An actor with a skeleton, no dynamics nodes and one animation table in slot 0. The three entries
// have ranges that do not overlap, so the frame alone tells which entry was started.
struct Modes : testing::Test {
  ZorvActor *a = nullptr;
  const void *table = nullptr;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    rg_heap_reset_for_tests();
    pxy_model_reset_for_tests();
    ZorvActorPoolInitDefault();
    // The wrap test counts on one whole frame per advance, with this time scale and the default
    // speed of 1.
    zglStudioGetCamera2(0)->timeScale = 1.0f;
    zt::ZhrDesc d;
    d.dynamics = 0;
    a = ZorvActorAlloc();
    a->hierarchy = place(HRC_AT, zt::zhr_file(d));
    // Entry 0 loops over 0-3, entry 1 plays 5-9, entry 2 30-40.
    table = place(TABLE_AT, zt::anim_table({zt::zac_file(range(0, 3)), zt::zac_file(range(5, 9)),
                                            zt::zac_file(range(30, 40))}));
    // The table has to be in slot 0 before the matrices are made, because ZorvActorAllocMatrices
    // ends by setting mode 0, which binds entry 0.
    a->animTables[0] = table;
    ASSERT_EQ(ZorvActorAllocMatrices(a), 1);
  }
  void TearDown() override { zorv_actor_reset_for_tests(); }
  const ZacHeader *bound() const { return (const ZacHeader *)a->motionPack.pAnimData; }
};

TEST_F(Modes, AModeBindsItsEntryAndStartsAtItsFirstOrLastFrame) {
  EXPECT_EQ(bound(), tiAnimTableEntry(table, 0)) << "the matrices end with mode 0";
  ZorvActorSetMode(a, 2);
  EXPECT_EQ(bound(), tiAnimTableEntry(table, 2));
  EXPECT_FLOAT_EQ(a->bodyFrame, 30);
  EXPECT_FLOAT_EQ(a->motionPack.stateA.position, 30);
  a->motionPack.stateA.speed = -1;
  a->motionPack.stateA.flags |= TI_STATE_DONE;
  // A pending request must not outlive an explicit mode change: ZorvActorSetMode puts it back to
  // -1, or it would be taken again at a later wrap.
  a->requestedMode = 1;
  ZorvActorSetMode(a, 1);
  EXPECT_FLOAT_EQ(a->bodyFrame, 9) << "played backwards from its end";
  EXPECT_EQ(a->requestedMode, -1);
  EXPECT_EQ(a->motionPack.stateA.flags & TI_STATE_DONE, 0u);
  // CheckMode leaves the running mode alone.
  a->bodyFrame = 7;
  // Frame 7 lies inside 5-9 and is neither end, so a restart would show. Played backwards, it
  // would jump to 9.
  ZorvActorCheckMode(a, 1);
  EXPECT_FLOAT_EQ(a->bodyFrame, 7);
  ZorvActorCheckMode(a, 0);
  EXPECT_EQ(bound(), tiAnimTableEntry(table, 0));
}

TEST_F(Modes, AnEntryBeyondTheTableKeepsTheAnimationButChangesModeAndSlot) {
  void *second = place(TABLE2_AT, zt::anim_table({zt::zac_file(range(50, 60))}));
  a->animTables[2] = second;
  // The slot comes before the mode in the arguments: this is entry 0 of slot 2.
  ZorvActorSetModeInSlot(a, 2, 0);
  EXPECT_EQ(bound(), tiAnimTableEntry(second, 0));
  EXPECT_EQ(a->slot, 2);
  EXPECT_FLOAT_EQ(a->bodyFrame, 50);
  a->bodyFrame = 55;
  // ZorvActorSetMode works on slot 0, whose table has three entries. Mode 7 finds none there, yet
  // mode and slot are written and the frame goes from 55 back to 50, the start of the animation
  // still bound.
  ZorvActorSetMode(a, 7);
  EXPECT_EQ(a->mode, 7);
  EXPECT_EQ(a->slot, 0);
  EXPECT_EQ(bound(), tiAnimTableEntry(second, 0)) << "the previous animation stays bound";
  EXPECT_FLOAT_EQ(a->bodyFrame, 50) << "and restarts";
  // Slot 4 is no slot.
  ZorvActorSetModeInSlot(a, 4, 1);
  // A slot outside 0-3 is turned down before anything is written, unlike slot 3 below, which is a
  // real slot and is taken over even though it holds no table.
  EXPECT_EQ(a->mode, 7);
  EXPECT_EQ(a->slot, 0);
  EXPECT_EQ(bound(), tiAnimTableEntry(second, 0));
  // A slot without a table is like a missing entry.
  ZorvActorSetModeInSlot(a, 3, 1);
  EXPECT_EQ(a->slot, 3);
  EXPECT_EQ(bound(), tiAnimTableEntry(second, 0));
}

// The queued mode waits while the loop runs and is taken at the update
// after the advance that wrapped, as a local cross-fade.
TEST_F(Modes, ARequestedModeSwitchesAtTheNextWrap) {
  ZorvActorSetBlendFrames(a, 10);
  ZorvActorRequestMode(a, 1);
  std::string seen;
  for (int update = 0; update < 6; ++update) {
    // The loop plays the part of the actor's update: the body frame goes into state A, the request
    // is looked at, then the advance runs and its position is copied back. Looking after the
    // advance instead would switch one update earlier.
    a->motionPack.stateA.position = a->bodyFrame;
    ZorvActorApplyRequestedMode(a);
    seen += std::to_string(a->mode) + ":" + std::to_string((int)a->bodyFrame) + " ";
    tiMRPackageAdvanceAnim(&a->motionPack);
    a->bodyFrame = a->motionPack.stateA.position;
  }
  // Frames 0, 1, 2; the advance from 2 reaches 3, the end, and wraps to 0
  // with the done bit; the next update takes mode 1 from its start.
  EXPECT_EQ(seen, "0:0 0:1 0:2 1:5 1:6 1:7 ");
  EXPECT_EQ(a->requestedMode, -1);
  const u32 f = a->motionPack.stateA.flags;
  EXPECT_EQ(f & LOCAL_BLEND, LOCAL_BLEND);
  // The done bit that triggered the switch is cleared by it, so the new mode does not count as
  // finished on its first frame.
  EXPECT_EQ(ZorvActorIsDone(a), 0);
  a->motionPack.stateA.flags |= TI_STATE_DONE;
  EXPECT_EQ(ZorvActorIsDone(a), 1);
}

// A frame inside the range stays, both ends included: 12 forwards and 20 backwards are kept. Frame
// 25 goes to 10 when played forwards and to 20 when played backwards.
TEST_F(Modes, ThePlayRangeMovesAFrameOutsideItToTheEndItPlaysFrom) {
  struct Case {
    float speed, frame;
    float want;
  } cases[] = {
      {-1, 5, 20}, {1, 5, 10}, {1, 25, 10}, {-1, 25, 20}, {1, 12, 12}, {-1, 20, 20},
  };
  for (const Case &c : cases) {
    a->motionPack.stateA.speed = c.speed;
    a->bodyFrame = c.frame;
    a->motionFlags = 0;
    ZorvActorSetPlayRange(a, 10, 20);
    EXPECT_FLOAT_EQ(a->bodyFrame, c.want) << "speed " << c.speed << " frame " << c.frame;
    EXPECT_EQ(a->motionPack.stateA.rangeStart, 10);
    EXPECT_EQ(a->motionPack.stateA.rangeEnd, 20);
    EXPECT_TRUE(a->motionFlags & ZORV_MOTION_PLAY_RANGE);
  }
  // The last case left speed -1 and frame 20, so this goes to the start of the range whatever the
  // direction.
  ZorvActorApplySourceValue(a);
  EXPECT_FLOAT_EQ(a->bodyFrame, 10);
  EXPECT_FLOAT_EQ(a->motionPack.stateA.position, 10);
  // The next mode change gives the animation's own range back.
  ZorvActorSetMode(a, 1);
  EXPECT_EQ(a->motionPack.stateA.rangeStart, 5);
  EXPECT_EQ(a->motionPack.stateA.rangeEnd, 9);
  EXPECT_FALSE(a->motionFlags & ZORV_MOTION_PLAY_RANGE);
}

TEST_F(Modes, AMissingFaceEntryKeepsTheFaceAnimationAndItsFrame) {
  tiMRPackageSetFaceAnimTable(&a->motionPack,
                              place(FACE_AT, zt::anim_table({zt::zac_file(range(2, 8)), zt::zac_file(range(4, 6))})));
  ZorvActorSetSelector(a, 1);
  const void *face = a->motionPack.pFaceAnimData;
  ASSERT_NE(face, nullptr);
  EXPECT_FLOAT_EQ(a->faceFrame, 4);
  EXPECT_FLOAT_EQ(a->motionPack.stateB.position, 4);
  EXPECT_TRUE(a->motionPack.stateB.flags & TI_STATE_SELECTED);
  a->faceFrame = 5;
  // The face table has two entries, so selector 9 is stored but binds nothing, and the frame goes
  // from 5 back to 4.
  ZorvActorSetSelector(a, 9);
  EXPECT_EQ(a->selector, 9);
  EXPECT_EQ(a->motionPack.pFaceAnimData, face);
  EXPECT_FLOAT_EQ(a->faceFrame, 4) << "the kept animation restarts, as a body mode does";
  // A face change with blend on swaps the set of state B's kind.
  f32(*global)[4][4] = a->motionPack.pGlobalMat;
  ZorvActorSetBlendGlobalB(a);
  // Motion flags left by earlier calls are cleared, so that the selector change below does its own
  // swap of the matrix sets.
  a->motionFlags = 0;
  ZorvActorSetSelector(a, 0);
  EXPECT_EQ(a->motionPack.pBlendMat, global);
}

TEST_F(Modes, BlendSwitchesAndChannelResets) {
  TiMRState &A = a->motionPack.stateA, &B = a->motionPack.stateB;
  A.flags = B.flags = 0;
  ZorvActorSetBlendLocal(a);
  EXPECT_EQ(A.flags, LOCAL_BLEND);
  ZorvActorSetBlendGlobal(a);
  EXPECT_EQ(A.flags, (u32)TI_STATE_BLENDING);
  ZorvActorSetBlendLocalB(a);
  EXPECT_EQ(B.flags, LOCAL_BLEND);
  ZorvActorSetBlendGlobalB(a);
  EXPECT_EQ(B.flags, (u32)TI_STATE_BLENDING);
  ZorvActorSetBlendFrames(a, 6);
  ZorvActorSetBlendFramesB(a, 3);
  EXPECT_FLOAT_EQ(A.blendFrames, 6);
  EXPECT_FLOAT_EQ(B.blendFrames, 3);
  A.flags |= TI_STATE_SELECTED | TI_STATE_DONE;
  B.flags |= TI_STATE_SELECTED;
  // The reset drops the blend and selected bits but keeps the done bit, so state A ends with
  // TI_STATE_DONE and state B with nothing.
  ZorvActorResetChannelFlags(a);
  EXPECT_EQ(A.flags, (u32)TI_STATE_DONE);
  EXPECT_EQ(B.flags, 0u);
  ZorvActorSetChannelFlag80(a);
  EXPECT_EQ(A.flags, u32(TI_STATE_DONE) | ZORV_STATE_GROUND_DYNAMICS);
  ZorvActorSetSolverPasses(a, 3);
  EXPECT_EQ(a->motionPack.solverPasses, 3);
  ZorvActorSetVector(a, 1, 2, 3);
  EXPECT_FLOAT_EQ(a->motionPack.rootScale[1], 2);
  ZorvActorSetVectorUniform(a, 0.5f);
  EXPECT_FLOAT_EQ(a->motionPack.rootScale[2], 0.5f);
  ZorvActorClearChannel(a);
  EXPECT_EQ(a->motionPack.animTable, nullptr);
  EXPECT_EQ(bound(), nullptr);
  // Nothing bound: the mode changes, the frame does not.
  a->bodyFrame = 3;
  // Mode 9 is also past the three entries of slot 0, so no start frame can come from anywhere and
  // 3 stays.
  ZorvActorSetMode(a, 9);
  EXPECT_FLOAT_EQ(a->bodyFrame, 3);
}

TEST_F(Modes, ANullActorIsReported) {
  zt::StdoutCapture out;
  ZorvActorSetMode(nullptr, 1);
  ZorvActorSetModeInSlot(nullptr, 1, 1);
  ZorvActorSetPlayRange(nullptr, 1, 2);
  EXPECT_EQ(ZorvActorIsDone(nullptr), 0);
  ZorvActorApplyRequestedMode(nullptr);
  const std::string o = out.take();
  size_t n = 0;
  // Each search resumes one character past the last hit, which counts one report for each of the
  // five calls.
  for (size_t at = o.find("pAct"); at != std::string::npos; at = o.find("pAct", at + 1)) ++n;
  EXPECT_EQ(n, 5u) << o;
}

}  // namespace
