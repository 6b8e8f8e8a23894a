// The read queue on synthetic discs: synchronous and asynchronous reads
// with their callback events, the ring of waiting requests, busy results,
// packed data kept or unpacked, cancel and reset, missing queued files with
// and without the old queue, failed reads after their retries, host files
// in chunks, refusals, and the control thread's other duties.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "game1/engine/cd.h"
#include "game1/engine/cd_fixture.h"
#include "common/engine/clock.h"
#include "support/archive.h"
#include "support/capture.h"
#include "support/temp_dir.h"

namespace {

using namespace zt_cd;

constexpr u32 FAR_SECTOR = 0x100000;  // 2 GiB into the archive: past any test image

// A disc whose archive holds an entry past the image's end.
const std::string &far_image() {
  // Built on first use and shared by later callers. Sectors count from the start of the archive,
  // so the directory must fill sector 0 exactly for the appended pattern to be sector 1, where
  // near.bin lies.
  static const std::string path = [] {
    std::string a = zt::archive_directory({{"far.bin", FAR_SECTOR, 4096}, {"near.bin", 1, 100}});
    a += zt::pattern(2048, 60);
    return raw_archive_image(a);
  }();
  return path;
}

// Boots the main disc afresh for each test. No control thread runs by itself here: a test calls
// zgl_cd_turn for each turn, which makes the order of events exact.
class CdQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ZORV_PC_CDQ_OLD");
    // The layer remembers the environment setting, so it has to forget it after the variable
    // changes and before it is used again.
    zgl_cd_forget_env_for_tests();
    boot_cd(main_image());
    // The recorders are static and outlive a test; without this, events of the previous test would
    // be counted.
    clear_events();
  }
  void TearDown() override {
    unsetenv("ZORV_PC_CDQ_OLD");
    zgl_cd_forget_env_for_tests();
  }
};

TEST_F(CdQueue, SynchronousReadTellsItsStagesAndUnpacksInPlace) {
  Name n("data/sound/sed/REGIST.SWD");
  // The filler reaches past the 30720 bytes the file occupies (30001 rounded up to 15 sectors), so
  // a write beyond them shows in the last check.
  memset(at(DEST), 0xEE, 40000);
  EXPECT_EQ(zglCdReadFile(n, at(DEST), 0, record<0>), (s32)round2048(30001));
  EXPECT_TRUE(get(DEST, 30001) == bank());
  const std::string packed = zt::arx_encode(bank());
  // The lookup event carries the name's address cut to 32 bits. The start event carries the stored
  // size in whole sectors, not the unpacked size that the call returns.
  const Events want = {{ZGL_CD_EV_LOOKUP, (s32)(uintptr_t)n.text},
                       {ZGL_CD_EV_START, (s32)round2048((u32)packed.size())},
                       {ZGL_CD_EV_DONE, 0}};
  EXPECT_EQ(events<0>(), want);
  EXPECT_EQ(zglCdSync(), 0);
  EXPECT_EQ(get(DEST + round2048(30001), 16), std::string(16, '\xEE')) << "nothing past the occupied sectors";
}

TEST_F(CdQueue, KeepPackedFlagLeavesTheDataAsStored) {
  Name n("data/sound/sed/REGIST.SWD");
  const std::string packed = zt::arx_encode(bank());
  // The result is still the room of the unpacked file, 30720, although only the shorter packed
  // bytes were delivered; it does not tell how much data is valid.
  EXPECT_EQ(zglCdReadFile(n, at(DEST), ZGL_CD_KEEP_PACKED, zglCdDummyCallback), (s32)round2048(30001));
  EXPECT_TRUE(get(DEST, packed.size()) == packed);
  EXPECT_EQ(zglCdReadFile(n, at(DEST), 0, zglCdDummyCallback), (s32)round2048(30001));
  EXPECT_TRUE(get(DEST, bank().size()) == bank());
  // Asynchronous reads are always unpacked.
  EXPECT_EQ(zglCdReadFile(n, at(DEST2), ZGL_CD_ASYNC | ZGL_CD_KEEP_PACKED, zglCdDummyCallback), 30001);
  // An asynchronous read returns the exact 30001 rather than whole sectors, and its data is there
  // only after a turn.
  zgl_cd_turn();
  EXPECT_TRUE(get(DEST2, bank().size()) == bank());
}

