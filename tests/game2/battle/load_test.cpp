// The battle's file loading on disc 1: the fixed files into their blocks,
// the sets measured then loaded into a slot's arena, resident models, the
// reads counted until they land (a failed one marked missing), the streams
// and the action paths.
#include "game2/battle/load.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/formats/table_rows.h"
#include "game2/battle/debug_config.h"
#include "game2/battle/entry.h"
#include "game2/battle/heap.h"
#include "game2/battle/scene.h"
#include "game2/engine/pad.h"
#include "game2/engine/cd_fixture.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/services.h"
#include "game2/field/game_work.h"
#include "game2/field/resource.h"
#include "game2/field/file_sets.h"
#include "game2/menu/party.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game2_battle.h"
#include "support/game2_disc.h"

namespace {

// Linear search of the fixture's file list by exact path. An unknown path records a failure that
// names it and doesn't stop the test, so a wrong path shows up here first and in the caller's
// comparisons after.
std::string file(const std::string &path) {
  for (const zt::G2BattleFile &f : zt::game2_battle_files())
    if (f.path == path) return f.data;
  ADD_FAILURE() << path;
  return "";
}

// Rounds a size up to whole 2048-byte sectors, the unit in which the loader measures files. 3000 +
// 2047 = 5047, and clearing the low 11 bits gives 4096; a size that is already a multiple, 0
// included, stays as it is.
u32 rounded(size_t n) { return (u32)((n + 2047) & ~(size_t)2047); }

// Every case starts with an idle CD reader, the fixture's table rows, one resident field model and
// a fresh battle heap. Reads are only queued by most loaders; a case calls idle() before it looks
// at the data.
class Load : public zt_cd2::Game2CdDisc {
 protected:
  // The order matters: the reader is reset and the table rows are set before the data system
  // starts, and the field resource arena must exist before the resident model can be allocated in
  // it.
  void SetUp() override {
    Game2CdDisc::SetUp();
    zglCdReset();
    // Static, because a bare pointer into this string is handed to the table code below and has to
    // stay valid while the cases run. It also builds the rows once for all cases.
    static const std::string rows = zt::game2_table_rows();
    table_rows_for_tests(rows.c_str());
    zt::StderrCapture quiet;
    GameResourceInit(GAME_RES_ARENA_BASE, GAME_RES_ARENA_BYTES);
    // A model resident before the battle: part model 7's resource.
    ASSERT_NE(GameResBlockAlloc(0x10008, 4096), 0);
    dataFileInit();
    // The cases take their arenas from this heap with ov01HeapAlloc, so without a start address
    // none of them could run.
    ASSERT_NE(ov01HeapStart.start, nullptr);
  }
  // Outstanding reads are finished first, so none lands in a block after its memory has been given
  // to the next case. The row pointer and the two script addresses are then cleared, since they
  // refer to this case's data.
  void TearDown() override {
    idle();
    dataCdSyncClear();
    zglCdReadCancel(0);
    zglCdReset();
    table_rows_for_tests(nullptr);
    gameWork.mapDataBuffer = gameWork.scriptImage = 0;
    Game2CdDisc::TearDown();
  }
  // Turns the control thread until nothing is being served and nothing waits in the queue. The
  // limit of 2000 turns ends the loop if a read gets stuck, and the case then fails on its
  // dataCdSync count instead of hanging.
  static void idle() {
    for (int n = 0; (zglCdGetServicePending() || zglCdQueuedCount()) && n < 2000; ++n) zglCdControlThread();
  }
  // Counts occurrences, moving on by one character after each find, so overlapping ones count too:
  // "aa" occurs twice in "aaa".
  static size_t count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(Load, TheFixedFilesLandInTheirBlocks) {
  zt::StderrCapture err;
  dataStatFileLoad();
  dataFaceFileLoad();
  dataBattleSeLoad();
  // Three calls make four reads because the battle sounds are two files, a .prj and a .vsf. The
  // count is taken before idle(), while all four are still outstanding.
  EXPECT_EQ(dataCdSync(), 4);
  idle();
  EXPECT_EQ(dataCdSync(), 0);
  const std::string said = err.take();
  for (const char *path : {"btl_data\\stat\\stat.ztx", "motion\\face_all.fap", "sound\\vsf\\battle\\bts_se.prj",
                           "sound\\vsf\\battle\\bts_se.vsf"})
    EXPECT_NE(said.find(std::string("battle: reading ") + path), std::string::npos) << path << "\n" << said;
  const std::string stat = file("btl_data\\stat\\stat.ztx"), face = file("motion\\face_all.fap");
  ASSERT_NE(dataStatBufGet(), nullptr);
  // Only the file's own length is compared: the block is larger than the file, and what follows
  // the data is not part of it.
  EXPECT_EQ(std::string((const char *)dataStatBufGet(), stat.size()), stat);
  ASSERT_NE(dataFaceHandleGet(), nullptr);
  EXPECT_EQ(std::string((const char *)dataFaceHandleGet(), face.size()), face);
  // The block has its fixed size whatever the file's length, so a different stat file needs no
  // other layout.
  EXPECT_EQ(ov01HeapBlockOf(dataStatBufGet())->size, STAT_BUF_BYTES);
  // Walks the heap after the reads have written into its blocks, to show that no block header was
  // overwritten.
  EXPECT_TRUE(ov01_heap_check(nullptr));
}

TEST_F(Load, TheThinkScriptAndItsLibraryShareOneBlock) {
  zt::StderrCapture err;
  // There is no idle() after this load: both files must be in place when the call returns, unlike
  // the queued loads of the case above.
  ASSERT_EQ(dataThinkScriptLoad(1), 1) << err.take();
  const std::string sb = file("btl_data\\think\\think001.sb"), sbl = file("btl_data\\think\\jp\\think001.sbl");
  const u32 at = gameWork.mapDataBuffer;
  ASSERT_NE(at, 0u);
  // The library starts at the first sector boundary after the script. The script has 3000 bytes,
  // so the library lies 4096 bytes into the block.
  EXPECT_EQ(gameWork.scriptImage, at + rounded(sb.size()));
  EXPECT_EQ(zt::bytes_at(at, sb.size()), sb);
  EXPECT_EQ(zt::bytes_at(gameWork.scriptImage, sbl.size()), sbl);
  EXPECT_EQ(ov01HeapBlockOf((void *)(uintptr_t)at)->size, THINK_BUF_BYTES);
  EXPECT_EQ(dataThinkScriptLoad(2), 0) << "no script 2";
  // A failed load also clears the library address, so nobody goes on using the library of script 1
  // with a script that was not loaded.
  EXPECT_EQ(gameWork.scriptImage, 0u);
}

TEST_F(Load, AFileLargerThanItsBlockIsRefusedWithItsName) {
  // The array is twice the 2048 bytes that the loaders are told about. The 3000-byte file would
  // fill 4096 bytes as whole sectors, so a read that was wrongly let through would change the
  // pattern and still stay inside the array.
  u8 block[4096];
  memset(block, 0x5A, sizeof block);
  {
    zt::StderrCapture err;
    EXPECT_EQ(dataFileLoad("btl_data\\think\\think001.sb", block, 2048), 0);
    EXPECT_EQ(dataFileLoadNB("btl_data\\think\\think001.sb", block, 2048), 0);
    // A refused queued read must not raise the count, or a later wait would be for a read that
    // nobody started.
    EXPECT_EQ(dataCdSync(), 0);
    // One message from the waiting loader and one from the queued one. They give the true size,
    // 3000, while the message for a slot's arena further down gives the size in whole sectors.
    EXPECT_EQ(zt::times_said(err.take(), "battle: btl_data\\think\\think001.sb is 3000 bytes, more than its "
                                         "block of 2048 bytes: not read"),
              2u);
  }
  for (u8 b : block) ASSERT_EQ(b, 0x5A);
  // A model file passing what is left of its slot's arena.
  BattleDataSlot *slot = dataUnitFileGet(2);
  ASSERT_NE(slot, nullptr);
  u8 *arena = (u8 *)ov01HeapAlloc(UNIT_ARENA_BYTES);
  // The owner starts with its cursor at the arena's first byte; what is left for a file is the
  // arena's size less what the cursor has passed.
  slot->owner = {arena, arena, UNIT_ARENA_BYTES};
  zt::StderrCapture err;
  dataModelLoad(slot, 2, 1);
  const std::string said = err.take();
  // 900000 bytes round up to 440 sectors, which is 901120 bytes and more than the 821248 on offer.
  EXPECT_NE(said.find("battle: model\\char\\pc\\btl_big.pxy is " + std::to_string(rounded(900000)) +
                      " bytes, more than the 821248 bytes left of its block: not read"),
            std::string::npos)
      << said;
  // A file that doesn't fit costs the set that file alone. Its address stays null, which is how
  // users see that it is missing, and the texture after it still gets its place.
  EXPECT_EQ(slot->model[1].file[0].address, nullptr);
  EXPECT_NE(slot->model[1].file[1].address, nullptr) << "its texture fits";
}

TEST_F(Load, ASetIsMeasuredThenLoadedOnceAndAMissingFileIsNotRead) {
  BattleDataSlot *slot = dataUnitFileGet(3);
  ASSERT_NE(slot, nullptr);
  u8 *arena = (u8 *)ov01HeapAlloc(UNIT_ARENA_BYTES);
  slot->owner = {arena, arena, UNIT_ARENA_BYTES};
  zt::StderrCapture err;
  // Part 1 goes to place 2 of the slot. The second, equal call finds the set there and must queue
  // nothing, so the count below is 3 and not 6.
  dataModelLoad(slot, 1, 2);
  dataModelLoad(slot, 1, 2);
  EXPECT_EQ(dataCdSync(), 3) << "the .epf is missing";
  idle();
  const std::string said = err.take();
  EXPECT_EQ(count(said, "battle: reading model\\char\\pc\\btl_part1"), 3u) << said;
  // The missing file is found out while measuring, so no read of it is even announced.
  EXPECT_EQ(count(said, "btl_part1.epf"), 0u) << said;
  const DataModelSet &s = slot->model[2];
  EXPECT_EQ(s.file[0].id, 1);
  const char *ext[] = {".pxy", ".txy", ".zhr"};
  // Follows the arena as the loader fills it: each file begins at the sector boundary where the
  // one before it ends, in the order model, texture, hierarchy.
  u8 *at = arena;
  for (int i = 0; i < 3; ++i) {
    const std::string data = file(std::string("model\\char\\pc\\btl_part1") + ext[i]);
    EXPECT_EQ(s.file[i].address, at) << i;
    // The record keeps the size in whole sectors, the space taken in the arena, and not the file's
    // byte length.
    EXPECT_EQ(s.file[i].size, (s32)rounded(data.size())) << i;
    EXPECT_EQ(std::string((const char *)at, data.size()), data) << i;
    at += rounded(data.size());
  }
  EXPECT_EQ(s.file[3].address, nullptr);
  EXPECT_EQ(s.file[3].size, 0);
  // The cursor stops right after the third file: the missing fourth takes no space.
  EXPECT_EQ(slot->owner.cursor, at);

  DataFileRecord rec{};
  DataOwner owner{arena, arena, 4096};
  // The last argument picks the pass: 0 measures, 1 loads. For a file that isn't there both return
  // 0, as does a null path, and neither the record, the cursor nor the read count changes.
  EXPECT_EQ(dataFileSlotLoad(&rec, "btl_data\\none.bin", &owner, 0), 0);
  EXPECT_EQ(dataFileSlotLoad(&rec, "btl_data\\none.bin", &owner, 1), 0);
  EXPECT_EQ(dataFileSlotLoad(&rec, nullptr, &owner, 0), 0);
  EXPECT_EQ(rec.address, nullptr);
  EXPECT_EQ(owner.cursor, arena);
  EXPECT_EQ(dataCdSync(), 0);
}

TEST_F(Load, AResidentModelLoadsNothing) {
  BattleDataSlot *slot = dataUnitFileGet(4);
  ASSERT_NE(slot, nullptr);
  u8 *arena = (u8 *)ov01HeapAlloc(UNIT_ARENA_BYTES);
  slot->owner = {arena, arena, UNIT_ARENA_BYTES};
  // The block allocated in SetUp. The three places written to its header below lie inside its 4096
  // bytes.
  const u32 resident = GameResFindID(0x10008, nullptr);
  ASSERT_NE(resident, 0u);
  // The field's set: its header holds where the model, texture and
  // hierarchy lie in the block; it has no .epf.
  const u32 placed[4] = {resident + 64, resident + 1024, resident + 2048, 0};
  memcpy(zt::bytes_at(resident), placed, sizeof placed);
  zt::StderrCapture err;
  dataModelLoad(slot, 7, 1);
  EXPECT_EQ(dataCdSync(), 0);
  EXPECT_EQ(err.take().find("battle: reading"), std::string::npos);
  // The slot points straight into the resident block and holds no copies, so that block has to
  // outlive the slot's use of it. The 0 in the header becomes a null address, the same mark as for
  // a file missing on the disc.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(slot->model[1].file[k].address, (u8 *)(uintptr_t)placed[k]) << k;
  EXPECT_EQ(slot->model[1].file[0].id, 7);
  EXPECT_EQ(slot->owner.cursor, arena) << "nothing of the arena used";
  // It lies outside the battle heap: resident.
  EXPECT_EQ(ov01LookupNonHeap(0x10008), (void *)(uintptr_t)resident);
}

TEST_F(Load, AQueuedReadThatFailsLowersTheCountAndIsMarkedMissing) {
  zt::StderrCapture err;
  dataStatFileLoad();  // starts at once
  // Waits in the ring for a place whose memory is too small for it: the
  // engine skips it with its failure event.
  u8 *cramped = zt::bytes_at(0x00C00000 - 2048);
  DataFileRecord rec{};
  // The owner claims 0x10000 bytes although only 2048 lie below the address limit. The arena check
  // therefore lets the file pass, and the failure comes later, from the engine, once the read is
  // queued.
  DataOwner owner{cramped, cramped, 0x10000};
  // 20000 bytes measure as 20480, ten sectors, and the loading pass reports the same number.
  ASSERT_EQ(dataFileSlotLoad(&rec, "motion\\face_all.fap", &owner, 0), (s32)rounded(20000));
  ASSERT_EQ(dataFileSlotLoad(&rec, "motion\\face_all.fap", &owner, 1), (s32)rounded(20000));
  // The address is entered when the read is queued, before any data is there. It says where the
  // file will lie, not that it has arrived; only a count of 0 says that.
  EXPECT_EQ(rec.address, cramped);
  // The stat file and one read of the face file: the measuring pass queues nothing.
  EXPECT_EQ(dataCdSync(), 2);
  idle();
  EXPECT_EQ(dataCdSync(), 0) << "no wait hangs";
  // The failure event takes back the address and size entered at queueing, so users treat the file
  // like one that was absent from the start.
  EXPECT_EQ(rec.address, nullptr) << "marked missing";
  EXPECT_EQ(rec.size, 0);
  EXPECT_NE(err.take().find("battle: the queued read of motion\\face_all.fap failed: it is missing"),
            std::string::npos);
  EXPECT_NE(dataStatBufGet(), nullptr) << "the read before it landed";
  // The retry notice changes nothing; the count never falls below 0.
  dataNBreadCB(-2, 0, 0);
  dataNBreadCB(4, 0, 0);
  EXPECT_EQ(dataCdSync(), 0);
}

TEST_F(Load, ArenaMapsOpenInStreamSlots) {
  zt::StderrCapture err;
  const MonsMapFiles *m = dataStreamOpen(1, 1);
  ASSERT_NE(m, nullptr);
  idle();
  const std::string pxy = file("btl_data\\map\\btl_map1.pxy"), txy = file("btl_data\\map\\btl_map1.txy");
  ASSERT_NE(m->model, nullptr);
  ASSERT_NE(m->texture, nullptr);
  EXPECT_EQ(std::string((const char *)m->model, pxy.size()), pxy);
  EXPECT_EQ(std::string((const char *)m->texture, txy.size()), txy);
  BattleStreamSlot *s = dataStreamFind(1);
  ASSERT_NE(s, nullptr);
  // The slot brings its own arena, so a map doesn't draw on the arenas of the units.
  EXPECT_EQ(s->owner.bytes, STREAM_ARENA_SMALL_BYTES);
  EXPECT_NE(err.take().find("battle: reading btl_data\\map\\btl_map1.pxy"), std::string::npos);
  // A second capture, so that the check for "no read" sees what the repeated open says and not the
  // messages of the first.
  zt::StderrCapture again;
  EXPECT_EQ(dataStreamOpen(1, 1), m);
  EXPECT_EQ(again.take().find("battle: reading"), std::string::npos) << "the map is there already";
  // A map without a row still occupies a stream slot. That is why map 3 then fails: maps 1 and 2
  // hold the two slots, and it never gets as far as its files.
  EXPECT_EQ(dataStreamOpen(2, 0), nullptr) << "map 2 has no row";
  EXPECT_NE(dataStreamFind(2), nullptr);
  EXPECT_EQ(dataStreamOpen(3, 0), nullptr) << "both stream slots are taken";
  // The first release frees the slot and the second finds nothing to free. The return value tells
  // the two apart.
  EXPECT_EQ(dataStreamRelease(2), 1);
  EXPECT_EQ(dataStreamRelease(2), 0);
}

TEST_F(Load, SlotsByRangeReleaseAndReclaim) {
  // Fills the party range completely, which the refusals below rely on. Asking again for a key
  // that has a slot gives that slot back and takes no new one.
  for (s32 k = 1; k <= DATA_PARTY_SLOTS; ++k) ASSERT_NE(dataUnitFileGet(k), nullptr) << k;
  EXPECT_EQ(dataUnitFileGet(9), nullptr) << "the party range is full";
  EXPECT_EQ(dataUnitFileGet(200), nullptr) << "copies share it";
  // The pointer difference is the slot's index in the pool: enemy slots lie behind the party's, so
  // a full party range doesn't keep an enemy out.
  EXPECT_GE(dataUnitFileGet(16) - dataSlotPool, DATA_PARTY_SLOTS) << "enemies have their own";
  EXPECT_EQ(dataUnitFileGet(3), dataSlotFind(3));
  BattleDataSlot *s = dataSlotFind(5);
  u8 *arena = (u8 *)ov01HeapAlloc(UNIT_ARENA_BYTES);
  s->owner = {arena, arena, UNIT_ARENA_BYTES};
  // A slot is marked when it is handed out, and reclaiming passes over marked slots, whatever size
  // is asked for. dataSlotFlagClear takes the mark off.
  EXPECT_EQ(dataSlotReclaim(1024), 0) << "a new arena is kept";
  dataSlotFlagClear(5);
  // The mark is gone here, so size alone decides: the request is 64 bytes larger than the arena.
  EXPECT_EQ(dataSlotReclaim(UNIT_ARENA_BYTES + 64), 0) << "too small";
  EXPECT_EQ(dataSlotReclaim(1024), 1);
  EXPECT_EQ(dataSlotFind(5), nullptr);
  // Reclaiming gives the arena back to the heap besides clearing the slot, so the space can be
  // allocated again.
  EXPECT_EQ(ov01HeapBlockOf(arena)->flags & OV01_HEAP_USED, 0u);
  EXPECT_EQ(dataSlotRelease(3), 1);
  EXPECT_EQ(dataSlotRelease(3), 0);
}

TEST_F(Load, CodePathsAndTheProgressFlagOfCodesSixtyFourAndSixtySeven) {
  // The numbered sets run without gaps between their first and last codes: 96 - 81 + 1 = 16 gives
  // db16, 670 - 631 + 1 = 40 gives itm40, and 780 - 671 + 1 = 110 gives eth110. Codes 630 and 781,
  // just outside, have no path. Codes 64 and 67 change with the progress flag, which each row sets
  // for itself.
  static const struct {
    u32 flag;
    s32 code;
    const char *path;  // null none
  } kCases[] = {
      {9, 64, "battle/pcr05_sp01"}, {0, 67, "battle/pcr05_sp04"}, {10, 64, nullptr},  // no unit: no column
      {10, 67, nullptr},            {9, 65, nullptr},             {0, 81, "battle/db01"},
      {0, 96, "battle/db16"},       {0, 631, "battle/itm01"},     {0, 670, "battle/itm40"},
      {0, 671, "battle/eth001"},    {0, 780, "battle/eth110"},    {0, 781, nullptr},
      {0, 630, nullptr},            {0, 71, nullptr},              {0, 43, nullptr},
  };
  zt::StderrCapture quiet;
  for (const auto &c : kCases) {
    zglFlagsSet(401, 8, c.flag);
    const char *p = dataBattleCodePathGet(nullptr, c.code);
    if (c.path)
      EXPECT_STREQ(p ? p : "(none)", c.path) << c.code << " " << c.flag;
    else
      EXPECT_EQ(p, nullptr) << c.code << " " << c.flag;
  }
  // The flag outlives the case, so it is set back to 0 for whatever runs next.
  zglFlagsSet(401, 8, 0);
}

TEST_F(Load, VariantSetsPickAmongTheMatchingPositions) {
  EXPECT_EQ(battleCodeMatches(1, 1), 1);
  EXPECT_EQ(battleCodeMatches(1, 0), 0);
  EXPECT_EQ(battleCodeMatches(1, 2), 0) << "no party member 2 without units";
  EXPECT_EQ(battleCodeMatches(1, 20), 0);
  zt::StderrCapture quiet;
  // bst_a: code 1 at 1, code 2 at 2: only position 1 matches.
  for (int i = 0; i < 20; ++i) EXPECT_STREQ(dataBattleActionPathGet(1, 6), "battle/bst_a1");
  // bed_a: code 1 at 1 and 2, code 7 at 3 (no enemy): 1 or 2, both drawn.
  std::set<std::string> seen;
  // The pick is random, so one call proves little. With two equally likely positions, 200 draws
  // that all miss one of them are practically impossible, and a wrongly matching third position
  // would turn up in the set.
  for (int i = 0; i < 200; ++i) {
    const char *p = dataBattleActionPathGet(1, 7);
    ASSERT_NE(p, nullptr);
    seen.insert(p);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"battle/bed_a1", "battle/bed_a2"}));
  EXPECT_EQ(dataBattleActionPathGet(2, 6), nullptr) << "character 2 has no set";
  EXPECT_EQ(dataBattleActionPathGet(8, 0), nullptr);
  EXPECT_EQ(dataBattleActionPathGet(1, 8), nullptr);
}

