// The second game's card requests over card folders in a temporary folder:
// paths, listings and their newest save, the nearest-save probe, the create
// sequence with its icons and filler, a save written and read back, scans
// through the callback, the first game's saves for the option screen, and
// refusals that leave what is saved as it was.
#include "game2/engine/mc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/engine/clock.h"
#include "game2/menu/save_data.h"
#include "platform/console/memcard.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/card_folder.h"
#include "support/temp_dir.h"

namespace {

constexpr u32 SCAN = 0x00300000;   // a scan buffer, 8192 + 91,056 bytes and more
constexpr u32 IMAGE = 0x00400000;  // a save image
constexpr u32 BACK = 0x00500000;   // where a save is read back
const std::string FOLDER = "BASLUS-97205Zorv2";
const std::string GAME1 = "BASLUS-97103Zorv";

std::string two(int n) {
  char b[4];
  snprintf(b, sizeof b, "%02d", n);
  return b;
}

class Game2Mc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglMcInitial();
    zglMcState.core.status = 0;
    zglMcState.core.pollPort = 0;
    memset(scan(), 0xEE, 8192 + ZGL_MC_FIRST_GAME_READ + 64);
  }
  // Steps until every request is served: the steps taken, -1 when it never ends.
  int serve(int most = 400) {
    for (int i = 1; i <= most; ++i) {
      const s32 r = zglMcMain();
      if (r != ZGL_MC_BUSY && zglMcState.core.op <= 1 && zglMcQueueTop == zglMcQueueEnd) return i;
    }
    return -1;
  }
  s32 request(s32 type, s32 a0, u32 a1, s32 a2, ZglMcScanCallback a3, s32 *result) {
    const s32 args[4] = {a0, (s32)a1, a2, (s32)(uintptr_t)a3};
    return zglMcRequest(0, type, args, result);
  }
  void folder(const std::string &name, time_t mtime) {
    const std::string path = tmp / name;
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << name;
    struct timeval tv[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(utimes(path.c_str(), tv), 0);
  }
  void slot(int n, time_t mtime) { folder(FOLDER + two(n), mtime); }
  // A folder's time again, after files were written into it.
  void touch(const std::string &name, time_t mtime) {
    struct timeval tv[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(utimes((tmp / name).c_str(), tv), 0);
  }
  std::string file(int n, const std::string &name) { return tmp / (FOLDER + two(n) + "/" + name); }
  u8 *scan() { return (u8 *)zt::words_at(SCAN); }
  u8 *image() { return (u8 *)zt::words_at(IMAGE); }

  // A save image: the icon area at `area`, three icons of `sizes` bytes
  // (a size of 0 for the third word: only the first), icon.sys patterned,
  // and the rest patterned after it.
  s32 lay_image(u32 area, const std::vector<u32> &sizes, u32 length) {
    u8 *d = image();
    for (u32 i = 0; i < length; ++i) d[i] = (u8)(i * 7 + 3);
    u32 w[5] = {area, 0, 0, 0, 0};
    for (size_t k = 0; k < sizes.size(); ++k) w[2 + k] = up64(w[1 + k]) + sizes[k];
    if (sizes.size() == 1) w[3] = 0;
    memcpy(d, w, sizeof w);
    return (s32)length;
  }
  // Where icon k (0-2) of the laid image starts.
  const u8 *icon_at(u32 k) {
    u32 w[5];
    memcpy(w, image(), sizeof w);
    return image() + w[0] + up64(w[1 + k]);
  }
  static u32 up64(u32 v) { return (v + 63) / 64 * 64; }
  zt::CardFolder tmp;
};

TEST_F(Game2Mc, FullPaths) {
  static const struct {
    s32 slot;
    intptr_t file;
    const char *path;
  } cases[] = {
      {7, 0, "/BASLUS-97205Zorv207/BASLUS-97205Zorv207"},
      {7, -1, "/BASLUS-97205Zorv207"},
      {-1, -1, "/BASLUS-97205Zorv2*"},
      {-2, -1, "/BASLUS-97205Zorv2"},
      {42, 1, "/BASLUS-97205Zorv242/icon.sys"},
      {42, 2, "/BASLUS-97205Zorv242/system.ico"},
      {42, 3, "/BASLUS-97205Zorv242/copy.ico"},
      {42, 4, "/BASLUS-97205Zorv242/delete.ico"},
      {42, 5, "/BASLUS-97205Zorv242/dummy.bin"},
      {3, (intptr_t) "*", "/BASLUS-97205Zorv203/*"},
  };
  for (const auto &c : cases) EXPECT_STREQ(zglMcSetFullPath(c.slot, c.file), c.path) << c.slot << " " << c.file;
  EXPECT_STREQ(zglMcBuildPath("/BISLPS-97112", -2, 0), "/BISLPS-97112/BISLPS-97112");
  const std::string long_name(200, 'n');
  EXPECT_EQ(strlen(zglMcSetFullPath(1, (intptr_t)long_name.c_str())), 95u) << "held to the path's 96 bytes";
}

TEST_F(Game2Mc, AListingMarksTheSavesAndTheNewest) {
  slot(3, 1700000000);
  slot(11, 1700009000);
  folder(FOLDER + "x9", 1800000000);   // not two digits: ignored
  folder(FOLDER + "1:", 1800000000);   // ":" is past "9"
  folder(FOLDER + "123", 1800000000);  // three digits
  ASSERT_TRUE(zt::write_file(tmp / (FOLDER + "05"), "a file, not a folder"));
  s32 result = 0x7777;
  ASSERT_EQ(request(ZGL_MC_TEST, -1, SCAN, 0, nullptr, &result), 0);
  EXPECT_GT(serve(), 0);
  EXPECT_EQ(result, 6) << "the entries listed";
  for (int i = 0; i < 100; ++i) EXPECT_EQ(scan()[i], i == 3 || i == 11 ? 1 : 0) << i;
  EXPECT_EQ(scan()[ZGL_MC_NEWEST], 11);
  EXPECT_EQ(scan()[ZGL_MC_LISTING], 1);

  // The other port has no card: its error, never 0.
  s32 r = 0;
  const s32 args[4] = {-1, (s32)SCAN, 0, 0};
  zglMcRequest(1, ZGL_MC_TEST, args, &r);
  serve();
  EXPECT_EQ(r, MC_RESULT_NO_CARD);
  s32 info = 0;
  zglMcRequest(1, ZGL_MC_INFO, nullptr, &info);
  serve();
  EXPECT_EQ(info, MC_RESULT_NO_CARD) << "a failed card call leaves its error";
}

TEST_F(Game2Mc, TheNearestSaveIsProbedBothWays) {
  static const struct {
    std::vector<int> marked;
    s32 start, nearest;
  } cases[] = {
      {{50}, 98, 50},          // 98, 99, 97, then down alone to 50
      {{97, 99}, 98, 99},      // up before down
      {{97}, 98, 97},
      {{0, 99}, 50, 99},       // 99 is 49 away, 0 is 50
      {{0}, 99, 0},
      {{98}, 98, 98},
      {{}, 40, -1},
      {{5}, 150, 5},           // a start past 99 still finds it
  };
  for (const auto &c : cases) {
    u8 table[100] = {};
    for (int m : c.marked) table[m] = 1;
    for (int i = 0; i < 100; ++i)
      if (!table[i]) table[i] = (i % 3) ? 2 : 0;  // read already: not 1
    EXPECT_EQ(zglMcFindNearestSlot(table, c.start), c.nearest) << c.start;
  }
}

TEST_F(Game2Mc, ASaveImageWithoutAThirdIconMakesOnlyTheSystemIcon) {
  const s32 length = lay_image(1088, {700}, 1088 + 700);
  s32 result = -99;
  request(ZGL_MC_CREATE, 12, IMAGE, length, nullptr, &result);
  EXPECT_GT(serve(), 0);
  EXPECT_EQ(result, 7) << "the steps to the system icon's close";
  EXPECT_NE(zglMcGetState(), (u32)ZGL_MC_BUSY) << "done, not failed";
  bool ok = false;
  const std::string ico = zt::read_file(file(12, "system.ico"), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ico, std::string((const char *)image() + 1088, 700));
  for (const char *n : {"copy.ico", "delete.ico", "dummy.bin", "icon.sys"})
    EXPECT_FALSE(zt::path_exists(file(12, n))) << n;
}

TEST_F(Game2Mc, CreateWriteAndReadRoundTripASave) {
  const u32 sizes[] = {3000, 1500, 2500};
  const s32 length = lay_image(1152, {sizes[0], sizes[1], sizes[2]}, 20832);
  sZglDate clock{0, 0, 7, 9, 1, 1, 2027};
  zglMcSetEntryNumbers(image(), 12, &clock);
  s32 created = -99;
  request(ZGL_MC_CREATE, 12, IMAGE, length, nullptr, &created);
  EXPECT_GT(serve(), 0);
  EXPECT_EQ(created, 16);
  bool ok = false;
  u32 written = 0;
  for (u32 k = 0; k < 3; ++k) {
    const char *names[] = {"system.ico", "copy.ico", "delete.ico"};
    const std::string ico = zt::read_file(file(12, names[k]), &ok);
    ASSERT_TRUE(ok) << names[k];
    EXPECT_EQ(ico, std::string((const char *)icon_at(k), sizes[k])) << names[k];
    written += (sizes[k] + 1023) / 1024 * 1024;
  }
  EXPECT_EQ(zt::read_file(file(12, "dummy.bin")).size(), ZGL_MC_ICON_ROOM - written) << "icons and filler fill 271,360";

  // The save record itself: written, then read back whole.
  u8 *save = (u8 *)&SaveData;
  for (u32 i = 0; i < sizeof SaveData; ++i) save[i] = (u8)(i * 13 + (i >> 9));
  s32 put = -99, got = -99;
  request(ZGL_MC_WRITE, 12, (u32)(uintptr_t)save, (s32)sizeof SaveData, nullptr, &put);
  request(ZGL_MC_READ, 12, BACK, (s32)sizeof SaveData, nullptr, &got);
  EXPECT_GT(serve(), 0);
  EXPECT_EQ(put, 20832);
  EXPECT_EQ(got, 20832);
  EXPECT_EQ(memcmp(zt::words_at(BACK), save, sizeof SaveData), 0);
  const std::string sys = zt::read_file(file(12, "icon.sys"), &ok);
  ASSERT_TRUE(ok) << "the write puts the create's icon description down";
  ASSERT_EQ(sys.size(), 964u);
  EXPECT_EQ((u8)sys[283 - 64], 0x4F + 1) << "the title's number, 12";
  EXPECT_EQ((u8)sys[285 - 64], 0x4F + 2);
  EXPECT_EQ((u8)sys[288 - 64], 0x81) << "hour 9: a full-width space";
  EXPECT_EQ((u8)sys[289 - 64], 0x40);
  EXPECT_EQ((u8)sys[291 - 64], 0x4F + 9);
  EXPECT_EQ((u8)sys[295 - 64], 0x4F + 0) << "minute 07";
  EXPECT_EQ((u8)sys[297 - 64], 0x4F + 7);
  EXPECT_EQ((u8)sys[100], (u8)(164 * 7 + 3)) << "the rest as the image holds it";

  // A test of the slot: a handle; of a slot without a save: -4.
  s32 there = -99, absent = -99;
  request(ZGL_MC_TEST, 12, 0, 0, nullptr, &there);
  request(ZGL_MC_TEST, 13, 0, 0, nullptr, &absent);
  serve();
  EXPECT_GE(there, 0);
  EXPECT_EQ(absent, MC_RESULT_FAILED);
}

TEST_F(Game2Mc, EntryNumbers) {
  u8 *d = image();
  memset(d, 0, 400);
  zglMcSetEntryNumbers(d, 0, nullptr);
  zglMcSetEntryNumbers(d, -3, nullptr);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(d[i], 0) << "0 and below change nothing: " << i;
  sZglDate clock{0, 0, 59, 23, 1, 1, 2027};
  zglMcSetEntryNumbers(d, 7, &clock);
  EXPECT_EQ(d[283], 0x4F);
  EXPECT_EQ(d[285], 0x4F + 7);
  EXPECT_EQ(d[288], 0x82);
  EXPECT_EQ(d[289], 0x4F + 2);
  EXPECT_EQ(d[290], 0x82);
  EXPECT_EQ(d[291], 0x4F + 3);
  EXPECT_EQ(d[295], 0x4F + 5);
  EXPECT_EQ(d[297], 0x4F + 9);
}

// A save image whose icons lie past its length, a 16th request, a number
// outside 0-99: refused with -1 at once, and the save in the folder kept.
TEST_F(Game2Mc, RefusalsLeaveTheSavesAsTheyWere) {
  slot(6, 1700000000);
  const std::string kept = file(6, FOLDER + "06");
  ASSERT_TRUE(zt::write_file(kept, std::string(3000, 'k')));
  ASSERT_TRUE(zt::write_file(file(6, "icon.sys"), std::string(964, 'i')));
  zt::StderrCapture cap;

  lay_image(1088, {4000, 100, 100}, 1088 + 2000);
  s32 r = 0;
  request(ZGL_MC_CREATE, 6, IMAGE, 1088 + 2000, nullptr, &r);
  serve();
  EXPECT_EQ(r, -1) << "an icon past the image";
  lay_image(1088, {100, 100, 100}, 1000);
  request(ZGL_MC_CREATE, 6, IMAGE, 1000, nullptr, &r);
  serve();
  EXPECT_EQ(r, -1) << "no room for the icon description";
  request(ZGL_MC_WRITE, 100, IMAGE, 64, nullptr, &r);
  serve();
  EXPECT_EQ(r, -1) << "number 100";

  // The queue holds 15 waiting requests (each request steps the machine
  // once, so it fills at half their pace): the next is refused at once.
  s32 results[64];
  int refused = -1;
  for (int i = 0; i < 64 && refused < 0; ++i) {
    results[i] = 0x5555;
    if (zglMcRequest(0, ZGL_MC_INFO, nullptr, &results[i]) < 0) refused = i;
  }
  ASSERT_GT(refused, 15);
  EXPECT_EQ(results[refused], -1) << "never left reading 0";
  EXPECT_EQ((zglMcQueueEnd + 16 - zglMcQueueTop) % 16, 15);
  serve();
  for (int i = 0; i < refused; ++i) EXPECT_EQ(results[i], 8000) << "the free space, " << i;

  // A write with no create before it in this run keeps the folder's own
  // icon description; the save file is replaced whole.
  memset(image(), 'n', 2000);
  request(ZGL_MC_WRITE, 6, IMAGE, 2000, nullptr, &r);
  serve();
  EXPECT_EQ(r, 2000);
  EXPECT_EQ(zt::read_file(kept), std::string(2000, 'n'));
  EXPECT_EQ(zt::read_file(file(6, "icon.sys")), std::string(964, 'i'));

  const std::string err = cap.take();
  EXPECT_NE(err.find("mc: the save image of number 6 does not hold its icons"), std::string::npos) << err;
  EXPECT_NE(err.find("mc: 15 requests already wait: a request of type 1 refused"), std::string::npos) << err;
  EXPECT_NE(err.find("mc: save number 100 is outside 0-99"), std::string::npos) << err;
}

// A failed icon write ends the create with its error; the save beside it
// stays.
TEST_F(Game2Mc, ACreateThatFailsKeepsTheSave) {
  slot(8, 1700000000);
  const std::string kept = file(8, FOLDER + "08");
  ASSERT_TRUE(zt::write_file(kept, std::string(500, 'k')));
  ASSERT_EQ(mkdir(file(8, "system.ico").c_str(), 0755), 0);  // no file can be written there
  const s32 length = lay_image(1088, {100, 100, 100}, 1088 + 400);
  s32 r = 0;
  zt::StderrCapture cap;
  request(ZGL_MC_CREATE, 8, IMAGE, length, nullptr, &r);
  for (int i = 0; i < 40 && zglMcState.core.op; ++i) zglMcMain();
  EXPECT_LT(r, 0);
  EXPECT_EQ(zglMcGetState(), (u32)ZGL_MC_BUSY) << "the status word after a failed create";
  EXPECT_EQ(zt::read_file(kept), std::string(500, 'k'));
}

struct Seen {
  s32 number;
  std::string data;
};
std::vector<Seen> seen;
s32 next_hint = -1;
s32 record(s32 number, void *data) {
  seen.push_back({number, number >= 0 ? std::string((const char *)data, 8) : std::string()});
  return next_hint;
}

TEST_F(Game2Mc, AScanReadsEverySaveThroughTheCallback) {
  slot(2, 1700000000);
  slot(9, 1700005000);
  slot(30, 1700001000);
  ASSERT_TRUE(zt::write_file(file(2, FOLDER + "02"), "save-two"));
  ASSERT_TRUE(zt::write_file(file(2, "icon.sys"), std::string(964, 'i')));
  ASSERT_TRUE(zt::write_file(file(9, FOLDER + "09"), "save-nin"));
  ASSERT_TRUE(zt::write_file(file(9, "icon.sys"), std::string(964, 'i')));
  ASSERT_TRUE(zt::write_file(file(30, FOLDER + "30"), "save-thi"));  // no icon.sys: read as zeros
  touch(FOLDER + "02", 1700000000);
  touch(FOLDER + "09", 1700005000);
  touch(FOLDER + "30", 1700001000);
  seen.clear();
  next_hint = -1;
  s32 r = 0;
  request(ZGL_MC_SCAN, -1, SCAN, 8, record, &r);
  EXPECT_GT(serve(), 0);
  EXPECT_EQ(r, 3);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].number, -1) << "listed";
  EXPECT_EQ(seen[1].number, 9) << "the newest first";
  EXPECT_EQ(seen[1].data, "save-nin");
  EXPECT_EQ(seen[2].number, 2) << "then the nearest to it";
  EXPECT_EQ(seen[2].data, "save-two");
  EXPECT_EQ(seen[3].number, 30);
  EXPECT_EQ(seen[3].data, std::string(8, '\0')) << "no icon description";
  EXPECT_EQ(seen[4].number, -2) << "the scan's end";
  for (int n : {2, 9, 30}) EXPECT_EQ(scan()[n], 2) << n;
  EXPECT_EQ(scan()[ZGL_MC_LISTING], 2);
}