TEST_F(CdQueue, AsynchronousReadStartsAtOnceAndTheNextWaitsItsTurn) {
  Name a("data/big.bin"), b("data/font0.tex"), c("data/plain.bin");
  // On an idle layer the lookup and start happen inside the call, which is why the size is known
  // at once. A queued request returns 0 and is not even looked up until its turn.
  EXPECT_EQ(zglCdReadFile(a, at(DEST), ZGL_CD_ASYNC, record<0>), (s32)big().size());
  EXPECT_EQ(zglCdSync(), 1);
  EXPECT_EQ(zglCdReadFile(b, at(DEST2), ZGL_CD_ASYNC, record<1>), 0) << "queued";
  EXPECT_EQ(zglCdReadFile(c, at(DEST3), ZGL_CD_ASYNC, record<2>), 0) << "queued";
  EXPECT_EQ(kinds<0>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_START}));
  EXPECT_TRUE(events<1>().empty());

  zgl_cd_turn();  // a finishes, b starts
  EXPECT_TRUE(get(DEST, big().size()) == big());
  EXPECT_EQ(kinds<0>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_START, ZGL_CD_EV_ASYNC, ZGL_CD_EV_DONE}));
  // The count is taken before the next request leaves the ring, so b, which starts in this same
  // turn, is still included.
  EXPECT_EQ(events<0>().back().second, 2) << "two requests were waiting";
  EXPECT_EQ(kinds<1>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_START}));
  EXPECT_EQ(zglCdSync(), 1);

  zgl_cd_turn();  // b finishes, c starts
  // These are the archive's 5000 bytes, not the 3000 of the loose DATA/FONT0.TEX on the same disc:
  // the archive's copy is preferred.
  EXPECT_TRUE(get(DEST2, 5000) == font_arc());
  EXPECT_EQ(events<1>().back(), std::make_pair((s32)ZGL_CD_EV_DONE, 1));
  zgl_cd_turn();  // c finishes, nothing waits
  EXPECT_TRUE(get(DEST3, 2500) == plain_iso());
  EXPECT_EQ(events<2>().back(), std::make_pair((s32)ZGL_CD_EV_DONE, 0));
  EXPECT_EQ(zglCdSync(), 0);
  zgl_cd_turn();
  // The four are lookup, start, async and done; a turn on an idle layer adds none.
  EXPECT_EQ(events<2>().size(), 4u) << "nothing more told";
}

TEST_F(CdQueue, BusyLayerAnswersMinusThree) {
  Name a("data/font0.tex"), b("data/plain.bin");
  ASSERT_GT(zglCdReadFile(a, at(DEST), ZGL_CD_ASYNC, zglCdDummyCallback), 0);
  // A synchronous read never queues: it gets -3 at once, where an asynchronous one would wait in
  // the ring.
  EXPECT_EQ(zglCdReadFile(b, at(DEST2), 0, zglCdDummyCallback), -3) << "synchronous while one runs";
  zgl_cd_turn();
  // The state is set by hand, after the turn above has left the layer idle. While a stream is
  // open, asynchronous requests are refused as well instead of being queued.
  LW.state = ZGL_CD_STREAM;  // as an open stream leaves it
  EXPECT_EQ(zglCdReadFile(b, at(DEST2), 0, zglCdDummyCallback), -3);
  EXPECT_EQ(zglCdReadFile(b, at(DEST2), ZGL_CD_ASYNC, zglCdDummyCallback), -3);
  LW.state = 7;  // no such state: the control thread puts it right
  zgl_cd_turn();
  EXPECT_EQ(LW.state, ZGL_CD_IDLE);
}

TEST_F(CdQueue, CancelEmptiesTheQueueAndTellsNoCallback) {
  Name a("data/big.bin"), b("data/font0.tex"), c("data/plain.bin");
  ASSERT_GT(zglCdReadFile(a, at(DEST), ZGL_CD_ASYNC, record<0>), 0);
  ASSERT_EQ(zglCdReadFile(b, at(DEST2), ZGL_CD_ASYNC, record<1>), 0);
  ASSERT_EQ(zglCdReadFile(c, at(DEST3), ZGL_CD_ASYNC, record<2>), 0);
  // Drops the lookup and start already told for a, so that the recorders show only what cancelling
  // and the later turns cause.
  clear_events();
  zglCdReadCancel();
  EXPECT_EQ(zglCdSync(), 0);
  // Equal read and write positions mean an empty ring.
  EXPECT_EQ(LW.q_read, LW.q_write);
  for (int i = 0; i < 3; ++i) zgl_cd_turn();
  EXPECT_TRUE(events<0>().empty());
  EXPECT_TRUE(events<1>().empty());
  EXPECT_TRUE(events<2>().empty());
  // The layer takes new requests at once.
  EXPECT_EQ(zglCdReadFile(b, at(DEST2), 0, zglCdDummyCallback), 6144);
}