TEST_F(Load, APartyUnitTakesItsArenaAndLoadsItsPartModelsFromItsBattleSlot) {
  // With an empty table the part written below is the only one, which the check of the arena's
  // first address depends on.
  memset(battleSlotTable, 0, sizeof battleSlotTable);
  const s16 part = 1;
  memcpy((u8 *)&battleSlotTable[1] + 116 + 2, &part, 2);  // key 2, part place 2
  zt::StderrCapture err;
  BattleDataSlot *slot = dataUnitFileLoad(2);
  ASSERT_NE(slot, nullptr);
  idle();
  const std::string said = err.take();
  EXPECT_EQ(slot->owner.bytes, UNIT_ARENA_BYTES);
  // The kept flag protects the arena from being reclaimed while its unit is in the fight;
  // dataSlotFlagClear has to come before another unit can have it.
  EXPECT_EQ(ov01HeapBlockOf(slot->owner.arena)->flags, OV01_HEAP_USED | OV01_HEAP_KEPT);
  EXPECT_EQ(slot->model[2].file[0].address, slot->owner.arena) << said;
  EXPECT_EQ(slot->model[2].file[0].id, 1);
  const std::string mot = file("btl_data\\mot\\btl_mot1.zap");
  ASSERT_NE(slot->motion[2].address, nullptr) << said;
  EXPECT_EQ(slot->motion[2].id, 144);
  EXPECT_EQ(std::string((const char *)slot->motion[2].address, mot.size()), mot);
  EXPECT_EQ(slot->model[1].file[0].address, nullptr) << "place 1 holds no part";
  EXPECT_EQ(dataCdSync(), 0);
  // A mech's arena is larger.
  zt::StderrCapture quiet;
  EXPECT_EQ(dataUnitFileLoad(12)->owner.bytes, UNIT_ARENA_BYTES + MECH_ARENA_EXTRA);
}

