// The cut-scene frame: actor motions restarted only when something changed,
// alpha hiding and showing, parents and part visibility; effect commands
// that spawn, restart and kill; monitors skipped, clipped or drawn while
// their movie advances, a drawn one's newest frame sent to the texture
// area its quad reads; camera shake bounds and period; light channels
// that feed nothing; fog, screen slots and the music volume.
#include "game2/cutscene/cfe_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game2/engine/studio.h"
#include "game2/field/resource.h"
#include "game2/field/rg_heap.h"
#include "game2/render/pxy_model.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/pxy_rig.h"
#include "support/studio_camera.h"
#include "support/vif_chain.h"

namespace {

// The resource arena starts here and SetUp gives it 0x200000 bytes, so it ends at 0x1200000.
constexpr u32 ARENA = 0x1000000;

// What the pass asked of the engine.
struct Seen {
  // The two flag lists hold the key OR-ed with the flag bits, so one number checks both which
  // effect was addressed and which bit was passed.
  std::vector<s32> created, killed, ownerFlagsSet, ownerFlagsCleared;
  std::vector<void *> owners;
  std::vector<std::pair<s32, s32>> steps;
  s32 plays = 0, rewinds = 0, draws = 0;
  // Holds the alpha of the latest draw only, which is enough because the test that reads it draws
  // one monitor per update.
  u8 alpha = 0;
};
// Global because the lambdas below capture nothing: they must convert to plain function pointers,
// so their results need a place outside them. SetUp empties it, and some tests empty it again
// between phases.
Seen seen;
// Its address serves as the non-null instance that the create call hands back. The other fakes
// ignore the instance they are given, so nothing looks inside it.
s32 fakeInstance;

// The entries are matched to the fields of CfeEvalCalls by position. The set-flags and clear-flags
// entries have the same signature, so swapping them would still compile and only the command test
// would notice.
const CfeEvalCalls kCounting = {
    [](s32 key, const f32 *, const f32 *) -> void * {
      seen.created.push_back(key);
      return &fakeInstance;
    },
    [](s32 key) { seen.killed.push_back(key); },
    [](s32 key, u32 flags) { seen.ownerFlagsSet.push_back(key | (s32)flags); },
    [](s32 key, u32 flags) { seen.ownerFlagsCleared.push_back(key | (s32)flags); },
    [](void *, f32 frames, f32 steps) { seen.steps.push_back({s32(frames), s32(steps)}); },
    [](void *, void *actor) { seen.owners.push_back(actor); },
    [](ZglMovie *) -> s32 {
      ++seen.plays;
      return 0;
    },
    [](ZglMovie *) { ++seen.rewinds; },
    [](const CfeMonitorRec *, const void *, const f32(*)[2], u8 alpha) {
      ++seen.draws;
      seen.alpha = alpha;
    },
};

struct CfeEval : testing::Test {
  sCamera cam;
  void SetUp() override {
    // Must come first, as the arena lies at a fixed console address. A failed ASSERT in SetUp also
    // keeps the test body from running.
    ASSERT_TRUE(zt::console_windows());
    seen = Seen{};
    zt::StderrCapture quiet;
    rg_heap_reset_for_tests();
    pxy_model_reset_for_tests();
    ZorvActorPoolInitDefault();
    GameResourceInit(ARENA, 0x200000);
    cfeInit();
    // The start of the range matters beyond clamping: the motion test shows that evaluating the
    // start frame restarts a motion. Tests that need another start frame set it after this.
    cfeRangeSetMin(0);
    cfeRangeSetMax(1000);
    // Replaces the engine calls for the whole test. Passing nullptr puts the real ones back, which
    // TearDown does for the next test and the texture test does on purpose.
    cfe_eval_set_calls_for_tests(&kCounting);
  }
  void TearDown() override { cfe_eval_set_calls_for_tests(nullptr); }