TEST_F(CdQueue, MissingQueuedFileIsReportedDoneAndTheNextStartsInTheSameTurn) {
  Name a("data/font0.tex"), missing("data/none.bin"), b("data/plain.bin");
  ASSERT_GT(zglCdReadFile(a, at(DEST), ZGL_CD_ASYNC, record<0>), 0);
  // A queued request returns 0 even when its file does not exist, because the name is looked up
  // only when its turn comes.
  ASSERT_EQ(zglCdReadFile(missing, at(DEST2), ZGL_CD_ASYNC, record<1>), 0);
  ASSERT_EQ(zglCdReadFile(b, at(DEST3), ZGL_CD_ASYNC, record<2>), 0);
  zgl_cd_turn();
  EXPECT_EQ(events<0>().back(), std::make_pair((s32)ZGL_CD_EV_DONE, 2));
  // A done event without a start before it is the sign of a missing file. The value alone does not
  // show it, since 1 is the waiting count a successful read would report too.
  EXPECT_EQ(kinds<1>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_DONE}));
  EXPECT_EQ(events<1>().back().second, 1) << "one request still waiting";
  EXPECT_EQ(kinds<2>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_START})) << "started in the same turn";
  zgl_cd_turn();
  EXPECT_TRUE(get(DEST3, 2500) == plain_iso());
  EXPECT_EQ(zglCdSync(), 0);
}

TEST_F(CdQueue, WithTheOldQueueAMissingFileHoldsTheRestUntilAnotherRequestFinishes) {
  setenv("ZORV_PC_CDQ_OLD", "1", 1);
  // Must follow setenv: the fixture's boot may already have fixed the other setting.
  zgl_cd_forget_env_for_tests();
  Name a("data/font0.tex"), missing("data/none.bin"), b("data/plain.bin"), c("data/ten.bin");
  ASSERT_GT(zglCdReadFile(a, at(DEST), ZGL_CD_ASYNC, record<0>), 0);
  ASSERT_EQ(zglCdReadFile(missing, at(DEST2), ZGL_CD_ASYNC, record<1>), 0);
  ASSERT_EQ(zglCdReadFile(b, at(DEST3), ZGL_CD_ASYNC, record<2>), 0);
  zgl_cd_turn();
  EXPECT_EQ(kinds<1>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP})) << "no finish event";
  EXPECT_TRUE(events<2>().empty()) << "still waiting";
  // The layer is idle although b still waits in the ring, so zglCdSync returning 0 does not mean
  // here that every request was served.
  EXPECT_EQ(zglCdSync(), 0);
  // An idle layer does not look into the ring by itself; the end of a running request is what
  // moves it on, so further turns change nothing.
  for (int i = 0; i < 3; ++i) zgl_cd_turn();
  EXPECT_TRUE(events<2>().empty());
  // A new request on the idle layer starts at once; when it ends, b starts.
  EXPECT_EQ(zglCdReadFile(c, at(DEST), ZGL_CD_ASYNC, record<3>), 700);
  zgl_cd_turn();
  // The value 1 is b, still waiting. The new request went ahead of it, and finishing that one lets
  // b start.
  EXPECT_EQ(events<3>().back(), std::make_pair((s32)ZGL_CD_EV_DONE, 1));
  EXPECT_EQ(kinds<2>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_START}));
  zgl_cd_turn();
  EXPECT_TRUE(get(DEST3, 2500) == plain_iso());
}