TEST_F(Load, WithoutRoomForItsArenaAUnitGoesWithoutItsFilesAndAnUnkeptArenaIsReclaimed) {
  // Room for one arena only.
  Ov01HeapBlock *rest = ov01HeapFindFree(OV01_HEAP_USED, 0);
  ASSERT_NE(rest, nullptr);
  // Takes everything except one arena and 64 spare bytes, so the first unit finds room and the
  // next does not.
  ASSERT_NE(ov01HeapAlloc(rest->size - UNIT_ARENA_BYTES - 64), nullptr);
  zt::StderrCapture err;
  BattleDataSlot *first = dataUnitFileLoad(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->owner.arena, nullptr);
  BattleDataSlot *second = dataUnitFileLoad(3);
  ASSERT_NE(second, nullptr) << "the battle goes on";
  EXPECT_EQ(second->owner.arena, nullptr);
  // Yet another unit without room: it gets its slot, and it must not repeat the message, which is
  // counted at the end.
  EXPECT_NE(dataUnitFileLoad(4), nullptr);
  EXPECT_EQ(dataCdSync(), 0) << "nothing read into a missing block";
  EXPECT_TRUE(ov01_heap_check(nullptr));
  // Once the first unit's mark is cleared its arena serves the next.
  u8 *arena = first->owner.arena;
  // The arena's address was copied before this, because reclaiming clears the slot that `first`
  // points to.
  dataSlotFlagClear(1);
  BattleDataSlot *fifth = dataUnitFileLoad(5);
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(fifth->owner.arena, arena);
  EXPECT_EQ(dataSlotFind(1), nullptr) << "the reclaimed slot is cleared";
  EXPECT_EQ(zt::times_said(err.take(), "even after reclaiming: it goes without its files"), 1u) << "said once";
}

