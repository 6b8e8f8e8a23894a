/*
 * Drives the memory card request queue with a temporary directory as the card in port 0 and no
 * card in port 1. A test makes slot folders, queues requests that each name a result word, and
 * steps zglMcMain until nothing is left; then it reads the results, the buffer and the files on
 * disk. The workspace and the queue are global, so the fixture resets the card layer around each
 * test.
 */
#include "game1/engine/mc.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstring>
#include <string>

#include "platform/io/memcard.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/temp_dir.h"

namespace {

constexpr u32 BUFFER = 0x00300000;
const std::string FOLDER = "BASLUS-97103Zorv";

class Mc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    setenv("ZORV_SAVE_DIR", tmp.path().c_str(), 1);
    mc_reset();
    zglMcInitial();
    // Polling alternates between the ports and carries on from the stored state, so both fields
    // are cleared to make each test start at port 0.
    pc_mc_workspace.core.status = 0;
    pc_mc_workspace.core.pollPort = 0;
    // The filler differs from 0, so a zero read later was written by the call and not left over.
    memset(zt::words_at(BUFFER), 0xEE, 16384);
  }
  void TearDown() override {
    unsetenv("ZORV_SAVE_DIR");
    mc_reset();
  }
  // Steps until the request is done: the steps taken.
  int serve(int most = 40) {
    for (int i = 1; i <= most; ++i) {
      const s32 r = zglMcMain();
      // Not being busy is not enough, as requests may still wait in the queue. The operation has
      // to be finished and the queue empty too.
      if (r != ZGL_MC_BUSY && pc_mc_workspace.core.op <= 1 && !pending()) return i;
    }
    // Running out of steps gives -1, which callers catch by expecting more than 0.
    return -1;
  }
  bool pending() { return queue_top != queue_end; }
  void folder(int slot, time_t mtime) {
    // Two digits with a leading zero, so slot 3 becomes 03 after the common prefix.
    char name[8];
    snprintf(name, sizeof name, "%02d", slot);
    const std::string path = tmp / (FOLDER + name);
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    // The modification time is set by hand because the listing picks the newest slot by it, and
    // folders made in quick succession would be too close to tell apart.
    struct timeval tv[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(utimes(path.c_str(), tv), 0);
  }
  u8 *buffer() { return (u8 *)zt::words_at(BUFFER); }
  zt::TempDir tmp;
};

TEST_F(Mc, PortPollsAlternate) {
  // The low half of the word belongs to port 0 and the high half to port 1. An answer shows one
  // call after its poll, so the low half turns from 0x0081 to 0x0001 on the second call and the
  // high half to 0 on the third.
  pc_mc_workspace.core.status = 0x00810081;
  EXPECT_EQ(zglMcMain(), 0x00810081) << "port 0 polled";
  EXPECT_EQ(zglMcMain(), 0x00810001) << "port 0 answered a formatted card; port 1 polled";
  EXPECT_EQ(zglMcMain(), 0x00000001) << "port 1 has no card; port 0 polled again";
  EXPECT_EQ(zglMcMain(), 0x00000001);
  EXPECT_EQ(zglMcGetState(), 0x00000001u);
}

TEST_F(Mc, AListingMarksTheSlotsAndTheNewest) {
  folder(3, 1700000000);
  folder(17, 1700005000);
  // This folder has the prefix but no slot number. It counts among the 3 entries listed yet marks
  // none of the 100 slot bytes.
  ASSERT_EQ(mkdir((tmp / (FOLDER + "AB")).c_str(), 0755), 0);
  s32 result = 0x7777;
  const sMcArgs a = {-1, nullptr, buffer(), 0};
  ASSERT_EQ(zglMcRequest(0, ZGL_MC_EXIST, &a, &result), 0);
  EXPECT_EQ(result, 0);
  EXPECT_GT(serve(), 0);
  EXPECT_EQ(result, 3) << "the entries listed";
  for (int i = 0; i < 100; ++i) EXPECT_EQ(buffer()[i], i == 3 || i == 17 ? 1 : 0) << i;
  EXPECT_EQ(buffer()[100], 17) << "the newer folder";
  // The entries start at the first 64-byte boundary after the slot bytes and the newest slot: 163
  // rounded down to a multiple of 64 is 128.
  const McDirEntry *e = (const McDirEntry *)(uintptr_t)((BUFFER + 163) & ~63u);
  EXPECT_EQ(std::string(e[0].name).rfind(FOLDER, 0), 0u);

  // Port 1 has no card.
  const sMcArgs b = {-1, nullptr, buffer() + 8192, 0};
  zglMcRequest(1, ZGL_MC_EXIST, &b, &result);
  serve();
  EXPECT_EQ(result, MC_RESULT_NO_CARD);
}