TEST_F(CdQueue, AFailedDiscReadIsTriedThreeTimesMoreThenFails) {
  // Archive directories are kept in memory, so the old disc must be forgotten before another is
  // booted.
  leave_cd();
  boot_cd(far_image());
  Name far("data\\far.bin"), near("data\\near.bin");
  zt::StderrCapture cap;
  EXPECT_EQ(zglCdReadFile(far, at(DEST), 0, record<0>), -1);
  std::string err = cap.take();
  // One first try and three repeats make four reads. Each of the first three failures tells a
  // retry with the drive's error, the fourth ends the request with -1.
  EXPECT_EQ(kinds<0>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_START, ZGL_CD_EV_RETRY, ZGL_CD_EV_RETRY,
                                          ZGL_CD_EV_RETRY, ZGL_CD_EV_DONE}));
  EXPECT_EQ(events<0>()[2].second, 0x30) << "the drive's read error";
  EXPECT_EQ(events<0>().back().second, -1);
  EXPECT_EQ(zt::times_said(err, "sceCdRead("), 4u) << err;
  EXPECT_NE(err.find("zgl: read to 0x200000 failed (disc read error after 3 retries)"), std::string::npos) << err;
  EXPECT_EQ(zglCdSync(), 0);

  // Asynchronous: one try a turn, then the request fails and the next starts.
  clear_events();
  // The call returns the size from the directory, 4096, before any sector is read; the failure
  // reaches the caller only through the callback.
  ASSERT_EQ(zglCdReadFile(far, at(DEST), ZGL_CD_ASYNC, record<0>), 4096);
  ASSERT_EQ(zglCdReadFile(near, at(DEST2), ZGL_CD_ASYNC, record<1>), 0);
  // Three turns use up the three retries while near.bin stays untouched in the ring. The fourth
  // turn gives up and starts it.
  for (int i = 0; i < 3; ++i) zgl_cd_turn();
  EXPECT_EQ(kinds<0>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_START, ZGL_CD_EV_ASYNC, ZGL_CD_EV_RETRY,
                                          ZGL_CD_EV_ASYNC, ZGL_CD_EV_RETRY, ZGL_CD_EV_ASYNC, ZGL_CD_EV_RETRY}));
  EXPECT_TRUE(events<1>().empty());
  zgl_cd_turn();
  EXPECT_EQ(events<0>().back(), std::make_pair((s32)ZGL_CD_EV_DONE, -1));
  EXPECT_EQ(kinds<1>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_START}));
  zgl_cd_turn();
  EXPECT_TRUE(get(DEST2, 100) == zt::pattern(2048, 60).substr(0, 100));
}

TEST_F(CdQueue, RequestsTheRingCannotTakeAreRefused) {
  Name a("data/font0.tex");
  ASSERT_GT(zglCdReadFile(a, at(DEST), ZGL_CD_ASYNC, zglCdDummyCallback), 0);
  // One request is running and 31 wait, which is as many as the ring takes.
  for (int i = 0; i < 31; ++i) ASSERT_EQ(zglCdReadFile(a, at(DEST), ZGL_CD_ASYNC, zglCdDummyCallback), 0) << i;
  struct Case {
    const char *what;
    std::string name;
    const char *log;
  };
  // 5 + 107 makes 112 bytes. The ring is still full when this name is tried, so its length is
  // judged even though there would be no place for it.
  const Case cases[] = {
      {"a 32nd waiting request", "data/font0.tex", "31 requests are waiting already"},
      {"a name of 112 bytes", "data/" + std::string(107, 'n'), "a name of 112 bytes or more"},
  };
  for (const Case &c : cases) {
    Name n(c.name);
    zt::StderrCapture cap;
    EXPECT_EQ(zglCdReadFile(n, at(DEST), ZGL_CD_ASYNC, zglCdDummyCallback), -1) << c.what;
    EXPECT_NE(cap.take().find(c.log), std::string::npos) << c.what;
  }
  // The cancel is needed first: on a busy layer the synchronous read below would answer -3 instead
  // of reaching the lookup.
  zglCdReadCancel();
  Name longest("data/" + std::string(106, 'n'));
  EXPECT_EQ(zglCdReadFile(longest, at(DEST), 0, zglCdDummyCallback), -1) << "111 bytes: looked up, not found";
}

TEST_F(CdQueue, ReadsThatWouldLeaveGameMemoryOrStandBelowTheirDestinationAreRefused) {
  leave_cd();
  // A packed entry whose stored size is above its unpacked size.
  std::string a = zt::archive_directory({{"odd.bin", 1, 5000, true, 100}, {"fine.bin", 1, 100}});
  a += zt::pattern(3 * 2048, 61);
  boot_cd(raw_archive_image(a));
  struct Case {
    const char *what, *name;
    u32 dest;
    const char *log;
  };
  // The second address is 1024 bytes below the 32 MiB end. The file's 100 bytes would fit, but a
  // read covers a whole sector of 2048 and would cross it.
  static const Case cases[] = {
      {"stored above unpacked", "data\\odd.bin", DEST, "its stored size is above its unpacked size"},
      {"past main memory", "data\\fine.bin", 0x01FFFC00, "the data would leave game memory"},
      {"below main memory", "data\\fine.bin", 0x00080000, "the data would leave game memory"},
      {"the scratchpad", "data\\fine.bin", 0x70000000, "the data would leave game memory"},
  };
  for (const Case &c : cases) {
    Name n(c.name);
    zt::StderrCapture cap;
    EXPECT_EQ(zglCdReadFile(n, at(c.dest), 0, zglCdDummyCallback), -1) << c.what;
    EXPECT_NE(cap.take().find(c.log), std::string::npos) << c.what;
    // A refusal must leave the layer idle, or the next case would get -3 for another reason.
    EXPECT_EQ(zglCdSync(), 0);
  }
}

