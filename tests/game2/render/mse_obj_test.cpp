// The battle effect objects: the pool's capacity and its fixed range, the
// four passes over the live objects (the walk's end, frees that wait for
// pass 3, the image mapper chosen once per run), the camera data of pass
// 0, the hooks, and procedures whose address has no function.
#include "game2/render/mse_obj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/math/mmath.h"
#include "game2/effect/image_mapper.h"
#include "game2/engine/camera.h"
#include "game2/engine/studio.h"
#include "game2/field/resource.h"
#include "platform/console/program.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// Procedures at console addresses, each recording the slot and the pass.
std::vector<std::pair<s32, int>> calls;
s32 slot_of(const MSeObj *o) { return (s32)(o - MSeObjPool); }
void phase(MSeObj *o) { calls.push_back({slot_of(o), 0}); }
void extra(MSeObj *o) { calls.push_back({slot_of(o), 1}); }
void draw(MSeObj *o) { calls.push_back({slot_of(o), 2 + 10 * svImageMapperCurrent}); }
void step(MSeObj *o) { calls.push_back({slot_of(o), 3}); }
constexpr u32 PHASE = 0x7E1000, EXTRA = 0x7E1010, DRAW = 0x7E1020, STEP = 0x7E1030, NOWHERE = 0x7E1040;
PC_CODE_MAP(0, PHASE, phase);
PC_CODE_MAP(0, EXTRA, extra);
PC_CODE_MAP(0, DRAW, draw);
PC_CODE_MAP(0, STEP, step);

int hook1_runs, hook2_runs;
void hook1() { ++hook1_runs; }
void hook2() { ++hook2_runs; }

// The resource arena as other tests left it, put back afterwards.
struct SavedArena {
  GameResBlock table[GAME_RES_BLOCKS];
  SavedArena() { memcpy(table, gameResBlockTable, sizeof table); }
  ~SavedArena() { memcpy(gameResBlockTable, table, sizeof table); }
};

struct EffectObjects : testing::Test {
  SavedArena arena;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    // A battle's arena, below the pool.
    GameResourceInit(0x1000000, 0xF00000);
    calls.clear();
    hook1_runs = hook2_runs = 0;
    MSeObjInit();
    ASSERT_EQ(MSeObjReady & 1, 1);
  }
  void TearDown() override { MSeObjShutdown(); }
  // Every object live, then all but `keep` freed at once.
  void keep_only(std::initializer_list<s32> keep) {
    while (MSeObjAlloc()) {
    }
    for (s32 i = 0; i < MSE_OBJ_COUNT; ++i) {
      bool kept = false;
      for (s32 k : keep) kept |= k == i;
      if (!kept) MSeObjPool[i].flags = 0;
    }
    MSeObjCount = (s32)keep.size();
  }
};

TEST_F(EffectObjects, TheInitialisedPoolIsClearedAndHolds127) {
  EXPECT_EQ((u32)(uintptr_t)MSeObjPool, MSE_OBJ_POOL_ADDR);
  MSeObj *first = MSeObjAlloc();
  ASSERT_EQ(first, &MSeObjPool[0]);
  first->work[5] = 9;
  first->drawProc = DRAW;
  MSeObjRequestFree(first);
  MSeObjProc(3);
  EXPECT_EQ(first->flags, 0);
  MSeObj *again = MSeObjAlloc();
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->flags, MSE_OBJ_LIVE);
  EXPECT_EQ(again->drawProc, 0u);
  EXPECT_EQ(again->work[5], 9) << "the work area keeps what it held";
  for (int i = 1; i < MSE_OBJ_COUNT; ++i) ASSERT_NE(MSeObjAlloc(), nullptr) << i;
  EXPECT_EQ(MSeObjCount, 127);
  EXPECT_EQ(MSeObjAlloc(), nullptr) << "the 128th";
  MSeObjInit();
  EXPECT_EQ(MSeObjCount, 0);
  EXPECT_EQ(MSeObjPool[0].work[5], 0) << "init clears the pool";
}