TEST_F(Mc, CreatingOnAnExistingFolderTakesSevenStepsAndEndsAtSix) {
  folder(5, 1700000000);
  u8 *d = buffer();
  // The model starts 1088 bytes into the buffer and is 200 long, so w2 is 16 + 40 + 200 = 256.
  const u32 model = 200, w1 = 16, w2 = w1 + 40 + model, m1 = 1, m2 = 2;
  memcpy(d + 4, &w1, 4);
  memcpy(d + 8, &w2, 4);
  for (u32 i = 0; i < 964; ++i) d[64 + i] = (u8)i;
  for (u32 i = 0; i < model; ++i) d[1088 + i] = (u8)(i * 3);
  memcpy(d + 1088 + 4, &m1, 4);
  memcpy(d + 1088 + 16, &m2, 4);
  s32 result = -99;
  const sMcArgs a = {5, nullptr, d, (s32)(1088 + model)};
  zglMcRequest(0, ZGL_MC_CREATE, &a, &result);
  EXPECT_EQ(zglMcMain(), ZGL_MC_BUSY) << "the folder is made";
  // Each step overwrites the same result word, so it is copied after every call to keep the
  // sequence.
  std::vector<s32> results;
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(zglMcMain(), ZGL_MC_BUSY) << i;
    results.push_back(result);
  }
  EXPECT_EQ(results, (std::vector<s32>{1, 2, 3, 4, 5, 6, 6}));
  EXPECT_EQ(pc_mc_workspace.core.op, 0);
  bool ok = false;
  const std::string sys = zt::read_file(tmp / (FOLDER + "05/icon.sys"), &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(sys.size(), 964u);
  // The second byte of a full-width Shift JIS digit is 0x4F plus the digit, so bytes 227 and 229
  // stand for 0 and 6. Byte 228 between them keeps its filler.
  EXPECT_EQ((u8)sys[227], 0x4F + 0);
  EXPECT_EQ((u8)sys[229], 0x4F + 6) << "slot 5 is shown as 06";
  EXPECT_EQ((u8)sys[228], (u8)228);
  const std::string ico = zt::read_file(tmp / (FOLDER + "05/zorvanel.ico"), &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(ico.size(), model);
  f32 v;
  // The offset is 28 + 48 = 76. The filler there would read as a large negative float, so a value
  // from 0.7 to 1.3 shows that it was replaced. Byte 20 still holds 20 * 3 = 60.
  memcpy(&v, ico.data() + 28 + 8 * 3 * 2, 4);
  EXPECT_GE(v, 0.7f);
  EXPECT_LT(v, 1.3f);
  EXPECT_EQ((u8)ico[20], (u8)60);
}

TEST_F(Mc, SavesLoadsAndExistenceTests) {
  folder(0, 1700000000);
  folder(9, 1700000000);
  u8 *d = buffer();
  for (int i = 0; i < 3000; ++i) d[i] = (u8)(i * 7);
  // The six requests are queued together and served in order, so the loads read what the saves
  // before them wrote. The result words and buffers must stay valid until then.
  s32 r_save = -99, r_named = -99, r_exist = -99, r_absent = -99, r_load = -99, r_name_load = -99;
  sMcArgs a = {9, nullptr, d, 3000};
  zglMcRequest(0, ZGL_MC_SAVE, &a, &r_save);
  sMcArgs n = {0, "extra.bin", d + 100, 50};
  zglMcRequest(0, ZGL_MC_SAVE_NAME, &n, &r_named);
  sMcArgs e = {9, nullptr, nullptr, 0};
  zglMcRequest(0, ZGL_MC_EXIST, &e, &r_exist);
  sMcArgs x = {4, nullptr, nullptr, 0};
  zglMcRequest(0, ZGL_MC_EXIST, &x, &r_absent);
  sMcArgs l = {9, nullptr, d + 4096, 3000};
  zglMcRequest(0, ZGL_MC_LOAD, &l, &r_load);
  sMcArgs nl = {0, "extra.bin", d + 8192, 50};
  zglMcRequest(0, ZGL_MC_LOAD_NAME, &nl, &r_name_load);
  EXPECT_GT(serve(), 0);
  EXPECT_EQ(r_save, 3000) << "the bytes written";
  EXPECT_EQ(r_named, 50);
  EXPECT_GE(r_exist, 0) << "a handle";
  EXPECT_EQ(r_absent, MC_RESULT_FAILED);
  EXPECT_EQ(r_load, 3000) << "the bytes read";
  EXPECT_EQ(r_name_load, 50);
  EXPECT_EQ(memcmp(d, d + 4096, 3000), 0);
  EXPECT_EQ(memcmp(d + 100, d + 8192, 50), 0);
  bool ok = false;
  EXPECT_EQ(zt::read_file(tmp / (FOLDER + "09/" + FOLDER + "09"), &ok).size(), 3000u);
  EXPECT_EQ(zt::read_file(tmp / (FOLDER + "00/extra.bin"), &ok).size(), 50u);
}

TEST_F(Mc, TheTitleTakesTheMapNameOnlyWhenThereIsRoom) {
  // "あ" is 0x82A0 in Shift JIS, the NEC Roman numeral one becomes a full-width one.
  EXPECT_EQ(zglMcSetMapName("\xA4\xA2\xAD\xB5", "\xA4\xA2"), 8);
  EXPECT_EQ(std::string(pc_mc_workspace.title, 9), std::string("\x82\xA0\x82\x50\x81\x45\x82\xA0\0", 9));
  std::string sixteen;
  // Sixteen characters of 2 bytes fill 32, which leaves no room for the separator and a map name.
  for (int i = 0; i < 16; ++i) sixteen += "\xB0\xA1";
  EXPECT_EQ(zglMcSetMapName(sixteen.c_str(), "\xA4\xA2"), 32);
  EXPECT_EQ((u8)pc_mc_workspace.title[30], 0x88);
  EXPECT_EQ((u8)pc_mc_workspace.title[31], 0x9F);
  EXPECT_EQ(pc_mc_workspace.title[32], 0) << "no map name";
  EXPECT_EQ(zglMcSetMapName("\xA4\xA2", ""), 2);
  EXPECT_EQ(pc_mc_workspace.title[2], 0);
}

TEST_F(Mc, RefusalsStopTheCallersWait) {
  s32 results[8];
  sMcArgs a = {-1, nullptr, buffer(), 0};
  // Seven requests may wait at once. The eighth is refused on the spot and its result set to -1,
  // so a caller watching that word does not wait for ever.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(zglMcRequest(0, ZGL_MC_INFO, &a, &results[i]), 0) << i;
  zt::StderrCapture cap;
  EXPECT_EQ(zglMcRequest(0, ZGL_MC_INFO, &a, &results[7]), -1);
  EXPECT_EQ(results[7], -1) << "an 8th waiting request";
  serve();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(results[i], 8000) << "the free count";

  s32 r = 0;
  // The longest name accepted is 107 characters; one more is refused before anything is queued.
  const std::string long_name(108, 'n');
  sMcArgs n = {0, long_name.c_str(), buffer(), 4};
  EXPECT_EQ(zglMcRequest(0, ZGL_MC_LOAD_NAME, &n, &r), -1);
  EXPECT_EQ(r, -1);
  const std::string ok_name(107, 'n');
  sMcArgs m = {0, ok_name.c_str(), buffer(), 4};
  EXPECT_EQ(zglMcRequest(0, ZGL_MC_EXIST_NAME, &m, &r), 0);
  serve();
  EXPECT_LT(r, 0) << "absent, but asked";

  sMcArgs s = {100, nullptr, buffer(), 4};
  zglMcRequest(0, ZGL_MC_SAVE, &s, &r);
  serve();
  EXPECT_EQ(r, -1) << "slot 100";

  // An icon model whose float would lie past what it writes, over a slot
  // that holds a save: the save is kept.
  folder(6, 1700000000);
  const std::string kept = tmp / (FOLDER + "06/" + FOLDER + "06");
  ASSERT_TRUE(zt::write_file(kept, std::string(3000, 'k')));
  u8 *d = buffer();
  const u32 w1 = 0, w2 = 40 + 64, m1 = 100, m2 = 100;
  memcpy(d + 4, &w1, 4);
  memcpy(d + 8, &w2, 4);
  memcpy(d + 1088 + 4, &m1, 4);
  memcpy(d + 1088 + 16, &m2, 4);
  sMcArgs c = {6, nullptr, d, 1088 + 64};
  // Cleared because r still holds -1 from the request before, which would end the loop below at
  // once.
  r = 0;
  zglMcRequest(0, ZGL_MC_CREATE, &c, &r);
  // Stops at the failure instead of using serve, since further calls poll the ports and could
  // write new answers over the state word read next.
  for (int i = 0; i < 20 && r != -1; ++i) zglMcMain();
  EXPECT_EQ(r, -1);
  EXPECT_EQ(zglMcGetState(), 0x00FF00FFu) << "a failed save step marks the card word";
  const std::string err = cap.take();
  EXPECT_NE(err.find("mc: 7 requests already wait"), std::string::npos) << err;
  EXPECT_NE(err.find("mc: slot 100 is outside 0-99"), std::string::npos) << err;
  EXPECT_NE(err.find("mc: the icon model of slot 6 does not fit"), std::string::npos) << err;
  EXPECT_EQ(zt::read_file(kept), std::string(3000, 'k')) << "the save the failed one was to replace";
}

// A slot's data file written over a longer one holds the new bytes alone; a
// named file keeps what lies past them, as a piece rewritten.
TEST_F(Mc, ASaveReplacesTheSlotsWholeFile) {
  folder(0, 1700000000);
  folder(2, 1700000000);
  const std::string data = tmp / (FOLDER + "02/" + FOLDER + "02"), named = tmp / (FOLDER + "00/extra.bin");
  ASSERT_TRUE(zt::write_file(data, std::string(5000, 'o')));
  ASSERT_TRUE(zt::write_file(named, std::string(100, 'o')));
  u8 *d = buffer();
  memset(d, 'n', 3000);
  s32 r = 0, rn = 0;
  const sMcArgs a = {2, nullptr, d, 3000}, n = {0, "extra.bin", d, 40};
  zglMcRequest(0, ZGL_MC_SAVE, &a, &r);
  zglMcRequest(0, ZGL_MC_SAVE_NAME, &n, &rn);
  EXPECT_GT(serve(), 0);
  EXPECT_EQ(r, 3000);
  EXPECT_EQ(rn, 40);
  EXPECT_EQ(zt::read_file(data), std::string(3000, 'n'));
  EXPECT_EQ(zt::read_file(named), std::string(40, 'n') + std::string(60, 'o'));
}

TEST_F(Mc, EasyLoadAndSave) {
  folder(1, 1700000000);
  const std::string path = "/" + FOLDER + "01/easy.bin";
  // The size includes the terminating zero, so 10 bytes are saved and loaded and the copy is a
  // complete string.
  const char data[] = "easy data";
  EXPECT_EQ(zglMcEasySave(path.c_str(), data, sizeof data), 0);
  char back[64] = {};
  EXPECT_EQ(zglMcEasyLoad(path.c_str(), back, sizeof back), (s32)sizeof data);
  EXPECT_STREQ(back, data);
  EXPECT_LT(zglMcEasyLoad(("/" + FOLDER + "01/none.bin").c_str(), back, sizeof back), 0);
  // The folder in the path has to exist already; a save does not create it.
  EXPECT_EQ(zglMcEasySave("/NoSuchFolder/x.bin", data, sizeof data), -1);
}

}  // namespace
