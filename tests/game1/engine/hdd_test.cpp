/*
 * Runs the engine's hard-disk calls with the game disc booted and no drive present, so the
 * expected answers are mostly failure codes. The calls share the global HddActive, which the
 * fixture clears around each test. The cases go from the disc's own directory, through the
 * activation states, to the result codes and the install's progress callback.
 */
#include "game1/engine/hdd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/cd.h"
#include "game1/engine/cd_fixture.h"
#include "support/capture.h"

namespace {

using namespace zt_cd;

class Hdd : public ::testing::Test {
 protected:
  void SetUp() override {
    boot_cd(main_image());
    // HddActive outlives the fixture object. A test that ends in state 2, which later activations
    // do not leave, would otherwise hand that lock to the next test.
    HddActive = 0;
  }
  void TearDown() override {
    HddActive = 0;
  }
};

TEST_F(Hdd, WithNoDriveTheDiscsDirectoryIsUsed) {
  EXPECT_EQ(HddActive, 0);
  EXPECT_EQ(ArcHeader[0].kind, ZGL_CD_DISC);
  Name f("data\\font0.tex");
  EXPECT_EQ(zglCdGetFileSize(f), (s32)font_arc().size());
  EXPECT_EQ(zglHddMount(), -99) << "the status check finds no drive";
  EXPECT_EQ(HddActive, 0);
}

TEST_F(Hdd, ActivateSetsStatesAndTwoLocksThem) {
  // 257 sets state 1 without reloading: a directory spoilt in memory stays so.
  u8 *dir = ArcHeader[0].dir;
  ASSERT_NE(dir, nullptr);
  std::vector<u8> good(dir, dir + 2048);
  // Byte 0 stays and the 64 after it are cleared, so the comparison with the saved copy tells a
  // reloaded directory from a spoilt one.
  memset(dir + 1, 0, 64);
  EXPECT_EQ(zglHddActivate(257), 0);
  EXPECT_EQ(HddActive, 1);
  EXPECT_NE(memcmp(dir, good.data(), 2048), 0);
  // 0 reloads them from the disc.
  EXPECT_EQ(zglHddActivate(0), 1) << "the previous state";
  EXPECT_EQ(HddActive, 0);
  EXPECT_EQ(memcmp(dir, good.data(), 2048), 0);
  EXPECT_EQ(zglHddActivate(-1), 0) << "only asks";
  EXPECT_EQ(zglHddActivate(3), 0);
  EXPECT_EQ(zglHddActivate(-1), 0) << "state 3 answers 0";
  EXPECT_EQ(HddActive, 3);
  EXPECT_EQ(zglHddActivate(2), 0);
  EXPECT_EQ(zglHddActivate(1), 0);
  EXPECT_EQ(HddActive, 2) << "locked";
  EXPECT_EQ(zglHddActivate(256), 0);
  EXPECT_EQ(HddActive, 2);
}

TEST_F(Hdd, EveryCallReportsItsFailureCode) {
  // A first field of -1 turns the exist call into a listing, which answers -5 where entry 3 gets
  // 0.
  sHddSave all = {-1, nullptr, 0}, one = {3, nullptr, 16};
  static const struct {
    const char *call;
    // Lambdas without captures convert to this plain pointer, so calls that take no save share the
    // table with those named directly.
    s32 (*fn)(const sHddSave *);
    const sHddSave *save;
    s32 result;
  } cases[] = {
      {"check", [](const sHddSave *) { return zglHddCheck(); }, nullptr, -99},
      {"check 2", [](const sHddSave *) { return zglHddCheck2(); }, nullptr, -99},
      {"mount", [](const sHddSave *) { return zglHddMount(); }, nullptr, -99},
      {"install", [](const sHddSave *) { return zglHddInstall(nullptr, nullptr); }, nullptr, -1},
      {"uninstall", [](const sHddSave *) { return zglHddUninstall(); }, nullptr, -1},
      {"card check", zglHddMcCheck, &one, -1},
      {"create", zglHddMcCreate, &one, -14},
      {"save", zglHddMcSave, &one, -1},
      {"load", zglHddMcLoad, &one, -1},
      {"load mount", [](const sHddSave *) { return zglHddMcLoadMount(); }, nullptr, -1},
      {"exists", zglHddMcExist, &one, 0},
      {"listing", zglHddMcExist, &all, -5},
      {"free", [](const sHddSave *) { return zglHddMcGetFree(); }, nullptr, 0},
  };
  for (const auto &c : cases) {
    HddActive = 0;
    EXPECT_EQ(c.fn(c.save), c.result) << c.call;
    EXPECT_EQ(HddActive, 0) << c.call;
  }
  // Switched off, the check answers -5 and the mount -1.
  HddActive = 2;
  EXPECT_EQ(zglHddCheck(), -5);
  EXPECT_EQ(zglHddMount(), -1);
}

TEST_F(Hdd, TheInstallTellsItsStagesAndStopsAtTheFirstFailure) {
  // Static because a lambda without captures can reach it and still convert to the callback type;
  // it therefore needs clearing on each run.
  static std::vector<std::pair<s32, s32>> seen;
  seen.clear();
  ZglHddProgress cb = [](s32 event, s32 value, void *user) -> s32 {
    seen.push_back({event, value});
    EXPECT_EQ(user, (void *)&seen);
    return 0;
  };
  zt::StderrCapture cap;
  EXPECT_EQ(zglHddInstall(cb, &seen), -1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, 0);
  EXPECT_EQ(seen[1].first, -1) << "no data\\hdd.res on the disc";
  EXPECT_NE(cap.take().find("hdd: the install failed at step 1"), std::string::npos);
}

}  // namespace