TEST_F(EffectObjects, AFreeAskedInAnyPassWaitsForThatFramesPass3) {
  for (int asked = 0; asked < 3; ++asked) {
    SCOPED_TRACE(asked);
    calls.clear();
    MSeObj *o = MSeObjAlloc();
    o->phaseProc = PHASE, o->extraProc = EXTRA, o->drawProc = DRAW, o->stepProc = STEP;
    for (int pass = 0; pass < 4; ++pass) {
      if (pass == asked) MSeObjRequestFree(o);
      MSeObjProc(pass);
      if (pass < 3) {
        EXPECT_EQ(o->flags & MSE_OBJ_LIVE, MSE_OBJ_LIVE) << pass;
      }
    }
    EXPECT_EQ(o->flags, 0);
    EXPECT_EQ(MSeObjCount, 0);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.back(), std::make_pair((s32)0, 3)) << "the step ran once more";
    calls.clear();
    for (int pass = 0; pass < 4; ++pass) MSeObjProc(pass);
    EXPECT_TRUE(calls.empty()) << "freed objects are not visited";
  }
}

TEST_F(EffectObjects, APassStopsAtTheLastLiveObjectCounted) {
  keep_only({5, 40});
  MSeObjPool[5].phaseProc = MSeObjPool[40].phaseProc = PHASE;
  // Live but past the count: not visited.
  MSeObjPool[90].flags = MSE_OBJ_LIVE;
  MSeObjPool[90].phaseProc = PHASE;
  MSeObjProc(0);
  const std::vector<std::pair<s32, int>> want = {{5, 0}, {40, 0}};
  EXPECT_EQ(calls, want);
  // A count of 0 walks the whole pool.
  calls.clear();
  MSeObjCount = 0;
  MSeObjProc(0);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(EffectObjects, TheMapperIsSelectedOncePerRunOfEqualIds) {
  keep_only({1, 2, 3, 4, 6, 8});
  const struct {
    s32 slot, mapper;
    bool draws;
  } objects[] = {{1, 0, true}, {2, 7, true}, {3, 7, true}, {4, 12, false}, {6, 0, true}, {8, 9, true}};
  for (const auto &o : objects) {
    MSeObjPool[o.slot].mapperId = o.mapper;
    MSeObjPool[o.slot].drawProc = o.draws ? DRAW : 0;
  }
  const u32 before = svImageMapperLoads;
  MSeObjProc(2);
  // Mapper 0 first; 7 once for slots 2 and 3; slot 4 draws nothing and
  // switches nothing; slot 6 (0) draws with 7; then 9.
  const std::vector<std::pair<s32, int>> want = {{1, 2}, {2, 72}, {3, 72}, {6, 72}, {8, 92}};
  EXPECT_EQ(calls, want);
  EXPECT_EQ(svImageMapperLoads - before, 3u);
  svForceImageMapper(SV_IMAGE_LISTS);  // no such list: nothing happens
  EXPECT_EQ(svImageMapperCurrent, 9);
  EXPECT_EQ(svImageMapperLoads - before, 3u);
}

TEST_F(EffectObjects, HooksRunAfterPasses1And2AndPass0FillsTheCameraData) {
  EXPECT_EQ(MSeSetMode1Hook(hook1), hook1);
  MSeSetMode2Hook(hook2);
  for (int pass = 0; pass < 4; ++pass) MSeObjProc(pass);
  EXPECT_EQ(hook1_runs, 1);
  EXPECT_EQ(hook2_runs, 1);
  sCamera *cam = zglStudioGetCamera2(0);
  cam->shootAngle = {0.3f, -0.8f, 0.2f, 0};
  cam->clipMatrix.m[3][1] = 42.0f;
  MSeObjProc(0);
  EXPECT_EQ(MEfCamParams.camera, (u32)(uintptr_t)cam);
  EXPECT_EQ(MEfCamParams.clipMatrix.m[3][1], 42.0f);
  EXPECT_EQ(MEfCamParams.shootAngle.y, -0.8f);
  ZglMatrix want;
  MMathRotateMatrixYXZ(&want, nullptr, &cam->shootAngle);
  EXPECT_EQ(memcmp(&MEfCamParams.rotation, &want, sizeof want), 0);
}

TEST_F(EffectObjects, AnotherPassIsWarnedAboutAndNothingRunsWithoutThePool) {
  MSeObj *o = MSeObjAlloc();
  o->stepProc = STEP;
  {
    zt::StdoutCapture out;
    MSeObjProc(4);
    EXPECT_NE(out.take().find("MSeObjProc: Invalid type [4]"), std::string::npos);
  }
  EXPECT_TRUE(calls.empty());
  MSeObjShutdown();
  MSeObjProc(3);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(MSeObjAlloc(), nullptr);
}

TEST_F(EffectObjects, AProcedureAddressWithoutAFunctionFreesTheObject) {
  MSeObj *o = MSeObjAlloc(), *next = MSeObjAlloc();
  o->extraProc = NOWHERE;
  next->extraProc = EXTRA;
  zt::StderrCapture err;
  MSeObjProc(1);
  MSeObjProc(1);
  const std::string e = err.take();
  EXPECT_EQ(zt::times_said(e, "no function at PS2 address 0x7e1040"), 1u) << e;
  EXPECT_EQ(o->flags, 0);
  EXPECT_EQ(MSeObjCount, 1);
  const std::vector<std::pair<s32, int>> want = {{1, 1}, {1, 1}};
  EXPECT_EQ(calls, want) << "the next object still runs";
}

TEST(EffectObjectPool, ARangeTheArenaCoversLeavesThePoolUnusable) {
  ASSERT_TRUE(zt::console_windows());
  SavedArena arena;
  GameResourceInit(GAME_RES_ARENA_BASE, GAME_RES_ARENA_BYTES);  // up to the end of main memory
  // A buffer in use up to the end of the arena reaches into the range.
  ASSERT_NE(GameResBufferAlloc(GAME_RES_ARENA_BYTES), 0u);
  zt::StderrCapture err;
  zt::StdoutCapture out;
  MSeObjInit();
  EXPECT_EQ(MSeObjReady & 1, 0);
  EXPECT_EQ(MSeObjPool, nullptr);
  EXPECT_EQ(MSeObjAlloc(), nullptr);
  EXPECT_NE(err.take().find("is not free main memory"), std::string::npos);
  EXPECT_NE(out.take().find("ASSERTION"), std::string::npos);
}

// The field's whole arena covers the pool's range: while the pool lives the
// range is an arena block of its own, so no buffer is placed over it, and
// the shutdown gives it back.
TEST(EffectObjectPool, APoolInTheFreeArenaHoldsItsRangeAsABlockUntilTheShutdown) {
  ASSERT_TRUE(zt::console_windows());
  SavedArena arena;
  GameResourceInit(GAME_RES_ARENA_BASE, GAME_RES_ARENA_BYTES);
  const s32 blocks = game_res_block_count();
  MSeObjInit();
  ASSERT_EQ(MSeObjReady & 1, 1);
  const s32 held = game_res_block_holding(MSE_OBJ_POOL_ADDR);
  ASSERT_GT(held, 0);
  EXPECT_EQ(gameResBlockTable[held].address, MSE_OBJ_POOL_ADDR);
  EXPECT_EQ((u32)gameResBlockTable[held].size, MSE_OBJ_POOL_BYTES);
  EXPECT_NE(gameResBlockTable[held].owner, GAME_RES_OWNER_FREE);
  EXPECT_EQ(game_res_block_holding(MSE_OBJ_POOL_ADDR - 1), held - 1) << "the arena below stays a free block";
  MSeObjInit();  // the next battle's reset
  EXPECT_EQ(game_res_block_holding(MSE_OBJ_POOL_ADDR), held);
  // Buffers fill the arena around the pool, never over it.
  const u32 pool_end = MSE_OBJ_POOL_ADDR + MSE_OBJ_POOL_BYTES;
  for (s32 size : {0xF00000, 0x40000, 0x10000, 0x4000}) {
    for (u32 at = GameResBufferAlloc(size); at; at = GameResBufferAlloc(size)) {
      const u32 end = at + (u32)size;
      EXPECT_TRUE(end <= MSE_OBJ_POOL_ADDR || at >= pool_end) << std::hex << at << " - " << end;
    }
  }
  MSeObjShutdown();
  EXPECT_EQ(gameResBlockTable[game_res_block_holding(MSE_OBJ_POOL_ADDR)].owner, GAME_RES_OWNER_FREE);
  GameResourceReset();
  EXPECT_EQ(game_res_block_count(), blocks);
}

}  // namespace
