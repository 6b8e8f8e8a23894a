// The three player model slots over the arena on disc 1: their regions laid
// out at field start, an id already in a slot only recorded, a slot holding
// a model over three blocks cleared back to one "(Player)" block, regions
// released into the per-scene part and rebuilt, a set larger than its slot,
// and a region whose block is lost.
#include "game2/field/player_slots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/field/file_sets_fixture.h"
#include "game2/field/player.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"

namespace {

using zt_res2::at;
using zt_res2::word;

const GameResBlock &rec(s32 i) { return gameResBlockTable[i]; }
u32 slot(s32 s) { return resPlayerModelSlots[s].buffer; }
std::string text(u32 address) { return std::string((const char *)zt::bytes_at(address)); }
// Blocks are looked up by their exact start address. The tests take 0 to mean that no block begins
// there.
s32 block_at(u32 address) { return GameResBlockFindByBuffer(address); }

// Each test starts from a fresh field start, with the three regions laid out and no model loaded
// by the fixture.
class Game2PlayerSlots : public zt_res2::ArenaOnDisc {
 protected:
  void SetUp() override {
    ArenaOnDisc::SetUp();
    // The capture surrounds only the slot setup, so `log` holds the region lines that the first
    // test looks for.
    zt::StderrCapture cap;
    resPlayerSlotsInit();
    log = cap.take();
    resSelectSlot(1);
  }
  std::string log;
};

TEST_F(Game2PlayerSlots, FieldStartLaysTheCommonMotionAndThreeRegionsBelowTheBase) {
  const u32 base = GAME_RES_ARENA_BASE;
  EXPECT_EQ(rec(1).owner, RES_COMMON_MOTION_ID);
  EXPECT_EQ(rec(1).size, 6144);
  EXPECT_EQ(at(base, zt::game2_file("motion\\common.zap")), zt::game2_file("motion\\common.zap"));
  for (s32 s = 0; s < RES_PLAYER_SLOTS; ++s) {
    SCOPED_TRACE(s);
    // Slot and padding repeat as one stride: slot 1 begins one 810944-byte region and one padding
    // after slot 0, which itself follows the 6144 bytes of common motion.
    const u32 at_slot = base + 6144 + (u32)s * (RES_PLAYER_SLOT_BYTES + RES_PLAYER_PAD_BYTES);
    EXPECT_EQ(slot(s), at_slot);
    const s32 i = block_at(at_slot);
    // The common motion is block 1, so the slots take blocks 2, 4 and 6 and their paddings 3, 5
    // and 7. That leaves 8 for the base block.
    ASSERT_EQ(i, 2 + 2 * s);
    EXPECT_EQ(rec(i).size, RES_PLAYER_SLOT_BYTES);
    EXPECT_TRUE(game_res_owner_anonymous(rec(i).owner));
    EXPECT_EQ(text(at_slot), "(Player#" + std::to_string(s) + ")");
    EXPECT_EQ(rec(i + 1).size, RES_PLAYER_PAD_BYTES);
    EXPECT_EQ(text(rec(i + 1).address), "(padding)");
    char line[64];
    snprintf(line, sizeof line, "res: player slot %d at %#x, 810944 bytes", (int)s, (unsigned)at_slot);
    EXPECT_NE(log.find(line), std::string::npos) << log;
  }
  // The slot table has an entry past the three real slots. Its buffer marks the end of the
  // regions, and the other tests use it as the base block's fixed address.
  EXPECT_EQ(resPlayerModelSlots[3].buffer, rec(8).address) << "where the per-scene part begins";
  EXPECT_EQ(game_res_base_index(), 8);
}

TEST_F(Game2PlayerSlots, AnIdInItsSlotIsOnlyRecordedAndOneElsewhereOnlyReported) {
  u32 address = 0;
  // A load splits the region's block, so the base block's index changes while its address stays.
  // An index kept from before a load is stale and has to be asked for again.
  const s32 base = resPlayerSlotLoadID(1, zt::G2_PC_FULL, &address);
  EXPECT_EQ(base, block_at(resPlayerModelSlots[3].buffer)) << "the base block, moved up by the split";
  EXPECT_EQ(base, game_res_base_index());
  EXPECT_EQ(address, slot(1));
  EXPECT_EQ(resPlayerModelSlots[1].loadedId, zt::G2_PC_FULL);
  const std::string pxy = zt::game2_file("model\\char\\pc\\pc001.pxy");
  EXPECT_EQ(at(word(address, ZGL_SET_PXY), pxy), pxy);
  EXPECT_EQ(resPlayerSlotFindByOwner(zt::G2_PC_FULL), 1);
  EXPECT_EQ(resPlayerSlotFindByOwner(zt::G2_PC_H), -1);
  EXPECT_EQ(rec(game_res_base_index()).address, resPlayerModelSlots[3].buffer) << "the base block, found again";

  // Only the slot's record is wiped; the block keeps its owner. Without this the check of
  // `loadedId` below would pass on the first load's value.
  resPlayerModelSlots[1].loadedId = 0;
  GameResBlock before[GAME_RES_BLOCKS];
  memcpy(before, gameResBlockTable, sizeof before);
  memset(zt::bytes_at(word(address, ZGL_SET_PXY)), 0, 16);  // a read would bring these back
  address = 0;
  // The set is found in its own slot, so the result is 1 here and not the base block's index that
  // a real load returns.
  EXPECT_EQ(resPlayerSlotLoadID(1, zt::G2_PC_FULL, &address), 1);
  EXPECT_EQ(address, slot(1));
  EXPECT_EQ(resPlayerModelSlots[1].loadedId, zt::G2_PC_FULL);
  EXPECT_EQ(memcmp(before, gameResBlockTable, sizeof before), 0);
  EXPECT_EQ(zt::bytes_at(word(address, ZGL_SET_PXY), 16), std::string(16, '\0')) << "nothing read";

  u32 elsewhere = 0;
  // This load goes through the general loader, so the set lands outside the player slots.
  ASSERT_EQ(GameResLoadID(zt::G2_PC_SHARED, &elsewhere, nullptr, nullptr), zt::G2_PC_SHARED);
  // For a set held elsewhere the result is its address, and slot 2 is neither filled nor recorded
  // as holding it.
  EXPECT_EQ(resPlayerSlotLoadID(2, zt::G2_PC_SHARED, &address), (s32)elsewhere);
  EXPECT_EQ(address, elsewhere);
  EXPECT_EQ(resPlayerModelSlots[2].loadedId, 0);
}

TEST_F(Game2PlayerSlots, ClearingASlotOverThreeBlocksLeavesOnePlayerBlock) {
  u32 a = 0, b = 0;
  resPlayerSlotLoadID(0, zt::G2_PC_FULL, &a);
  // A second load does not clear the slot first: the new set goes in behind the one already there,
  // 5248 bytes on.
  resPlayerSlotLoadID(0, zt::G2_PC_SHARED, &b);
  ASSERT_EQ(a, slot(0));
  ASSERT_EQ(b, slot(0) + 5248u);
  const s32 first = block_at(slot(0));
  ASSERT_EQ(rec(first + 1).owner, zt::G2_PC_SHARED);
  ASSERT_EQ(rec(first + 2).owner, 0) << "the rest of the region";
  ASSERT_EQ(rec(first + 3).address, slot(0) + (u32)RES_PLAYER_SLOT_BYTES) << "then the padding";
  const s32 blocks = game_res_block_count();
  // Kept as an address because the clear removes two blocks below the base and so lowers its
  // index.
  const u32 base_at = rec(game_res_base_index()).address;
  // A field object drawn from the shared block, with an actor.
  static ZorvActor actor;
  // Only a non-null address is needed, so that the actor losing its model can be seen.
  int model;
  uwamono_reset_for_tests();
  uwamonoRecords[0].state = UWAMONO_CHARACTER;
  // The record names the second set, so a clear that looked only at the slot's first block would
  // leave this actor its model.
  uwamonoRecords[0].source = zt::G2_PC_SHARED;
  uwamonoRecords[0].actor = &actor;
  actor.model = (PxyModel *)&model;
  resPlayerSlotUpdate(0);
  EXPECT_EQ(actor.model, nullptr) << "the actors of its models lose them";
  uwamono_reset_for_tests();
  // Three blocks (two sets and the rest) become one, so the table is two shorter and the padding
  // follows the region directly again.
  EXPECT_EQ(game_res_block_count(), blocks - 2);
  EXPECT_EQ(rec(first).size, RES_PLAYER_SLOT_BYTES);
  EXPECT_EQ(rec(first).owner, GAME_RES_OWNER_ANON);
  EXPECT_EQ(text(slot(0)), "(Player)");
  // "(Player)" is 8 characters, so these 5 bytes are its terminator at offset 8 and the four zero
  // bytes at 9 to 12.
  EXPECT_EQ(zt::bytes_at(slot(0) + 8, 5), std::string(5, '\0')) << "its ending zero and a zero word";
  EXPECT_EQ(text(rec(first + 1).address), "(padding)");
  EXPECT_EQ(resPlayerModelSlots[0].loadedId, 0);
  EXPECT_EQ(GameResFindID(zt::G2_PC_FULL, nullptr), 0u);
  EXPECT_EQ(rec(game_res_base_index()).address, base_at);
  // The region takes a model again.
  const s32 base = resPlayerSlotLoadID(0, zt::G2_PC_H, &a);
  EXPECT_EQ(base, game_res_base_index());
  EXPECT_EQ(a, slot(0));
  EXPECT_EQ(resPlayerModelSlots[0].loadedId, zt::G2_PC_H);
}

TEST_F(Game2PlayerSlots, ReleasedRegionsJoinTheSceneSpaceAndAreRebuilt) {
  // A model in slot 2 shows that a release also drops what the region holds.
  resPlayerSlotLoadID(2, zt::G2_PC_FULL, nullptr);
  // With -2 the regions of slots 1 and 2 are given up and slot 0 stays, unlike the call with 0,
  // which clears slot 0 in place.
  resPlayerSlotUpdate(-2);
  const s32 b = game_res_base_index();
  EXPECT_EQ(rec(b).address, slot(1)) << "the base moved down to slot 1's region";
  EXPECT_EQ(rec(b).owner, 0);
  // The base block runs to the arena's end, so no hole is left where the regions and paddings
  // were.
  EXPECT_EQ(rec(b).address + (u32)rec(b).size, GAME_RES_ARENA_BASE + GAME_RES_ARENA_BYTES);
  EXPECT_EQ(GameResFindID(zt::G2_PC_FULL, nullptr), 0u);
  EXPECT_EQ(text(slot(0)), "(Player#0)") << "slot 0 kept";
  EXPECT_EQ(GameResBlockAlloc(77, 64), b) << "per-scene blocks now start there";
  // The block lies at the start of slot 1's region, which is rebuilt next, so it is given back
  // first.
  GameResBlockFree(b);

  resPlayerSlotsReset();
  for (s32 s = 0; s < RES_PLAYER_SLOTS; ++s) EXPECT_EQ(resPlayerModelSlots[s].loadedId, 0) << "no model to load again";
  for (s32 s : {1, 2}) {
    const s32 i = block_at(slot(s));
    ASSERT_NE(i, 0) << s;
    EXPECT_EQ(rec(i).size, RES_PLAYER_SLOT_BYTES);
    // Rebuilt regions carry the plain "(Player)" text, while field start writes "(Player#1)", so
    // this also tells a rebuilt region from an untouched one.
    EXPECT_EQ(text(slot(s)), "(Player)");
    EXPECT_EQ(rec(i + 1).size, RES_PLAYER_PAD_BYTES);
    EXPECT_EQ(text(rec(i + 1).address), "(padding)");
  }
  EXPECT_EQ(rec(game_res_base_index()).address, resPlayerModelSlots[3].buffer);
}

TEST_F(Game2PlayerSlots, ThePartysModelsFillTheSlotsAroundThoseAlreadyThere) {
  resPlayerSlotLoadID(1, zt::G2_PC_H, nullptr);
  // The model already in slot 1 is passed second; the other two take the free slots 0 and 2 in
  // argument order.
  resPlayerSlotsLoadModels(zt::G2_PC_SHARED, zt::G2_PC_H, zt::G2_PC_NO_TXY);
  EXPECT_EQ(resPlayerSlotFindByOwner(zt::G2_PC_H), 1) << "stays where it was";
  EXPECT_EQ(resPlayerSlotFindByOwner(zt::G2_PC_SHARED), 0);
  EXPECT_EQ(resPlayerSlotFindByOwner(zt::G2_PC_NO_TXY), 2);
  // Once more with the same ids: every one is where it was.
  resPlayerSlotsLoadModels(zt::G2_PC_NO_TXY, zt::G2_PC_SHARED, zt::G2_PC_H);
  // The ids came in another order this time, so placing them by argument position would have moved
  // all three.
  EXPECT_EQ(resPlayerSlotFindByOwner(zt::G2_PC_SHARED), 0);
  EXPECT_EQ(resPlayerSlotFindByOwner(zt::G2_PC_H), 1);
  EXPECT_EQ(resPlayerSlotFindByOwner(zt::G2_PC_NO_TXY), 2);
}

TEST_F(Game2PlayerSlots, ASetLargerThanItsSlotKeepsToTheSlot) {
  u32 address = 0;
  zt::StderrCapture cap;
  resPlayerSlotLoadID(0, zt::G2_PC_BIG, &address);
  // This local hides the fixture's `log`, which holds only the lines of field start.
  const std::string log = cap.take();
  EXPECT_NE(log.find("res: file 0x10006 takes 901504 bytes and player slot 0 has 810944"), std::string::npos) << log;
  // The set takes 901504 bytes, 384 more than the model file's 901120. Those 384 come off the
  // slot's 810944 too, leaving 810560, so the file does not fit.
  EXPECT_NE(log.find("pc006.pxy takes 901120 bytes and 810560 are left in its block: skipped"), std::string::npos) << log;
  ASSERT_EQ(address, slot(0));
  EXPECT_EQ(rec(block_at(slot(0))).size, RES_PLAYER_SLOT_BYTES);
  // Only the file that does not fit is left out: its word in the set stays 0, while the motion
  // file's word is filled.
  EXPECT_EQ(word(address, ZGL_SET_PXY), 0u);
  EXPECT_NE(word(address, ZGL_SET_ZAP), 0u);
  EXPECT_EQ(text(slot(0) + (u32)RES_PLAYER_SLOT_BYTES), "(padding)") << "nothing read past the slot";
}

TEST_F(Game2PlayerSlots, ARegionWithoutItsBlockIsReportedLost) {
  zt::StdoutCapture out;
  zt::StderrCapture err;
  // No block begins 64 bytes into the region, so the lookup by start address fails.
  resPlayerSlotSet(0, slot(0) + 64, slot(0) + (u32)RES_PLAYER_SLOT_BYTES, resPlayerModelSlots[3].buffer);
  // The message goes to stdout and the trap's report to stderr, hence the two captures.
  EXPECT_EQ(out.take(), "block lost\n");
  EXPECT_NE(err.take().find("game asm `break` (debug trap) at asm1"), std::string::npos);
  EXPECT_EQ(text(slot(0)), "(Player#0)") << "the game goes on, the region as it was";
}

}  // namespace
