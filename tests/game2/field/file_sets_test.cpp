// File ids and their sets on the second game's disc 1 (support/game2_files.h):
// names from the groups' rows, a model set behind its header with the motion
// found by each rule, a map set into the map data buffer, single files,
// resident ids and names answered at once, queued loads, a busy service
// waited for a frame at a time, a set file that does not fit its block,
// and borrowed blocks read back.
#include "game2/field/file_sets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/field/file_sets_fixture.h"

namespace {

using zt::bytes_at;
using zt_res2::at;
using zt_res2::frames;
using zt_res2::word;

// The tests load files by id or by name from the fixture's disc into the arena and compare the
// bytes found there with the source file. The callback `record` appends to `calls`, so the list's
// length at any point tells how many loads have ended. A load by id without ZGL_CD_LOAD_QUEUED is
// checked as soon as the call returns; one with the flag is finished by until_idle, which runs the
// CD service. The last tests break the easy case on purpose: a drive that stays busy, a block too
// small, a false directory size, and memory lent out and read back.
struct Call {
  s32 index;
  u32 address;
  s32 state, value;
  u32 model;  // the set's model word as the callback sees it
};
std::vector<Call> calls;
// The model word is read during the callback, not afterwards by the test, so a header filled too
// late would show here as a wrong value. The word is read whatever was loaded, so `model` means
// something just for a set with a header.
void record(s32 i, u32 a, s32 s, s32 v) { calls.push_back({i, a, s, v, word(a, ZGL_SET_PXY)}); }
// Unlike the fixture's service_frame this counts the frame without running the CD service, so a
// drive marked busy stays busy.
void idle_frame() { ++frames; }

class Game2FileSets : public zt_res2::ArenaOnDisc {
 protected:
  void SetUp() override {
    ArenaOnDisc::SetUp();
    // `calls` is a global and would otherwise carry the records of the test before into this one's
    // counts.
    calls.clear();
  }
};

TEST_F(Game2FileSets, CfNamesAreSixCharactersOfTheLowDigits) {
  // The number is cut to its low 16 bits and then to four decimal digits: 70123 - 65536 = 4587,
  // while -1 becomes 65535 and leaves 5535. Smaller numbers are padded with zeros.
  const struct {
    s32 n;
    const char *text;
  } cases[] = {{70123, "cf4587"}, {5, "cf0005"}, {65535, "cf5535"}, {-1, "cf5535"}};
  for (const auto &c : cases) {
    char buffer[8];
    // The filler makes a write past the sixth character visible. With no ending zero written, the
    // text has to be taken by its length.
    memset(buffer, 'x', sizeof buffer);
    zglCdFormatFileName(buffer, c.n);
    EXPECT_EQ(std::string(buffer, 6), c.text) << c.n;
    EXPECT_EQ(buffer[6], 'x') << "no ending zero";
  }
}

TEST_F(Game2FileSets, GroupsAndNamesComeFromTheTableAndTheRows) {
  // Indices within a group count from zero, so the last map of 362 is 0x169 (361) and 0x16A is
  // already outside; likewise 0x3A is 58, one past the last index 57. The lookup has to ignore the
  // request's top bit, which makes the id negative as an s32.
  ASSERT_NE(zglCdFindFileGroup(0x10001), nullptr);
  EXPECT_EQ(zglCdFindFileGroup(0x10001)->first, 0x10000);
  EXPECT_EQ(zglCdFindFileGroup((s32)0x80020169)->first, 0x20000) << "a queued request's id";
  EXPECT_EQ(zglCdFindFileGroup(0x1003A), nullptr) << "past the 58 of the first group";
  EXPECT_EQ(zglCdFindFileGroup(0x2016A), nullptr) << "past the 362 maps";
  EXPECT_EQ(zglCdFindFileGroup(0x17000), nullptr);
  EXPECT_EQ(zglCdFindFileGroup(0x8003C), nullptr);
  EXPECT_STREQ(zglCdFindFileName(0x10001), "pc001");
  EXPECT_STREQ(zglCdFindFileName(0x30041), "common");
  EXPECT_STREQ(zglCdFindFileName(0x19000), "model\\enemy\\");
  // This id lies inside a group but has no name, which is a different refusal from an id without a
  // group; the two log lines below keep them apart.
  EXPECT_EQ(zglCdFindFileName(zt::G2_PC_UNNAMED), nullptr);
  char path[ZGL_CD_PATH_BYTES];
  // The returned pointer is the place of the ending zero, so a caller can append there without
  // measuring the path again.
  char *end = zglCdBuildFileName(path, 0x20001);
  EXPECT_STREQ(path, "model\\map\\map01");
  EXPECT_EQ(end, path + strlen(path));
  EXPECT_EQ(zglCdFindFileId("box01"), 0x70001);
  EXPECT_EQ(zglCdFindFileId("motion\\"), 0x30000);
  EXPECT_EQ(zglCdFindFileId("nothing"), -1);
  struct Refused {
    s32 request;
    const char *line;
  } refused[] = {{0x17000, "res: file id 0x17000 names no file group"},
                 {0x1003A, "res: file id 0x1003a names no file group"},
                 {zt::G2_PC_UNNAMED, "res: file id 0x10007 names no file\n"},
                 {0x40001, "res: file id 0x40001 is of a kind nothing loads"}};
  for (const Refused &r : refused) {
    zt::StderrCapture cap;
    EXPECT_EQ(GameResLoadID(r.request, nullptr, nullptr, nullptr), -1) << std::hex << r.request;
    EXPECT_NE(cap.take().find(r.line), std::string::npos) << r.line;
  }
  // A freshly set up arena already counts two blocks, so 2 is the starting level.
  EXPECT_EQ(game_res_block_count(), 2) << "nothing was allocated";
}

TEST_F(Game2FileSets, ANameThatLeavesItsFolderIsNoName) {
  // Static, because the pointer handed over stays set until TearDown takes it back, after the test
  // body's locals are gone. The two rows give ids 0x10008 and 0x10009 a name with a path in it,
  // one with backslashes and one with a forward slash.
  static const std::string rows = zt::game2_file_rows() + "file_group 0/8 ..\\..\\SYSTEM\nfile_group 0/9 a/b\n";
  table_rows_for_tests(rows.c_str());
  zt::StderrCapture cap;
  EXPECT_EQ(zglCdFindFileName(0x10008), nullptr);
  EXPECT_EQ(zglCdFindFileName(0x10009), nullptr);
  EXPECT_NE(cap.take().find("is no plain name: ignored"), std::string::npos);
}

TEST_F(Game2FileSets, AModelSetLiesBehindItsHeaderAndTheCallbackEndsTheLoad) {
  // This value comes back as the callback's last argument. It is global state, so the test ends by
  // putting it back to 0.
  gameResSetReadValue(31);
  u32 address = 0;
  s32 size = 0;
  EXPECT_EQ(GameResLoadID(zt::G2_PC_FULL, &address, &size, record), zt::G2_PC_FULL);
  ASSERT_NE(address, 0u);
  // 64 header + zap 128 + epf 64 + zhr 192 + txy 704 + pxy 4096 (whole sectors)
  EXPECT_EQ(size, 5248);
  // The offsets are the running sum of the sizes above: 64, 64 + 128 = 192, 192 + 64 = 256, 256 +
  // 192 = 448, 448 + 704 = 1152, and 1152 + 4096 gives the 5248 of the whole set.
  const struct {
    int word;
    u32 offset;
    const char *file;
  } placed[] = {{ZGL_SET_ZAP, 64, "motion\\pc001.zap"},
                {ZGL_SET_EPF, 192, "model\\char\\pc\\pc001.epf"},
                {ZGL_SET_ZHR, 256, "model\\char\\pc\\pc001.zhr"},
                {ZGL_SET_TXY, 448, "model\\char\\pc\\pc001.txy"},
                {ZGL_SET_PXY, 1152, "model\\char\\pc\\pc001.pxy"}};
  for (const auto &p : placed) {
    // Header words hold full addresses, not offsets from the header.
    EXPECT_EQ(word(address, p.word), address + p.offset) << p.file;
    EXPECT_EQ(at(address + p.offset, zt::game2_file(p.file)), zt::game2_file(p.file)) << p.file;
  }
  ASSERT_EQ(calls.size(), 1u) << "the model's read ended before the load returned";
  EXPECT_EQ(calls[0].address, address);
  EXPECT_EQ(calls[0].value, 31);
  EXPECT_EQ(calls[0].model, address + 1152) << "the header names the model the callback is told of";
  EXPECT_EQ(GameResFindID(zt::G2_PC_FULL, &size), address);
  gameResSetReadValue(0);
}

TEST_F(Game2FileSets, TheMotionOfASetIsFoundByEachRule) {
  const struct {
    s32 id;
    const char *zap;  // null: no motion
  } cases[] = {{zt::G2_PC_H, "motion\\pc0100.zap"},
               {zt::G2_PC_NO_ZAP, "motion\\man.zap"},
               {zt::G2_PC_SHARED, "motion\\share.zap"},
               {zt::G2_MOBJ, nullptr}};
  for (const auto &c : cases) {
    u32 address = 0;
    ASSERT_EQ(GameResLoadID(c.id, &address, nullptr, nullptr), c.id) << std::hex << c.id;
    if (!c.zap) {
      // The model word checked next shows that the set did load, so the zero here means an absent
      // part and not an empty header.
      EXPECT_EQ(word(address, ZGL_SET_ZAP), 0u) << "a map object has no motion";
      EXPECT_NE(word(address, ZGL_SET_PXY), 0u);
      continue;
    }
    // A motion that was found is the first part, directly behind the 64-byte header.
    ASSERT_EQ(word(address, ZGL_SET_ZAP), address + 64) << c.zap;
    EXPECT_EQ(at(address + 64, zt::game2_file(c.zap)), zt::game2_file(c.zap)) << c.zap;
  }
}

TEST_F(Game2FileSets, AMissingSetFileLeavesItsHeaderWordZero) {
  u32 address = 0;
  // The load still succeeds with its id; the zero word is what tells a user of the set that the
  // part is absent. Parts before and after the gap, here zhr and pxy, keep their words.
  ASSERT_EQ(GameResLoadID(zt::G2_PC_NO_TXY, &address, nullptr, nullptr), zt::G2_PC_NO_TXY);
  EXPECT_EQ(word(address, ZGL_SET_TXY), 0u);
  EXPECT_NE(word(address, ZGL_SET_ZHR), 0u);
  const std::string pxy = zt::game2_file("model\\char\\pc\\pc005.pxy");
  EXPECT_EQ(at(word(address, ZGL_SET_PXY), pxy), pxy);
}

TEST_F(Game2FileSets, AResidentIdAndNameAnswerAtOnceFromTheirBlock) {
  u32 first = 0, again = 0;
  ASSERT_EQ(GameResLoadID(zt::G2_PC_FULL, &first, nullptr, nullptr), zt::G2_PC_FULL);
  const s32 blocks = game_res_block_count();
  s32 size = 0;
  // The queued flag makes no difference for a resident id: nothing is read, the callback runs
  // inside the call, and the returned id comes without the flag.
  EXPECT_EQ(GameResLoadID(zt::G2_PC_FULL | (s32)ZGL_CD_LOAD_QUEUED, &again, &size, record), zt::G2_PC_FULL);
  EXPECT_EQ(again, first);
  ASSERT_EQ(calls.size(), 1u) << "called before the load returned";
  EXPECT_EQ(calls[0].address, first);
  EXPECT_EQ(calls[0].state, size);
  EXPECT_EQ(game_res_block_count(), blocks);

  calls.clear();
  char path[] = "motion\\walk.fap";
  u32 data = 0;
  const s32 owner = GameResLoadName(path, &data, &size, record);
  ASSERT_GT(owner, 0);
  EXPECT_TRUE(game_res_owner_anonymous(owner));
  // The file's 4096 bytes plus 64 in front for the name key. The address handed out points past
  // the key, at the file's first byte.
  EXPECT_EQ(size, 4096 + 64);
  EXPECT_EQ(calls.size(), 0u) << "queued: its end comes with the service";
  until_idle();
  ASSERT_EQ(calls.size(), 1u);
  const std::string walk = zt::game2_file(path);
  EXPECT_EQ(at(data, walk), walk);
  // sizeof counts the ending zero too, so the key is compared as a closed string: 15 characters
  // and the zero.
  EXPECT_EQ(zt::bytes_at(data - 64, sizeof path), std::string(path, sizeof path)) << "the name key";
  u32 shared = 0;
  EXPECT_EQ(GameResLoadName(path, &shared, nullptr, record), owner);
  EXPECT_EQ(shared, data) << "one block";
  // The second request found the block by its key and called back at once, with no service run in
  // between.
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(GameResFindName(path, nullptr), data);
  char missing[] = "motion\\none.zap";
  zt::StderrCapture cap;
  EXPECT_EQ(GameResLoadName(missing, &shared, nullptr, nullptr), -1);
}

TEST_F(Game2FileSets, AMapSetSendsItsDataToTheMapDataBuffer) {
  gameWork.mapDataBuffer = GameResBufferAlloc(73728);
  ASSERT_NE(gameWork.mapDataBuffer, 0u);
  u32 address = 0;
  ASSERT_EQ(GameResLoadID(zt::G2_MAP, &address, nullptr, nullptr), zt::G2_MAP);
  const std::string bin = zt::game2_file("model\\map\\map01.bin"), sbl = zt::game2_file("model\\map\\en\\map01.sbl");
  // The header names the data as usual, but the address lies in the map data buffer, outside the
  // set's own block.
  EXPECT_EQ(word(address, ZGL_MAP_BIN), gameWork.mapDataBuffer);
  EXPECT_EQ(word(address, ZGL_MAP_BIN_SIZE), 1024u);
  EXPECT_EQ(at(gameWork.mapDataBuffer, bin), bin);
  // The script library follows the map data directly, 1024 being the data's size from the header.
  EXPECT_EQ(gameWork.scriptImage, gameWork.mapDataBuffer + 1024);
  EXPECT_EQ(at(gameWork.scriptImage, sbl), sbl);
  const std::pair<int, const char *> parts[] = {
      {ZGL_MAP_ID, "model\\map\\map01.id"}, {ZGL_SET_TXY, "model\\map\\map01.txy"}, {ZGL_SET_PXY, "model\\map\\map01.pxy"}};
  for (auto [w, file] : parts) {
    ASSERT_NE(word(address, w), 0u) << file;
    EXPECT_EQ(at(word(address, w), zt::game2_file(file)), zt::game2_file(file)) << file;
  }
  // Queued, the data and the library go into the block.
  GameResBlockFreeByOwner(zt::G2_MAP);
  // Together with freeing the block above, which forces a real read instead of the resident
  // answer, this lets the check below show that a queued load leaves scriptImage alone.
  gameWork.scriptImage = 0;
  ASSERT_EQ(GameResLoadID(zt::G2_MAP | (s32)ZGL_CD_LOAD_QUEUED, &address, nullptr, nullptr), zt::G2_MAP);
  until_idle();
  EXPECT_EQ(word(address, ZGL_MAP_BIN), address + 64);
  EXPECT_EQ(at(address + 64, bin), bin);
  EXPECT_EQ(at(address + 64 + 1024, sbl), sbl);
  EXPECT_EQ(gameWork.scriptImage, 0u);
  EXPECT_EQ(at(word(address, ZGL_SET_PXY), zt::game2_file("model\\map\\map01.pxy")),
            zt::game2_file("model\\map\\map01.pxy"));
}

TEST_F(Game2FileSets, MotionsAndEnemyFilesAreOneFileInWholeSectors) {
  // Sizes are whole 2048-byte sectors: two, three and one. These files have no header in front, so
  // their bytes start at the block's address.
  const struct {
    s32 id;
    const char *file;
    s32 size;
  } cases[] = {{zt::G2_MOTION_WALK, "motion\\walk.fap", 4096},
               {zt::G2_MOTION_COMMON, "motion\\common.zap", 6144},
               {zt::G2_ENEMY, "cf\\cf7001.ene", 2048}};
  for (const auto &c : cases) {
    u32 address = 0;
    s32 size = 0;
    ASSERT_EQ(GameResLoadID(c.id, &address, &size, nullptr), c.id) << c.file;
    EXPECT_EQ(size, c.size) << c.file;
    EXPECT_EQ(at(address, zt::game2_file(c.file)), zt::game2_file(c.file)) << c.file;
  }
}

TEST_F(Game2FileSets, AQueuedLoadEndsWithTheServiceAndABusyOneWaitsFrames) {
  u32 address = 0;
  ASSERT_EQ(GameResLoadID(zt::G2_PC_FULL | (s32)ZGL_CD_LOAD_QUEUED, &address, nullptr, record), zt::G2_PC_FULL);
  EXPECT_TRUE(calls.empty());
  EXPECT_NE(zglCdGetServicePending(), 0);
  // A plain load does not wait while a queued one is pending; it returns -1 and may be asked
  // again.
  EXPECT_EQ(GameResLoadID(zt::G2_PC_SHARED, nullptr, nullptr, nullptr), -1) << "busy: not now";
  u32 shared = 0;
  // The waiting form runs the frame hook until the drive is free. The fixture's hook serves the
  // CD, so the queued set finishes first and this one is loaded after it.
  EXPECT_EQ(game_res_load_id_waiting(zt::G2_PC_SHARED, &shared, nullptr, nullptr), zt::G2_PC_SHARED);
  EXPECT_GT(frames, 0);
  EXPECT_EQ(calls.size(), 1u) << "the queued set ended on the way";
  const std::string pxy = zt::game2_file("model\\char\\pc\\pc001.pxy");
  EXPECT_EQ(at(word(address, ZGL_SET_PXY), pxy), pxy);
  EXPECT_NE(word(shared, ZGL_SET_PXY), 0u);

  // A drive that stays busy is given up on after a bounded wait.
  game_res_wait_frame_for_tests(idle_frame);
  frames = 0;
  // Marks the service pending with no read behind it. The call returns the former value, which is
  // put back at the end so that the drive does not stay busy.
  const u8 before = zglCdSetPending(3);
  zt::StderrCapture cap;
  EXPECT_EQ(game_res_load_id_waiting(zt::G2_PC_H, nullptr, nullptr, nullptr), -1);
  EXPECT_NE(cap.take().find("res: the disc stayed busy for 600 frames: file 0x10002 not loaded"), std::string::npos);
  EXPECT_EQ(frames, 600);
  zglCdSetPending(before);
}

TEST_F(Game2FileSets, ASetFileThatDoesNotFitItsBlockIsSkipped) {
  const s32 i = GameResBlockAlloc(zt::G2_PC_BIG, 100000);
  ASSERT_NE(i, 0);
  const u32 block = gameResBlockTable[i].address;
  // A guard block filled with 0x5A, to show a write past the end of the small block.
  const s32 next = GameResBlockAlloc(0, 4096);
  memset(bytes_at(gameResBlockTable[next].address), 0x5A, 4096);
  zt::StderrCapture cap;
  // Called directly with a block that is too small for the set. Of its 100000 bytes the header and
  // the parts before the model take 352, which leaves the 99648 of the message.
  zglCdLoadByKind(zt::G2_PC_BIG, (u32)i, nullptr, nullptr);
  const std::string log = cap.take();
  EXPECT_NE(log.find("res: model\\char\\pc\\pc006.pxy takes 901120 bytes and 99648 are left in its block: skipped"),
            std::string::npos)
      << log;
  EXPECT_EQ(word(block, ZGL_SET_PXY), 0u);
  EXPECT_EQ(word(block, ZGL_SET_ZAP), block + 64) << "what fits is read";
  EXPECT_EQ(zt::bytes_at(gameResBlockTable[next].address, 4096), std::string(4096, 0x5A)) << "the next block untouched";
}

// A size the disc's directory claims is believed only as far as the arena
// and the block go: the set does not fit the arena, and loaded into a
// block of its own it reads what fits.
TEST_F(Game2FileSets, ASizeTheDirectoryClaimsIsCheckedBeforeAnyRead) {
  const s32 blocks = game_res_block_count();
  zt::StderrCapture cap;
  // No room gives -2, apart from the -1 of a refused or busy request. The claimed texture alone is
  // 16777216 bytes, the whole 16 MiB arena; the other 2432 are the 384 before it and one sector of
  // model.
  EXPECT_EQ(GameResLoadID(zt::G2_PC_CLAIMS, nullptr, nullptr, nullptr), -2);
  EXPECT_NE(cap.take().find("res: no block of 16779648 bytes is free for file 0x10008"), std::string::npos);
  EXPECT_EQ(game_res_block_count(), blocks);
  const s32 i = GameResBlockAlloc(zt::G2_PC_CLAIMS, 8192);
  const u32 block = gameResBlockTable[i].address;
  zt::StderrCapture load;
  zglCdLoadByKind(zt::G2_PC_CLAIMS, (u32)i, nullptr, nullptr);
  EXPECT_NE(load.take().find("pc008.txy takes 16777216 bytes and 7808 are left in its block: skipped"),
            std::string::npos);
  EXPECT_EQ(word(block, ZGL_SET_TXY), 0u);
  const std::string pxy = zt::game2_file("model\\char\\pc\\pc008.pxy");
  // A skipped part uses up no room: the model after it still finds its place in the 7808 bytes
  // left.
  EXPECT_EQ(at(word(block, ZGL_SET_PXY), pxy), pxy);
}

TEST_F(Game2FileSets, BorrowedBlocksAreReadBackByTheirIds) {
  u32 model = 0, motion = 0;
  ASSERT_EQ(GameResLoadID(zt::G2_PC_FULL, &model, nullptr, nullptr), zt::G2_PC_FULL);
  ASSERT_GT(GameResLoadName((char *)"motion\\share.zap", &motion, nullptr, nullptr), 0);
  until_idle();
  // The borrow covers the free rest and grows down over both blocks.
  const u32 borrowed = GameResourceWorkAlloc(GAME_RES_ARENA_BYTES);
  ASSERT_EQ(borrowed, GAME_RES_ARENA_BASE);
  // Stands for the borrower's writes. 8192 bytes cover the whole 5248-byte set, header included,
  // so a good model word afterwards proves that the header was rebuilt as well.
  memset(bytes_at(model), 0, 8192);
  GameResourceWorkReload();
  until_idle();
  const std::string pxy = zt::game2_file("model\\char\\pc\\pc001.pxy");
  EXPECT_EQ(at(word(model, ZGL_SET_PXY), pxy), pxy) << "queued reload";
  memset(bytes_at(model), 0, 8192);
  // Unlike the reload above, the release needs no until_idle: the data must be back when it
  // returns.
  GameResArenaRelease();
  EXPECT_EQ(at(word(model, ZGL_SET_PXY), pxy), pxy) << "read back before the release returned";
  EXPECT_EQ(gameResArenaStart, 0u);
}

}  // namespace
