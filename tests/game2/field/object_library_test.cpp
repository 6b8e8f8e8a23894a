// The object library: heap 4 over what of its range lies in main memory,
// its block made the resource arena, an actor made from a loaded set, and
// a refused load reported with the slot left null.
#include "game2/field/object_library.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game2/field/resource.h"
#include "game2/field/rg_heap.h"
#include "game2/motion/zorv_actor.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

struct ObjectLibrary : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    rg_heap_reset_for_tests();
    ZorvActorPoolInitDefault();
  }
  void TearDown() override {
    oLibExit();
    zorv_actor_reset_for_tests();
    rg_heap_reset_for_tests();
  }
};

TEST_F(ObjectLibrary, InitTakesItsBlockInsideMainMemoryAndMakesItTheArena) {
  zt::StderrCapture log;
  oLibInit();
  const std::string said = log.take();
  EXPECT_EQ(said.find("lies outside"), std::string::npos) << said;
  const RgHeapInstance *h = InstanceOfRgHeapById(RG_HEAP_ID_SYSTEM);
  EXPECT_EQ(h->core.top, (u8 *)(uintptr_t)OLIB_HEAP_BASE);
  EXPECT_EQ(h->core.size, OLIB_HEAP_BYTES);
  ASSERT_NE(oLibHandle, nullptr);
  const u32 handle = (u32)(uintptr_t)oLibHandle;
  EXPECT_GE(handle, OLIB_HEAP_BASE);
  EXPECT_LE(handle + OLIB_BLOCK_BYTES, 0x2000000u) << "the block lies inside main memory";
  EXPECT_EQ(gameResBlockTable[0].address, handle);
  EXPECT_EQ(gameResBlockTable[0].size, OLIB_ARENA_BYTES);
  oLibExit();
  EXPECT_EQ(oLibHandle, nullptr);
  oLibInit();
  EXPECT_EQ((u32)(uintptr_t)oLibHandle, handle) << "the block was given back";
}

TEST_F(ObjectLibrary, AnActorFromALoadedSet) {
  oLibInit();
  const s32 id = 0x10003;  // a player model of the first file group
  const u32 set = GameResBufferAllocOwned(id, 4096);
  ASSERT_NE(set, 0u);
  u32 *words = zt::words_at(set);
  memset(words, 0, 64);
  words[0] = set + 64;  // the model
  words[1] = set + 128;  // textures
  ZorvActor *slot = (ZorvActor *)1;
  oLibLoadObject(&slot, id);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->stateBits & ZORV_ACTOR_IN_USE);
  EXPECT_EQ(slot->resourceId, id);
  EXPECT_EQ(slot->type, 1u);
  EXPECT_EQ((u32)(uintptr_t)slot->model, set + 64);
  EXPECT_EQ((u32)(uintptr_t)slot->texture, set + 128);
  EXPECT_EQ(slot->hierarchy, nullptr);
  EXPECT_EQ(slot->mode, 0);
  EXPECT_EQ(slot->selector, 0);
}

TEST_F(ObjectLibrary, ARefusedLoadIsReportedAndLeavesTheSlotNull) {
  oLibInit();
  const s32 ids[] = {0x7F0001, 0x10004};  // no file group; a model not on any disc here
  for (s32 id : ids) {
    ZorvActor *slot = (ZorvActor *)1;
    zt::StdoutCapture out;
    oLibLoadObject(&slot, id);
    EXPECT_NE(out.take().find("ASSERTION <../oLib.euc, 157> :: GameResLoadID(Id, &SrcData, NULL, NULL) != -1"),
              std::string::npos)
        << std::hex << id;
    EXPECT_EQ(slot, nullptr) << std::hex << id;
  }
  EXPECT_EQ(ZorvActorPoolGet(0)->stateBits & ZORV_ACTOR_IN_USE, 0) << "no actor taken";
}

}  // namespace