  // Sets the draw type both in the record and in the live actor. Hiding overwrites the live one
  // with 0, and showing restores it from the record, so a test needs both to start equal.
  CfeActorRec *actor() {
    CfeActorRec *r = cfe_actor_add();
    r->pAct = ZorvActorAlloc();
    r->drawType = CFE_ACTOR_DRAW_TYPE;
    r->pAct->drawType = CFE_ACTOR_DRAW_TYPE;
    return r;
  }
  // The camera of studio 0 at the origin looking down -z.
  void camera() {
    zt::studio_camera_at_origin(cam);
    // Set before the next line because the studio receives a copy of cam; a later change to the
    // member would not reach it.
    cam.active = 1;
    asStudioSource[0].camera[0] = cam;
  }
};

// One actor plays all the rows in order, so each row depends on the motion number, slot and reset
// state left by the row before. Reordering the rows changes which ones should restart.
TEST_F(CfeEval, AMotionTrackRestartsTheMotionOnlyWhenSomethingChanged) {
  CfeActorRec *r = actor();
  ZorvActor *a = r->pAct;
  // Makes frame 10 the start frame, which is why the fourth row restarts although motion 3 is
  // still the one playing.
  cfeRangeSetMin(10);
  cfeListSetValue(&r->body[9], 10, 3.0f);
  cfeListSetValue(&r->body[9], 40, 4.0f);
  struct Case {
    s32 frame;
    const char *why;
    bool restarts;
  };
  // Frames in play order; the slot and the forced reset are keyed below.
  static const Case cases[] = {
      {10, "the start frame", true},       {11, "the same motion", false},      {12, "the same motion", false},
      {10, "the start frame again", true}, {40, "a new motion number", true},   {41, "the same motion", false},
      {50, "a new slot", true},            {51, "the same slot", false},        {60, "a forced reset", true},
      {61, "a forced reset held", true},   {70, "the reset let go", false},
  };
  // Channel 11 is the slot and channel 24 the forced reset. The reset works by level and not by
  // edge: it is 1 from frame 60 up to 70, so both 60 and 61 restart, and its return to 0 at 70
  // does not.
  cfeListSetValue(&r->body[11], 0, 0.0f);
  cfeListSetValue(&r->body[11], 50, 1.0f);
  cfeListSetValue(&r->body[24], 0, 0.0f);
  cfeListSetValue(&r->body[24], 60, 1.0f);
  cfeListSetValue(&r->body[24], 70, 0.0f);
  for (const Case &c : cases) {
    a->requestedMode = 77;  // a restart clears it
    cfeActorEvaluate(r, c.frame);
    EXPECT_EQ(a->requestedMode != 77, c.restarts) << "frame " << c.frame << ": " << c.why;
  }
  // The last motion key is 4 at frame 40 and the last slot key is 1 at frame 50; both still hold
  // at frame 70.
  EXPECT_EQ(a->mode, 4);
  EXPECT_EQ(a->slot, 1);
  EXPECT_EQ(r->motionSlot, 1);
}

TEST_F(CfeEval, AlphaZeroHidesWithDrawTypeZeroAndAHalfShowsTheStoredType) {
  CfeActorRec *r = actor();
  ZorvActor *a = r->pAct;
  cfeListSetValueLinear(&r->body[19], 0, 0.0f);
  cfeListSetValueLinear(&r->body[19], 10, 0.5f);
  cfeListSetValueLinear(&r->body[19], 20, 1.0f);
  struct Case {
    s32 frame;
    f32 alpha;
    bool hidden, alphaFlag;
    s32 drawType;
  };
  // The last row goes back to frame 0 after the actor was fully shown, so hiding is tested from
  // both a fresh and a visible state. Full alpha needs no blending, so the alpha flag is off only
  // at 1.0.
  static const Case cases[] = {
      {0, 0.0f, true, true, 0},
      {10, 0.5f, false, true, CFE_ACTOR_DRAW_TYPE},
      {20, 1.0f, false, false, CFE_ACTOR_DRAW_TYPE},
      {0, 0.0f, true, true, 0},
  };
  for (const Case &c : cases) {
    cfeActorEvaluate(r, c.frame);
    EXPECT_FLOAT_EQ(a->alpha, c.alpha) << c.frame;
    EXPECT_EQ((a->drawFlags & ZORV_DRAW_HIDDEN) != 0, c.hidden) << c.frame;
    EXPECT_EQ((a->drawFlags & ZORV_DRAW_ALPHA) != 0, c.alphaFlag) << c.frame;
    EXPECT_EQ(a->drawType, c.drawType) << c.frame;
  }
  EXPECT_EQ(r->drawType, CFE_ACTOR_DRAW_TYPE);  // the stored type survives the fade
  // The extra flag holds its bit whether or not it is keyed this frame.
  cfeListSetValue(&r->body[23], 30, 1.0f);
  // The key at frame 30 raises the bit through the track. With the track removed below, the
  // record's extraFlag decides alone, so writing 0 there clears the bit at frame 31.
  cfeActorEvaluate(r, 30);
  EXPECT_TRUE(a->drawFlags & CFE_ACTOR_EXTRA_FLAG);
  r->body[23] = nullptr;
  r->extraFlag = 0;
  cfeActorEvaluate(r, 31);
  EXPECT_FALSE(a->drawFlags & CFE_ACTOR_EXTRA_FLAG);
}

// At frame 5 the actor stands at x 5, and the old target at x 0, z 1 is hypot(-5, 1), about 5.1,
// away on the ground. The follow keeps that distance but puts it along the new heading, +x, giving
// x 10.1 and z 0. The height of 2 is left alone.
TEST_F(CfeEval, PositionTracksMoveTheActorAndItsHeadTargetFollows) {
  CfeActorRec *r = actor();
  ZorvActor *a = r->pAct;
  cfeListSetValueLinear(&r->body[0], 0, 0.0f);
  cfeListSetValueLinear(&r->body[0], 10, 10.0f);
  cfeListSetValue(&r->body[4], 0, 1.5707964f);  // turned to +x
  r->headTarget = {0.0f, 2.0f, 1.0f, 1.0f};     // one unit ahead, two up
  cfeActorEvaluate(r, 5);
  EXPECT_FLOAT_EQ(a->position[0], 5.0f);
  EXPECT_NEAR(a->rotation[1], 1.5707964f, 0.01f);
  EXPECT_NEAR(r->headTarget.x, 5.0f + std::hypot(-5.0f, 1.0f), 0.02f);
  EXPECT_NEAR(r->headTarget.y, 2.0f, 1e-5f);
  EXPECT_NEAR(r->headTarget.z, 0.0f, 0.05f);
  // Keyed head channels override the follow.
  cfeListSetValue(&r->head[3], 0, -7.0f);
  // A keyed z of -7 must replace the followed z, and the look flag is expected once this channel
  // is 1.
  cfeListSetValue(&r->head[0], 0, 1.0f);
  cfeActorEvaluate(r, 6);
  EXPECT_FLOAT_EQ(r->headTarget.z, -7.0f);
  EXPECT_TRUE(r->lookFlags & CFE_LOOK_AT_HEAD_TARGET);
}

// Records are numbered in the order they are added, so the parent is 0 and the child is 1. That
// makes the key of 1 at frame 30 point the child at itself.
TEST_F(CfeEval, ParentsAttachByActorAndJointAndBadIndexesAttachNothing) {
  CfeActorRec *parent = actor();
  CfeActorRec *child = actor();
  cfeListSetValue(&child->body[16], 0, -1.0f);  // no joint: the parent's root
  cfeListSetValue(&child->body[15], 0, 0.0f);
  cfeListSetValue(&child->body[15], 10, -1.0f);
  cfeListSetValue(&child->body[15], 20, 9.0f);  // no such actor
  cfeListSetValue(&child->body[15], 30, 1.0f);  // itself
  cfeActorEvaluate(child, 0);
  EXPECT_EQ(child->pAct->parent, parent->pAct);
  cfeActorEvaluate(child, 1);  // again every frame: still one child
  s32 children = 0;
  // Counts how often the child appears in the parent's list, because attaching again each frame
  // must not add a second entry.
  for (ZorvActor *c : parent->pAct->children) children += c == child->pAct;
  EXPECT_EQ(children, 1);
  cfeActorEvaluate(child, 10);
  EXPECT_EQ(child->pAct->parent, nullptr);
  // Keeps the reports about the bad indexes out of the test output; their wording is not checked.
  zt::StderrCapture cap;
  cfeActorEvaluate(child, 20);
  cfeActorEvaluate(child, 30);
  EXPECT_EQ(child->pAct->parent, nullptr);
}

TEST_F(CfeEval, PartKeysSetAndClearTheirBitOfThePartMask) {
  CfeActorRec *r = actor();
  // The record only points at this local array, so it has to outlive every evaluation in the test.
  // Forty keys reach past the 32 bits of the first mask word.
  CfePartKey keys[40] = {};
  r->partKeys = keys;
  r->partKeyCount = 40;
  cfeListSetValue(&keys[3].track, 0, 1.0f);
  cfeListSetValue(&keys[3].track, 5, 0.0f);
  cfeListSetValue(&keys[35].track, 0, 1.0f);
  r->pAct->secondPartMask[0] = 0x80;  // an unkeyed part keeps its bit
  cfeActorEvaluate(r, 0);
  // Part 3 adds 0x08 to the 0x80 already there, giving 0x88. Part 35 falls in the second word as
  // bit 35 - 32 = 3.
  EXPECT_EQ(r->pAct->secondPartMask[0], 0x88u);
  EXPECT_EQ(r->pAct->secondPartMask[1], 1u << 3);
  cfeActorEvaluate(r, 5);
  // The key at frame 5 clears only bit 3, so the word returns to 0x80. Part 35 has no later key
  // and stays visible.
  EXPECT_EQ(r->pAct->secondPartMask[0], 0x80u);
  EXPECT_EQ(keys[3].visible, 0);
  EXPECT_EQ(keys[35].visible, 1);
}

// The command track is read as 1 spawn, 2 set the owner flag, 3 kill, 4 restart and 0 nothing.
TEST_F(CfeEval, CommandsSpawnEveryFrameTheyHoldAndFourRestartsInOneFrame) {
  CfeEffectRec *e = cfe_effect_add();
  e->group = 2;
  e->number = 5;
  e->owner = -1;
  e->scale = {1, 1, 1, 1};
  // Shifts bind tighter than OR, so this is 5 | 0x2000 | kind: number in the low bits, group from
  // bit 12 up.
  const s32 key = 5 | 2 << 12 | (s32)CFE_EFFECT_KIND_DEFAULT;
  ASSERT_EQ(cfe_effect_key(e), key);
  cfeListSetValue(&e->tracks[CFE_EFFECT_COMMAND], 0, 1.0f);
  cfeListSetValue(&e->tracks[CFE_EFFECT_COMMAND], 3, 0.0f);
  cfeListSetValue(&e->tracks[CFE_EFFECT_COMMAND], 10, 4.0f);
  cfeListSetValue(&e->tracks[CFE_EFFECT_COMMAND], 11, 2.0f);
  cfeListSetValue(&e->tracks[CFE_EFFECT_COMMAND], 12, 3.0f);
  cfeListSetValue(&e->tracks[CFE_EFFECT_START_OFFSET], 0, 40.0f);
  // The command is 1 in frames 0, 1 and 2 and becomes 0 at frame 3, so six evaluations give three
  // spawns. Each spawn also clears flag 128 for its key.
  for (s32 f = 0; f <= 5; ++f) cfeCommandTableEvaluate(f);
  EXPECT_EQ(seen.created, std::vector<s32>(3, key));
  EXPECT_EQ(seen.ownerFlagsCleared, std::vector<s32>(3, key | 128));
  // A start offset of 40 frames is run in 40 / 15 + 1 = 3 steps, using integer division.
  EXPECT_EQ(seen.steps.front(), std::make_pair(40, 40 / 15 + 1));
  EXPECT_TRUE(seen.killed.empty());
  EXPECT_TRUE(seen.owners.empty());  // no owner
  seen = Seen{};
  // A restart is one kill plus one create of the same key within a single evaluation.
  cfeCommandTableEvaluate(10);
  EXPECT_EQ(seen.killed, std::vector<s32>{key});
  EXPECT_EQ(seen.created, std::vector<s32>{key});
  cfeCommandTableEvaluate(11);
  EXPECT_EQ(seen.ownerFlagsSet, std::vector<s32>{key | 128});
  cfeCommandTableEvaluate(12);
  // The record was not emptied after frame 10, so the two kills are the restart's and the one at
  // frame 12, while the single create is still the restart's.
  EXPECT_EQ(seen.killed.size(), 2u);
  EXPECT_EQ(seen.created.size(), 1u);
}

// Both frames spawn, but only frame 0 names an existing actor. The owner call must then be left
// out at frame 1 without stopping the spawn, hence two creates and one owner.
TEST_F(CfeEval, SpawnedEffectsFollowALoadedOwnerAndTheSourceKind) {
  CfeActorRec *r = actor();
  CfeEffectRec *e = cfe_effect_add();
  e->sourceFlag = 1;
  e->number = 7;
  e->owner = 0;
  cfeListSetValue(&e->tracks[CFE_EFFECT_COMMAND], 0, 1.0f);
  cfeListSetValue(&e->tracks[CFE_EFFECT_OWNER], 0, 0.0f);
  cfeListSetValue(&e->tracks[CFE_EFFECT_OWNER], 1, 4.0f);  // names no actor from frame 1
  cfeCommandTableEvaluate(0);
  cfeCommandTableEvaluate(1);
  EXPECT_EQ(seen.created, std::vector<s32>(2, 7 | (s32)CFE_EFFECT_KIND_SOURCE));
  EXPECT_EQ(seen.owners, std::vector<void *>{r->pAct});
}

TEST_F(CfeEval, MonitorsAreSkippedClippedOrDrawnAndTheirMoviesAdvance) {
  camera();
  CfeMonitorRec *m = cfe_monitor_add();
  m->movie.width = 100;
  m->movie.height = 60;
  // Only the pointers matter here, since the fakes do not read any pixels; a monitor with null
  // buffers is ignored, as the end of the test shows.
  u8 frames[2][64];
  m->movie.outBuf[0] = frames[0];
  m->movie.outBuf[1] = frames[1];
  struct Case {
    ZglVector position;
    f32 scaleZ;
    s32 paused, rewind;
    s32 plays, draws, rewinds;
    const char *what;
  };
  // The camera looks down -z, so z -10 is in front and z 10 behind. The pair at x 37.6 and 37.0
  // brackets the side edge: a monitor is drawn only if it lies wholly inside the view. Clipping
  // stops the draw but not the movie, while pausing does the opposite.
  static const Case cases[] = {
      {{0, 0, -10, 1}, 1.0f, 0, 0, 1, 1, 0, "in front"},
      {{0, 0, -10, 1}, 0.5f, 1, 0, 0, 1, 0, "paused: drawn, held"},
      {{0, 0, 10, 1}, 1.0f, 0, 0, 1, 0, 0, "behind: clipped, still advancing"},
      {{60, 0, -10, 1}, 1.0f, 0, 0, 1, 0, 0, "beside: clipped"},
      {{37.6f, 0, -10, 1}, 1.0f, 0, 0, 1, 0, 0, "one edge over the side: clipped"},
      {{37.0f, 0, -10, 1}, 1.0f, 0, 0, 1, 1, 0, "just inside: drawn"},
      {{0, 0, -10, 1}, 0.01f, 0, 1, 0, 0, 1, "too small: skipped, rewound"},
  };
  for (const Case &c : cases) {
    seen = Seen{};
    m->position = c.position;
    m->scale = {1.0f, 1.0f, c.scaleZ, 1.0f};
    m->rewind = c.rewind;
    cfeEntryTableUpdate(c.paused);
    EXPECT_EQ(seen.plays, c.plays) << c.what;
    EXPECT_EQ(seen.draws, c.draws) << c.what;
    EXPECT_EQ(seen.rewinds, c.rewinds) << c.what;
    // The z scale also sets the opacity: 1.0 gives 128 and 0.5 gives 64. Rows without a draw have
    // no alpha to compare.
    if (c.draws) EXPECT_EQ(seen.alpha, (u8)(128 * c.scaleZ)) << c.what;
  }
  // A movie that never opened has no frame buffers: nothing at all.
  seen = Seen{};
  m->position = {0, 0, -10, 1};
  m->scale = {1, 1, 1, 1};
  m->movie.outBuf[0] = m->movie.outBuf[1] = nullptr;
  cfeEntryTableUpdate(0);
  EXPECT_EQ(seen.plays + seen.draws, 0);
}

TEST_F(CfeEval, ADrawnMonitorSendsItsNewestFrameToTheTextureItsQuadReads) {
  ASSERT_TRUE(zt::pxy_rig_reset());
  camera();
  // The real draw call is needed here, because the test reads the packets it builds and not just a
  // counter.
  cfe_eval_set_calls_for_tests(nullptr);
  CfeMonitorRec *m = cfe_monitor_add();
  m->movie.width = 64;
  m->movie.height = 32;
  // Four 32-bit pixels fit a 16-byte quadword, so a 64 x 32 frame takes 512 of them.
  m->movie.frameQwc = 64 * 32 / 4;
  m->position = {0, 0, -10, 1};
  m->scale = {1, 1, 1, 1};
  u32 buffer[2];
  for (s32 i = 0; i < 2; ++i) {
    buffer[i] = GameResBufferAlloc((m->movie.frameQwc + 2) * 16);
    ASSERT_NE(buffer[i], 0u);
    m->movie.outBuf[i] = (void *)(uintptr_t)buffer[i];
  }
  // Converts the renderer's texture base to the block address used by both the image upload and
  // TEX0.
  const u32 tbp = sRender.sRenderTextureBase * 32;
  // The selector set: frame A was written last; clear: frame B.
  for (const u8 selector : {1, 0}) {
    SCOPED_TRACE(int(selector));
    m->movie.outIndex = selector;
    // Marks the packet position before drawing, so that only this draw's events and uploads are
    // examined.
    const u32 *from = zt::pxy_rig_mark();
    ASSERT_EQ(cfeEntryDrawMovie(m), 1);
    const std::vector<zt::VifEvent> ev = zt::pxy_rig_events_since(from);
    const std::vector<zt::ImageUpload> up = zt::vif_image_uploads(from, zglPacketGetCurrent()->pk.pos);
    ASSERT_EQ(up.size(), 1u);
    // The selector names the buffer to be written next in effect, so the picture to show is in the
    // other one: 1 gives buffer 0, and 0 gives buffer 1.
    EXPECT_EQ(up[0].addr, buffer[selector ? 0 : 1]);
    EXPECT_EQ(up[0].dbp(), tbp);
    EXPECT_EQ(up[0].dbw(), 1u);
    // The buffer width is counted in units of 64 pixels, and format 0 is 32-bit colour.
    EXPECT_EQ(up[0].dpsm(), 0u);
    EXPECT_EQ(up[0].rrw(), 64u);
    EXPECT_EQ(up[0].rrh(), 32u);
    // The quad's queue comes after the pixels and reads the same place.
    size_t pixels = ev.size(), queue = ev.size();
    // Keeps the first reference to the frame and the last queue found in the heap. Pixels must be
    // sent ahead of the queue, or the quad would sample what was in the texture area before.
    for (size_t i = 0; i < ev.size(); ++i) {
      if (ev[i].kind == zt::VifEvent::REF && ev[i].addr == up[0].addr && pixels == ev.size()) pixels = i;
      if (zt::pxy_rig_in_heap(ev[i])) queue = i;
    }
    ASSERT_LT(pixels, queue);
    EXPECT_EQ(ev[pixels].qwc, 512u) << "64 x 32 pixels of 32 bits";
    u64 tex0 = 0;
    for (const auto &[reg, value] : zt::pxy_rig_queue(ev[queue]).writes)
      if (reg == 0x06) tex0 = value;
    // Register 0x06 is TEX0_1: base address in bits 0 to 13, buffer width from bit 14, then the
    // width and height as powers of two from bits 26 and 30. So 64 x 32 reads as 6 and 5.
    EXPECT_EQ(tex0 & 0x3FFF, tbp);
    EXPECT_EQ(tex0 >> 14 & 0x3F, 1u);
    EXPECT_EQ(tex0 >> 26 & 0xF, 6u) << "64 wide";
    EXPECT_EQ(tex0 >> 30 & 0xF, 5u) << "32 high";
  }
  // A frame larger than its buffer is not sent; the quad still goes.
  m->movie.frameQwc = 100;
  const u32 *from = zt::pxy_rig_mark();
  {
    zt::StderrCapture cap;
    ASSERT_EQ(cfeEntryDrawMovie(m), 1);
    EXPECT_NE(cap.take().find("does not fit its 100-quadword buffer"), std::string::npos);
  }
  EXPECT_TRUE(zt::vif_image_uploads(from, zglPacketGetCurrent()->pk.pos).empty());
  EXPECT_EQ(zt::pxy_rig_queues(zt::pxy_rig_events_since(from)).size(), 1u);
}

TEST_F(CfeEval, ShakeStaysWithinItsAmplitudeAndRetargetsEveryPeriodPlusOneFrames) {
  camera();
  CfeCameraRec *c = cfe_camera();
  // Channels 0 to 2 carry the place and 3 to 5 the angles. Steady values of 5 and 0.25 mean that
  // any difference measured below comes from the shake.
  for (s32 ch = 0; ch < 6; ++ch) cfeListSetValue(&c->tracks[ch], 0, ch < 3 ? 5.0f : 0.25f);
  cfeListSetValue(&c->tracks[7], 0, 1.0f);
  // A period of 10 retargets every 11 frames. The amplitude of 100 on the next channel corresponds
  // to the bounds checked below, 0.1 for the place and 0.01 for the angles.
  cfeListSetValue(&c->tracks[8], 0, 10.0f);
  cfeListSetValue(&c->tracks[9], 0, 100.0f);
  cfeListSetValue(&c->tracks[7], 200, 0.0f);
  std::vector<s32> retargets;
  f32 previous[6] = {};
  f32 largest[2] = {};
  for (s32 f = 0; f < 200; ++f) {
    cfeCameraEvaluate(f);
    const sCamera *cam0 = c->camera;
    // Walks x, y and z as three consecutive floats from the address of x.
    const f32 *place = &cam0->shootPlace.x, *angle = &cam0->shootAngle.x;
    for (s32 i = 0; i < 3; ++i) {
      EXPECT_LE(std::fabs(place[i] - 5.0f), 0.1f + 1e-5f) << f;
      EXPECT_LE(std::fabs(angle[i] - 0.25f), 0.01f + 1e-6f) << f;
      // Remembers the largest offset of each kind, because a camera that did not shake at all
      // would also pass the upper bounds.
      largest[0] = std::fmax(largest[0], std::fabs(place[i] - 5.0f));
      largest[1] = std::fmax(largest[1], std::fabs(angle[i] - 0.25f));
    }
    // Notes each frame on which any of the six targets changed. The comparison starts from zeros,
    // so the first random target counts as a change too.
    if (memcmp(previous, c->shakeTarget, sizeof previous) != 0) retargets.push_back(f);
    memcpy(previous, c->shakeTarget, sizeof previous);
  }
  ASSERT_GE(retargets.size(), 10u);
  for (size_t i = 1; i < retargets.size(); ++i) EXPECT_EQ(retargets[i] - retargets[i - 1], 11);
  EXPECT_GT(largest[0], 0.02f);  // it does shake
  EXPECT_GT(largest[1], 0.002f);
  cfeCameraEvaluate(200);  // off: back on the track, offsets gone
  EXPECT_FLOAT_EQ(c->camera->shootPlace.x, 5.0f);
  EXPECT_EQ(c->shakeCountdown, 0);
}

TEST_F(CfeEval, LightChannelsZeroToTwoChangeNothingAndTheOthersReachTheLightSet) {
  const sLightSet before = *cfe_light_set();
  CfeLightRow rowsBefore[CFE_LIGHT_ROWS];
  for (s32 r = 0; r < CFE_LIGHT_ROWS; ++r) {
    for (s32 ch = 0; ch < 3; ++ch) cfeListSetValue(&cfe_light_row_at(r)->tracks[ch], 0, 9.0f);
    // Copied after the keys are set, since keying changes the track pointers in the row. The
    // comparison further down then sees only what the evaluation wrote.
    rowsBefore[r] = *cfe_light_row_at(r);
  }
  cfeLightTableEvaluate(0);
  EXPECT_EQ(memcmp(&before, cfe_light_set(), sizeof before), 0);
  for (s32 r = 0; r < CFE_LIGHT_ROWS; ++r) EXPECT_EQ(memcmp(&rowsBefore[r], cfe_light_row_at(r), sizeof rowsBefore[r]), 0);
  // Colour and angles of row 1 land in light 0's colour and direction.
  CfeLightRow *row = cfe_light_row_at(1);
  cfeListSetValue(&row->tracks[6], 0, 0.5f);
  // A quarter turn swings the direction onto the x axis. Only its size is checked, so either sign
  // passes.
  cfeListSetValue(&row->tracks[4], 0, 1.5707964f);
  cfeLightTableEvaluate(0);
  EXPECT_FLOAT_EQ(row->colour->x, 0.5f);
  EXPECT_NEAR(std::fabs(row->direction->x), 1.0f, 0.01f);
  EXPECT_NEAR(row->direction->z, 0.0f, 0.01f);
}

// Each pair of keys is sampled halfway, at frame 5, where smooth and stepped channels differ. The
// slot kind stays at 3 instead of passing through 6, while the parameter does interpolate.
TEST_F(CfeEval, FogSlotsAndSoundSampleByTheirChannelRules) {
  CfeFogRec *fog = cfe_fog();
  cfeListSetValueLinear(&fog->tracks[3], 0, 0.0f);
  cfeListSetValueLinear(&fog->tracks[3], 10, 10.0f);
  cfeListSetValueLinear(&fog->tracks[7], 0, 0.0f);
  cfeListSetValueLinear(&fog->tracks[7], 10, 1.0f);
  cfeGlobalEvaluate(5);
  EXPECT_FLOAT_EQ(fog->params[0], 5.0f);  // smooth
  EXPECT_EQ(fog->enable, 0);              // step: the earlier key
  EXPECT_FLOAT_EQ(fog->params[1], 20.0f);  // unkeyed: its default
  CfeScreenSlot *slot = cfe_screen_slot_at(2);
  cfeListSetValueLinear(&slot->tracks[0], 0, 3.0f);
  cfeListSetValueLinear(&slot->tracks[0], 10, 9.0f);
  cfeListSetValueLinear(&slot->tracks[2], 0, 0.0f);
  cfeListSetValueLinear(&slot->tracks[2], 10, 15.0f);
  cfeSlotTableEvaluate(5);
  EXPECT_EQ(slot->kind, 3);
  EXPECT_EQ(slot->parameter, 7);  // 7.5 truncated
  // No key was set on this channel, so the slot keeps a value of 1.
  EXPECT_FLOAT_EQ(slot->value, 1.0f);
  CfeSoundRec *snd = cfe_sound_at(0);
  cfeListSetValue(&snd->tracks[0], 0, 27.0f);
  cfeSndTableEvaluate(0);
  EXPECT_EQ(snd->volume, 27);
}

}  // namespace