// Circle on the configuration screen's first row: its test battle (mode 1)
// runs what the map data buffer holds, and only with no battle script there
// the chosen think script; mode 0 always loads the chosen one.
TEST_F(Load, TheConfigurationScreenLoadsTheThinkScriptWhenNoBattleScriptIsThere) {
  const BattleConfigState kept = battleConfigState;
  const PartyStatusBlock block = *ptGetStatusBlock();  // the places go into it
  const std::string zero = file("btl_data\\think\\think000.sb"), one = file("btl_data\\think\\think001.sb");
  // The cases build on each other and must stay in this order: the first leaves think000 in the
  // buffer, the second finds it there and keeps it, the third loads over it.
  struct Case {
    const char *what;
    s32 mode, think;
    const std::string *expect;
    bool reads;
  } cases[] = {
      {"mode 1 with no script: think 0 read", 1, 0, &zero, true},
      {"mode 1 with a script: kept, think 1 not read", 1, 1, &zero, false},
      {"mode 0: think 1 read over it", 0, 1, &one, true},
  };
  // Cleared once, before the loop and not in each round, so that a script loaded by one case is
  // still there for the next.
  gameWork.mapDataBuffer = gameWork.scriptImage = 0;
  for (const Case &c : cases) {
    zt::StderrCapture err;
    battleConfigState = BattleConfigState{};
    battleConfigState.unitIndex = battleConfigState.gattai = 1;
    battleConfigState.thinkNo = c.think;
    PadData[0] = PadPort{};
    PadData[0].pressedA = ZGL_PAD_CIRCLE;
    EXPECT_EQ(configMenuFrame(c.mode), 1) << c.what;
    PadData[0] = PadPort{};
    const std::string said = err.take();
    // The path stops before the last digit, so a read of either script counts. In the second case
    // a read of the wrong one would be noticed as well.
    EXPECT_EQ(said.find(" battle: read btl_data\\think\\think00") != std::string::npos, c.reads) << c.what << said;
    ASSERT_NE(ov01ScriptKeyGet(), nullptr) << c.what << said;
    // The content settles which script is there: in the second case it is still think000, although
    // the screen has 1 chosen.
    EXPECT_EQ(zt::bytes_at(gameWork.mapDataBuffer, c.expect->size()), *c.expect) << c.what;
  }
  battleConfigState = kept;
  *const_cast<PartyStatusBlock *>(ptGetStatusBlock()) = block;
}

}  // namespace