TEST_F(CdQueue, CallbackSelectors) {
  // The selector -1 returns the current callback and changes nothing; the other calls return the
  // one they replace.
  EXPECT_EQ(zglCdSetCallback(zgl_cd_selector((uintptr_t)-1)), zglCdDefaultCallback) << "only asks";
  EXPECT_EQ(zglCdSetCallback(record<0>), zglCdDefaultCallback);
  Name a("data/font0.tex");
  ASSERT_GT(zglCdReadFile(a, at(DEST), 0, zgl_cd_selector(0)), 0);
  EXPECT_EQ(kinds<0>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_START, ZGL_CD_EV_DONE})) << "the current one";
  clear_events();
  // For a read, 1 picks the dummy and 2 the default for that request alone; record<0> stays
  // installed, as the next zglCdSetCallback call shows.
  ASSERT_GT(zglCdReadFile(a, at(DEST), 0, zgl_cd_selector(1)), 0);
  ASSERT_GT(zglCdReadFile(a, at(DEST), 0, zgl_cd_selector(2)), 0);
  EXPECT_TRUE(events<0>().empty()) << "dummy and default";
  EXPECT_EQ(zglCdSetCallback(zgl_cd_selector(1)), record<0>);
  // Selector 0 means different things: for a read it is the current callback, but here it puts the
  // default back.
  EXPECT_EQ(zglCdSetCallback(zgl_cd_selector(0)), zglCdDummyCallback);
  EXPECT_EQ(zglCdSetCallback(zgl_cd_selector((uintptr_t)-1)), zglCdDefaultCallback);
  zglCdSetCallback(record<0>);
  zglCdReset();
  EXPECT_EQ(zglCdSetCallback(zgl_cd_selector((uintptr_t)-1)), zglCdDefaultCallback) << "reset";
}

// Adds a real file for the host0: device. Its names are relative to the working directory, so the
// fixture moves into a temporary directory.
class CdHostQueue : public CdQueue {
 protected:
  void SetUp() override {
    CdQueue::SetUp();
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    data_ = packable(200 * 1024, 70);
    ASSERT_TRUE(zt::write_file(dir_ / "h.bin", data_));
  }
  void TearDown() override {
    // The working directory is restored before dir_ is destroyed with the fixture, so the process
    // does not stay in a removed directory.
    EXPECT_EQ(chdir(cwd_), 0);
    CdQueue::TearDown();
  }
  zt::TempDir dir_;
  char cwd_[1024];
  std::string data_;
};

TEST_F(CdHostQueue, HostFilesAreReadInChunksOfSixtyFourKilobytes) {
  Name n("\\host0:h.bin");
  EXPECT_EQ(zglCdReadFile(n, at(DEST), 0, record<0>), 200 * 1024);
  EXPECT_TRUE(get(DEST, data_.size()) == data_);
  // Each sync event gives the bytes read so far. 204800 is three chunks of 65536 and a last one of
  // 8192.
  const Events sync = {{ZGL_CD_EV_LOOKUP, (s32)(uintptr_t)n.text}, {ZGL_CD_EV_START, 200 * 1024},
                       {ZGL_CD_EV_SYNC, 65536},  {ZGL_CD_EV_SYNC, 131072},
                       {ZGL_CD_EV_SYNC, 196608}, {ZGL_CD_EV_SYNC, 204800},
                       {ZGL_CD_EV_DONE, 0}};
  EXPECT_EQ(events<0>(), sync);

  clear_events();
  EXPECT_EQ(zglCdReadFile(n, at(DEST2), ZGL_CD_ASYNC, record<0>), 200 * 1024);
  // The control thread reads one chunk a turn, so after three turns 8192 bytes are missing and the
  // layer is still busy.
  for (int i = 0; i < 3; ++i) zgl_cd_turn();
  EXPECT_EQ(zglCdSync(), 1);
  zgl_cd_turn();
  EXPECT_EQ(zglCdSync(), 0);
  const Events async = {{ZGL_CD_EV_LOOKUP, (s32)(uintptr_t)n.text}, {ZGL_CD_EV_START, 200 * 1024},
                        {ZGL_CD_EV_ASYNC, 65536},  {ZGL_CD_EV_ASYNC, 131072},
                        {ZGL_CD_EV_ASYNC, 196608}, {ZGL_CD_EV_ASYNC, 204800},
                        {ZGL_CD_EV_DONE, 0}};
  EXPECT_EQ(events<0>(), async);
  EXPECT_TRUE(get(DEST2, data_.size()) == data_);
  // A part of the file: 4 KiB from its second sector.
  memset(at(DEST3), 0, 8192);
  // The last two arguments are offset and length in bytes. The result is the size of the whole
  // file, not of the part.
  EXPECT_EQ(zglCdReadFilePart(n, at(DEST3), 0, zglCdDummyCallback, 2048, 4096), 200 * 1024);
  EXPECT_TRUE(get(DEST3, 4096) == data_.substr(2048, 4096));
  EXPECT_EQ(get(DEST3 + 4096, 4096), std::string(4096, '\0'));
}