// The first game's save, laid out as that game writes it: its folder, the
// save file named like it, its icon description.
TEST_F(Game2Mc, TheFirstGamesSavesGiveTheirDigests) {
  folder(GAME1 + "01", 1700000000);
  std::string save(91056 + 500, '\0');
  for (size_t i = 0; i < save.size(); ++i) save[i] = (char)(i % 251);
  save[66128] = 10;
  save[66584] = 'a', save[66968] = 'b', save[67352] = 'c';
  save[68120] = 'd', save[68504] = 'e', save[68888] = 'f';
  ASSERT_TRUE(zt::write_file(tmp / (GAME1 + "01/" + GAME1 + "01"), save));
  ASSERT_TRUE(zt::write_file(tmp / (GAME1 + "01/icon.sys"), std::string(964, 'i')));
  folder(GAME1 + "0x", 1700000000);  // not a save
  folder("BISLPS-97112", 1700000000);
  std::string third(300, '\0');
  third[164] = 'X', third[80] = 'Y';
  ASSERT_TRUE(zt::write_file(tmp / "BISLPS-97112/BISLPS-97112", third));
  seen.clear();
  s32 r = 0;
  request(ZGL_MC_FIRST_GAME, -1, SCAN, 0, record, &r);
  EXPECT_GT(serve(), 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].number, 0) << "kind 0: the first game's own folder";
  EXPECT_EQ(seen[0].data, std::string("\x01" "abc" "\0" "def", 8));
  EXPECT_EQ(seen[1].number, 2) << "kind 2";
  EXPECT_EQ(seen[1].data.substr(0, 2), "XY");
  EXPECT_EQ(seen[2].number, -2);
  EXPECT_EQ(scan()[ZGL_MC_LISTING], 2);
}

TEST_F(Game2Mc, InitialClearsTheSaveRecord) {
  memset(&SaveData, 0x77, sizeof SaveData);
  zglMcInitial();
  const u8 *s = (const u8 *)&SaveData;
  for (u32 i = 0; i < sizeof SaveData; ++i) ASSERT_EQ(s[i], 0) << i;
}

}  // namespace