TEST_F(CdHostQueue, AFailedAsynchronousChunkEndsItsOwnRequestAndTheNextStarts) {
  Name n("\\host0:h.bin"), next("data/font0.tex");
  ASSERT_EQ(zglCdReadFile(n, at(DEST), ZGL_CD_ASYNC, record<0>), 200 * 1024);
  ASSERT_EQ(zglCdReadFile(next, at(DEST2), ZGL_CD_ASYNC, record<1>), 0);
  // The file shrinks after the request has taken its size of 200 KiB, so the read runs out of data
  // halfway.
  ASSERT_EQ(truncate((dir_ / "h.bin").c_str(), 100 * 1024), 0);
  for (int i = 0; i < 3; ++i) zgl_cd_turn();  // 64 KiB, the 36 KiB left, then nothing
  // A short chunk still counts as progress; only the empty read fails. Unlike a disc read it is
  // not retried, and the next request starts in the same turn.
  EXPECT_EQ(events<0>().back(), std::make_pair((s32)ZGL_CD_EV_DONE, -1));
  EXPECT_EQ(kinds<1>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_START})) << "the next request started";
  zgl_cd_turn();
  EXPECT_TRUE(get(DEST2, 5000) == font_arc());
  EXPECT_EQ(kinds<0>(), (std::vector<s32>{ZGL_CD_EV_LOOKUP, ZGL_CD_EV_START, ZGL_CD_EV_ASYNC, ZGL_CD_EV_ASYNC,
                                          ZGL_CD_EV_DONE}))
      << "told once";
}

TEST_F(CdHostQueue, ASynchronousHostReadStartsAgainAtMostThreeTimes) {
  Name n("\\host0:h.bin");
  zt::StderrCapture cap;
  EXPECT_EQ(zglCdReadFilePart(n, at(DEST), 0, record<0>, 0, 300 * 1024), -1) << "longer than the file";
  EXPECT_NE(cap.take().find("file read error after 3 restarts"), std::string::npos);
  size_t lookups = 0;
  for (const auto &e : events<0>()) lookups += e.first == ZGL_CD_EV_LOOKUP;
  // Each restart begins with the lookup again, so one try and three restarts show as four lookup
  // events.
  EXPECT_EQ(lookups, 4u);
  EXPECT_EQ(events<0>().back(), std::make_pair((s32)ZGL_CD_EV_DONE, -1));
  EXPECT_EQ(zglCdSync(), 0);
}

TEST_F(CdQueue, TheControlThreadCountsTheClockThrottleAndTakesThePowerOff) {
  ReadClockInterval = 2;
  zgl_cd_turn();
  EXPECT_EQ(ReadClockInterval, 1);
  zgl_cd_turn();
  // The third turn finds the counter at 0 and must leave it there instead of going to -1.
  zgl_cd_turn();
  EXPECT_EQ(ReadClockInterval, 0);
  // The callback only raises a flag; the control thread acts on it and clears it in its next turn.
  zglCdPowerOffCB(nullptr);
  EXPECT_EQ(LW.power_off, 1);
  zgl_cd_turn();
  EXPECT_EQ(LW.power_off, 0) << "taken once";
}

}  // namespace
