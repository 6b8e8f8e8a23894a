/*
 * Runs the CD/DVD calls in-process against disc images built for the tests, and compares returned
 * values, buffers and stderr text exactly. A typical test searches for a file, reads from the
 * sector the search gave and compares the bytes, so a wrong sector number shows up as wrong data
 * too. The open image, the last read error, the trace switch and the stream position are state of
 * the whole process, so the tests stop the stream and reset the image around their work. Only the
 * probe test starts a separate program, which gets its image through its own environment.
 */
#include "platform/io/cdvd.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/disc.h"
#include "platform/core/core.h"
#include "platform/device/dma.h"
#include "platform/io/disc_fixture.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/iso.h"
#include "support/process.h"

namespace {

using zt_disc::disc_file;
using zt_disc::use_image;

// Gives each test a freshly opened single-layer image and a stopped stream. A test may call
// use_image again to swap in another image; TearDown forgets whichever one was current.
class Cdvd : public testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so no test runs without an image.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());  // reads first wait for DMA through its registers
    image_ = zt::iso_image(zt_disc::disc_files());
    ASSERT_FALSE(image_.empty());
    use_image(image_);
    sceCdStStop();
  }
  // The variable is removed before the reset, so nothing opened afterwards can pick up this test's
  // path from it.
  void TearDown() override {
    pc_trace = 0;
    sceCdStStop();
    unsetenv("ZORV_ISO");
    pc_iso_reset();
  }
  // Fills the result with 0xAA before the call, so that a field the search leaves alone can be
  // told from one it writes. EXPECT is used because a gtest ASSERT can't be used in a function
  // that returns a value.
  cdvd_file search(const char *path, int expect, int layer = 0) {
    cdvd_file f;
    memset(&f, 0xAA, sizeof f);
    EXPECT_EQ(sceCdLayerSearchFile(&f, path, layer), expect) << path;
    return f;
  }
  std::string image_;
};

// One table row: the call's name for messages, a wrapper that makes the call, and the answer.
// Widening each answer to long lets calls with different return types share one table.
struct Answer {
  const char *call;
  std::function<long()> run;
  long result;
};

TEST(CdvdDrive, StatusCallsReportAnIdleReadyDvd) {
  static const Answer cases[] = {
      {"sceCdDiskReady", [] { return (long)sceCdDiskReady(0); }, 2},
      {"sceCdGetDiskType", [] { return (long)sceCdGetDiskType(); }, 20},
      {"sceCdGetError", [] { return (long)sceCdGetError(); }, 0},
      {"sceCdStatus", [] { return (long)sceCdStatus(); }, 0},
      {"sceCdSync", [] { return (long)sceCdSync(1); }, 0},
      {"sceCdGetReadPos", [] { return (long)sceCdGetReadPos(); }, 0},
      {"sceCdStInit", [] { return (long)sceCdStInit(128, 64, nullptr); }, 1},
  };
  zt::StderrCapture cap;
  for (const auto &c : cases) EXPECT_EQ(c.run(), c.result) << c.call;
  EXPECT_EQ(cap.take(), "");  // none of them is a stub
}

TEST(CdvdDrive, StubbedCallsNoteThemselvesOnceAndSucceed) {
  // These are static because the lambdas in the static table capture nothing and can reach only
  // variables of static duration.
  static int called;
  static int power_status = 7;
  static const Answer cases[] = {
      {"sceCdInit", [] { return (long)sceCdInit(0); }, 1},
      {"sceCdMmode", [] { return (long)sceCdMmode(2); }, 1},
      {"sceCdBreak", [] { return (long)sceCdBreak(); }, 1},
      {"sceCdPause", [] { return (long)sceCdPause(); }, 1},
      {"sceCdPowerOff", [] { return (long)sceCdPowerOff(&power_status); }, 1},
      {"sceCdPOffCallback", [] { return (long)(uintptr_t)sceCdPOffCallback([](void *) { ++called; }, (void *)0x1234); },
       0x1234},
  };
  zt::StderrCapture cap;
  // The second round must give the same results but add no text: the expected log below holds each
  // name once, in table order.
  for (int round = 0; round < 2; ++round)
    for (const auto &c : cases) EXPECT_EQ(c.run(), c.result) << c.call;
  std::string err = cap.take();
  std::string want;
  for (const auto &c : cases) want += std::string("[pc stub] cdvd: ") + c.call + "\n";
  EXPECT_EQ(err, want);
  // The power-off call has to overwrite the 7 with 0, while the callback handed over above is
  // never run; only its second argument, 0x1234, comes back.
  EXPECT_EQ(power_status, 0);
  EXPECT_EQ(called, 0);
}

// The same file is asked for in the console's spelling, with backslashes and a version suffix, and
// as a lower-case path with slashes. Both must give the same sector, and the name and date fields
// must keep their 0xAA fill.
TEST_F(Cdvd, SearchWritesSectorAndSizeOnly) {
  static const char *const paths[] = {"\\MOVIE\\OPEN.PSS;1", "movie/open.pss"};
  u32 first = 0;
  for (const char *p : paths) {
    cdvd_file f = search(p, 1);
    EXPECT_EQ(f.size, disc_file("MOVIE/OPEN.PSS").data.size()) << p;
    // Zero can mark "not set yet" because ISO 9660 keeps the first 16 sectors for the system area,
    // so no file starts at sector 0.
    if (!first) first = f.lsn;
    EXPECT_EQ(f.lsn, first) << p;
    for (char ch : f.name) ASSERT_EQ((u8)ch, 0xAA) << p;
    for (u8 b : f.date) ASSERT_EQ(b, 0xAA) << p;
  }
  cdvd_file g;
  // Seven directories below the root make eight levels, the deepest tree ISO 9660 allows.
  ASSERT_EQ(sceCdSearchFile(&g, "A\\B\\C\\D\\E\\F\\G\\DEEP.BIN"), 1);
  std::vector<char> buf(3 * 2048);
  ASSERT_EQ(sceCdRead(g.lsn, 3, buf.data(), nullptr), 1);
  // The read delivers whole sectors, so the comparison stops at g.size; the file has to fit the
  // three sectors, 6144 bytes.
  EXPECT_EQ(std::string(buf.data(), g.size), disc_file("A/B/C/D/E/F/G/DEEP.BIN").data);
}

TEST_F(Cdvd, SearchLogsMissesAndTracesHits) {
  zt::StderrCapture cap;
  // A miss is logged although pc_trace is still 0 here; a hit is logged only once it is 1. The
  // path appears in the message as the caller spelled it.
  search("MOVIE\\NONE.PSS", 0);
  pc_trace = 1;
  cdvd_file f = search("SYSTEM.CNF", 1);
  std::string err = cap.take();
  char hit[128];
  snprintf(hit, sizeof hit, "[pc] sceCdLayerSearchFile(SYSTEM.CNF, layer 0) -> lsn %u size %u\n", f.lsn, f.size);
  EXPECT_EQ(err, std::string("[pc] sceCdLayerSearchFile(MOVIE\\NONE.PSS, layer 0): not found\n") + hit);
}

TEST_F(Cdvd, SingleLayerImageHasNoSecondLayer) {
  search("SYSTEM.CNF", 0, 1);
  // Starts at 5, so the 0 below must have been written by the call. Its return value is 1 for
  // either kind of disc; only the flag tells them apart.
  int dual = 5;
  EXPECT_EQ(sceCdReadDvdDualInfo(&dual), 1);
  EXPECT_EQ(dual, 0);
}

TEST_F(Cdvd, DualLayerImageReadsTheSecondLayersFile) {
  zt::DualLayerImage d = zt::dual_layer_image(zt_disc::layer0_files(), zt_disc::layer1_files());
  ASSERT_FALSE(d.path.empty());
  use_image(d.path);
  int dual = 5;
  EXPECT_EQ(sceCdReadDvdDualInfo(&dual), 1);
  EXPECT_EQ(dual, 1);
  cdvd_file f = search("\\MOVIE\\L1.PSS;1", 1, 1);
  // Sectors of the second layer are numbered on from the first layer's, which is why sceCdRead
  // below needs no layer argument.
  EXPECT_GE(f.lsn, d.layer0_sectors);
  std::vector<char> buf(3 * 2048);
  ASSERT_EQ(sceCdRead(f.lsn, 3, buf.data(), nullptr), 1);
  EXPECT_TRUE(std::string(buf.data(), f.size) == zt_disc::layer1_files()[0].data);
  search("\\MOVIE\\L1.PSS;1", 0, 0);  // not on the first layer
}

TEST_F(Cdvd, ReadFillsTheBufferAndZeroFillsWhatThePastEndReadMissed) {
  cdvd_file f = search("MOVIE/OPEN.PSS", 1);
  std::vector<u8> buf(4 * 2048, 0xAA);
  zt::StderrCapture cap;
  // Four sectors are 8192 bytes, enough for the whole file; only its f.size bytes are compared.
  ASSERT_EQ(sceCdRead(f.lsn, 4, buf.data(), nullptr), 1);
  EXPECT_EQ(memcmp(buf.data(), disc_file("MOVIE/OPEN.PSS").data.data(), f.size), 0);
  EXPECT_EQ(sceCdGetError(), 0);

  struct stat st;
  ASSERT_EQ(stat(image_.c_str(), &st), 0);
  // The number of sectors in the image. With 500 of them, the read below asks for 499 to 502: the
  // first exists and the other three don't.
  const u32 end = (u32)(st.st_size / 2048);
  std::fill(buf.begin(), buf.end(), 0xAA);
  EXPECT_EQ(sceCdRead(end - 1, 4, buf.data(), nullptr), 1);  // the drive reports success all the same
  // Starts at 2048 because the first sector lies inside the image and holds real data.
  for (size_t i = 2048; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << i;
  EXPECT_EQ(sceCdGetError(), CDVD_ERR_READ) << "but keeps the read error";
  std::string err = cap.take();
  EXPECT_EQ(err, "[pc] sceCdRead(" + std::to_string(end - 1) + ", 4) failed\n");
  ASSERT_EQ(sceCdRead(f.lsn, 1, buf.data(), nullptr), 1);
  EXPECT_EQ(sceCdGetError(), 0) << "until the next read succeeds";
}

// Stands in for the device thread: ends a channel's transfer after a while,
// noting whether the read had already written the buffer by then.
struct BusyChannel {
  // Address of the channel's control register, whose CHCR_STR bit marks a running transfer.
  u32 chcr;
  // One sector the test filled with 0xAA, the value that stands for "not yet written".
  const u8 *buffer;
  bool untouched_at_end;
};
void *end_transfer_later(void *arg) {
  BusyChannel *b = (BusyChannel *)arg;
  // Gives the main thread time to enter sceCdRead and wait there.
  usleep(60 * 1000);
  // Must come before CHCR_STR is cleared, since the read may fill the buffer as soon as the
  // channel is idle. Looking at the first and the last byte covers both ends of the sector.
  b->untouched_at_end = b->buffer[0] == 0xAA && b->buffer[2047] == 0xAA;
  // Clears only the start bit and writes the register's other bits back as they were.
  dma_reg_write(b->chcr, dma_reg_read(b->chcr) & ~CHCR_STR);
  return nullptr;
}

TEST_F(Cdvd, ReadWaitsUntilVif1AndGifDmaAreIdle) {
  cdvd_file f = search("MOVIE/OPEN.PSS", 1);
  const std::string &data = disc_file("MOVIE/OPEN.PSS").data;
  for (int chan : {1, 2}) {
    std::vector<u8> buf(2048, 0xAA);
    BusyChannel b = {DMA_CHAN_BASE[chan], buf.data(), false};
    // Set before the thread starts, so the read finds the channel busy however the two threads are
    // scheduled.
    dma_reg_write(b.chcr, CHCR_STR);
    pthread_t th;
    ASSERT_EQ(pthread_create(&th, nullptr, end_transfer_later, &b), 0);
    EXPECT_EQ(sceCdRead(f.lsn, 1, buf.data(), nullptr), 1);
    // The thread writes into b and reads buf, both local to this loop pass, so it has to be
    // finished before the result is checked and they go away.
    pthread_join(th, nullptr);
    EXPECT_TRUE(b.untouched_at_end) << "channel " << chan << ": the read overwrote memory DMA was still reading";
    EXPECT_EQ(memcmp(buf.data(), data.data(), 2048), 0) << chan;
  }
}

// Without an image the two kinds of read differ: sceCdRead still answers 1, the stream read
// answers 0, and both zero the buffer. The failed open is logged once, although several calls need
// the image.
TEST(CdvdNoImage, SearchesFailWithTheHintAndReadsGiveZeros) {
  ASSERT_TRUE(zt::console_windows());
  zt_disc::no_image();
  zt::StderrCapture cap;
  cdvd_file f;
  EXPECT_EQ(sceCdSearchFile(&f, "SYSTEM.CNF"), 0);
  EXPECT_EQ(sceCdLayerSearchFile(&f, "SYSTEM.CNF", 1), 0);
  std::vector<u8> buf(2 * 2048, 0xAA);
  EXPECT_EQ(sceCdRead(100, 2, buf.data(), nullptr), 1);
  for (u8 b : buf) ASSERT_EQ(b, 0);
  // The stream must be started first: a read on a stopped stream also returns 0 but leaves the
  // buffer as it was, so the zero check below would fail.
  sceCdStStart(0, nullptr);
  std::fill(buf.begin(), buf.end(), 0xAA);
  EXPECT_EQ(sceCdStRead(2, (u32 *)buf.data(), 0, nullptr), 0);
  for (u8 b : buf) ASSERT_EQ(b, 0);
  sceCdStStop();
  std::string err = cap.take();
  EXPECT_EQ(err, std::string("[pc] cannot open ZORV_ISO=") + zt_disc::missing_image() +
                     " (No such file or directory)\n"
                     "[pc] sceCdLayerSearchFile(SYSTEM.CNF, layer 0): not found (no disc image: set ZORV_ISO)\n"
                     "[pc] sceCdLayerSearchFile(SYSTEM.CNF, layer 1): not found (no disc image: set ZORV_ISO)\n"
                     "[pc stub] cdvd: sceCdRead\n");
  // This test has no fixture to clean up after it, so it drops the variable and the open image
  // itself.
  unsetenv("ZORV_ISO");
  pc_iso_reset();
}

// Walks one stream through its states: stopped, started, moved by a seek, failing at the end of
// the image, and stopped again. Three full sectors are compared, so the file must have at least
// 6144 bytes.
TEST_F(Cdvd, StreamReadsFollowOnAndKeepTheirPlaceOnFailure) {
  cdvd_file f = search("MOVIE/OPEN.PSS", 1);
  const std::string &data = disc_file("MOVIE/OPEN.PSS").data;
  std::vector<u8> buf(3 * 2048, 0xAA);
  u32 *words = (u32 *)buf.data();
  // Starts at 99 to show that the error word is cleared even by a read refused because no stream
  // is running.
  u32 error = 99;
  EXPECT_EQ(sceCdStStat(), 0);
  EXPECT_EQ(sceCdStRead(1, words, 0, &error), 0);  // not started
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(buf[0], 0xAA);

  EXPECT_EQ(sceCdStStart(f.lsn, nullptr), 1);
  EXPECT_EQ(sceCdStStat(), 0x7FFF);
  EXPECT_EQ(sceCdStRead(2, words, 0, nullptr), 2);
  EXPECT_EQ(memcmp(buf.data(), data.data(), 2 * 2048), 0);
  EXPECT_EQ(sceCdStRead(1, words, 0, &error), 1);
  EXPECT_EQ(memcmp(buf.data(), data.data() + 2 * 2048, 2048), 0);
  // Each read begins where the last one ended. With the file at sector 100, reading 2 and then 1
  // leaves the position at 103.
  EXPECT_EQ(pc_st_lbn, f.lsn + 3);

  EXPECT_EQ(sceCdStSeek(f.lsn + 1), 1);
  EXPECT_EQ(sceCdStRead(1, words, 0, nullptr), 1);
  EXPECT_EQ(memcmp(buf.data(), data.data() + 2048, 2048), 0);

  struct stat st;
  ASSERT_EQ(stat(image_.c_str(), &st), 0);
  // Sectors count from 0, so an image of 500 sectors ends at 499. Reading three from there returns
  // 0 and leaves the position at 499, and the next read of one sector succeeds and moves it to
  // 500.
  const u32 last = (u32)(st.st_size / 2048) - 1;
  sceCdStSeek(last);
  std::fill(buf.begin(), buf.end(), 0xAA);
  EXPECT_EQ(sceCdStRead(3, words, 0, nullptr), 0);  // runs past the end
  EXPECT_EQ(pc_st_lbn, last);
  for (size_t i = 2048; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << i;
  EXPECT_EQ(sceCdStRead(1, words, 0, nullptr), 1);  // the last sector itself is there
  EXPECT_EQ(pc_st_lbn, last + 1);

  EXPECT_EQ(sceCdStStop(), 1);
  EXPECT_EQ(sceCdStStat(), 0);
  EXPECT_EQ(sceCdStRead(1, words, 0, nullptr), 0);
}

// A stream started on one disc reads the other's image after a switch, and
// so does sceCdRead.
TEST(CdvdTwoDiscs, StreamAndSectorReadsFollowTheCurrentDisc) {
  ASSERT_TRUE(zt::console_windows());
  const std::string &one = zt_disc::game2_image(1), &two = zt_disc::game2_image(2);
  ASSERT_FALSE(one.empty());
  ASSERT_FALSE(two.empty());
  const std::string b1 = zt::read_file(one), b2 = zt::read_file(two);
  // Takes one 2048-byte sector out of an image held in memory, as the expected data.
  auto sector_of = [](const std::string &image, u32 lbn) { return image.substr((size_t)lbn * 2048, 2048); };
  // The first sector past the volume descriptors whose successor differs
  // between the discs.
  u32 lbn = 17;
  // The size condition keeps sector lbn + 1 whole in both images. If 30 is the first sector past
  // 17 that differs, the loop stops at 29: reading 29 then leaves the stream at a sector that
  // tells the discs apart.
  while ((size_t)(lbn + 2) * 2048 <= std::min(b1.size(), b2.size()) && sector_of(b1, lbn + 1) == sector_of(b2, lbn + 1))
    ++lbn;
  // The loop also ends when it runs out of sectors; discs without a differing sector would prove
  // nothing below.
  ASSERT_LE((size_t)(lbn + 2) * 2048, std::min(b1.size(), b2.size()));
  zt_disc::TwoDiscs discs(one.c_str(), two.c_str());
  sceCdStStop();
  std::vector<u8> buf(2048);
  u32 *words = (u32 *)buf.data();
  ASSERT_EQ(sceCdStStart(lbn, nullptr), 1);
  // Leaves the stream position at lbn + 1, which is the sector read after the switch.
  ASSERT_EQ(sceCdStRead(1, words, 0, nullptr), 1);
  EXPECT_EQ(std::string((char *)buf.data(), 2048), sector_of(b1, lbn));
  {
    zt::StderrCapture cap;
    // The disc changes while the stream is running. The stream keeps its sector number, and the
    // next read takes that sector from the second image.
    ASSERT_EQ(pc_cd_request_disc(2), 1);
    EXPECT_EQ(cap.take(), "[pc] disc change: disc 1 -> 2 (" + two + ")\n");
  }
  ASSERT_EQ(sceCdStRead(1, words, 0, nullptr), 1);
  EXPECT_EQ(std::string((char *)buf.data(), 2048), sector_of(b2, lbn + 1));
  EXPECT_EQ(pc_st_lbn, lbn + 2);
  sceCdStStop();
  ASSERT_EQ(sceCdRead(lbn + 1, 1, buf.data(), nullptr), 1);
  EXPECT_EQ(sceCdGetError(), 0);
  EXPECT_EQ(std::string((char *)buf.data(), 2048), sector_of(b2, lbn + 1));
  // Counts past 24 bits read their low 24 bits, as the drive's command.
  ASSERT_EQ(sceCdStStart(lbn + 1, nullptr), 1);
  // The low 24 bits of 0x1000001 are 1, so one sector is read and the position moves by one. The
  // buffer holds just that one sector.
  EXPECT_EQ(sceCdStRead(0x1000001u, words, 0, nullptr), 1);
  EXPECT_EQ(std::string((char *)buf.data(), 2048), sector_of(b2, lbn + 1));
  EXPECT_EQ(pc_st_lbn, lbn + 2);
  sceCdStStop();
}

// A search on the second disc without its image names that disc's variable.
TEST(CdvdTwoDiscs, SearchWithoutTheSecondImageNamesZorvIso2) {
  zt_disc::TwoDiscs discs(zt_disc::game2_image(1).c_str(), zt_disc::missing_image());
  // The search takes the variable it names from this number: disc 2 gives ZORV_ISO2 in both
  // messages.
  pc_cd_disc = 2;
  zt::StderrCapture cap;
  cdvd_file f;
  EXPECT_EQ(sceCdSearchFile(&f, "\\SYSTEM.CNF;1"), 0);
  EXPECT_EQ(cap.take(), std::string("[pc] cannot open ZORV_ISO2=") + zt_disc::missing_image() +
                            " (No such file or directory)\n[pc] sceCdLayerSearchFile(\\SYSTEM.CNF;1, layer 0): not "
                            "found (no disc image: set ZORV_ISO2)\n");
}

struct ClockCase {
  int year, month, day, hour, minute, second;
  // The raw bytes of cdvd_clock in memory order: 0, second, minute, hour, 0, day, month, year.
  u8 want[8];
};

// Each decimal digit fills one nibble, so 59 becomes 0x59. The year keeps its last two digits:
// 1999 gives 0x99 and 2000 gives 0x00.
TEST(CdvdClock, TimeValuesAreBinaryCodedDecimal) {
  static const ClockCase cases[] = {
      {2026, 3, 4, 21, 5, 9, {0x00, 0x09, 0x05, 0x21, 0x00, 0x04, 0x03, 0x26}},
      {1999, 12, 31, 23, 59, 58, {0x00, 0x58, 0x59, 0x23, 0x00, 0x31, 0x12, 0x99}},
      {2000, 1, 1, 0, 0, 0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00}},
  };
  for (const auto &c : cases) {
    struct tm t = {};
    // struct tm counts years from 1900 and months from 0, so March is passed as 2 and has to come
    // out as 0x03.
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    cdvd_clock clock;
    // With this fill, bytes expected to be zero pass only if the call writes them.
    memset(&clock, 0xEE, sizeof clock);
    cdvd_clock_of(t, &clock);
    EXPECT_EQ(memcmp(&clock, c.want, 8), 0) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(CdvdClock, ReadClockGivesTheHostsLocalTime) {
  time_t before = time(nullptr);
  cdvd_clock clock;
  ASSERT_EQ(sceCdReadClock(&clock), 1);
  time_t after = time(nullptr);
  bool matched = false;
  // The second may turn over between the calls, so the clock may match any second from before to
  // after.
  for (time_t t = before; t <= after && !matched; ++t) {
    struct tm lt;
    localtime_r(&t, &lt);
    cdvd_clock want;
    cdvd_clock_of(lt, &want);
    matched = memcmp(&want, &clock, sizeof clock) == 0;
  }
  EXPECT_TRUE(matched);
}

// The probe's cd-read writes a disc file's bytes, found and read through
// the CD calls, to standard output.
TEST(CdvdProbe, CdReadWritesTheFilesBytes) {
  // The large file is 150 full sectors and 17 bytes, so output that isn't cut at the file's size
  // would be too long.
  const std::string big = zt::pattern(300 * 1024 + 17, 81), small = zt::pattern(100, 82);
  const std::string image = zt::iso_image({{"DATA/BIG.BIN", big, ""}, {"SMALL.TXT", small, ""}, {"EMPTY.DAT", "", ""}});
  ASSERT_FALSE(image.empty());
  struct Case {
    std::vector<std::string> args;
    int code;
    const std::string *bytes;  // null: nothing
    // Text to look for somewhere in stderr; nullptr skips the check.
    const char *said;
  };
  const std::string none;
  const Case cases[] = {
      {{"cd-read", "DATA/BIG.BIN"}, 0, &big, nullptr},
      {{"cd-read", "\\DATA\\BIG.BIN;1"}, 0, &big, nullptr},
      {{"cd-read", "small.txt", "0"}, 0, &small, nullptr},
      {{"cd-read", "EMPTY.DAT"}, 0, &none, nullptr},
      {{"cd-read", "DATA/NONE.BIN"}, 1, &none, "[pc] sceCdLayerSearchFile(DATA/NONE.BIN, layer 0): not found\n"},
      {{"cd-read", "SMALL.TXT", "1"}, 1, &none, "[pc] sceCdLayerSearchFile(SMALL.TXT, layer 1): not found\n"},
      {{"cd-read", "SMALL.TXT", "2"}, 2, &none, "usage: zorv_probe cd-read NAME"},
      {{"cd-read"}, 2, &none, "usage: zorv_probe cd-read NAME"},
  };
  for (const Case &c : cases) {
    zt::RunOptions o;
    o.args = c.args;
    o.env = {{"ZORV_ISO", image}};
    auto r = zt::run(zt::program("zorv_probe"), o);
    // The program exits with 0 when the file was written, 1 when the search found nothing, and 2
    // for bad arguments, such as a layer of 2 or no name.
    EXPECT_EQ(r.exit_code, c.code) << c.args.back() << "\n" << r.err;
    EXPECT_EQ(r.out.size(), c.bytes->size()) << c.args.back();
    // Compared as a bool, so a mismatch doesn't print hundreds of kilobytes of binary data.
    EXPECT_TRUE(r.out == *c.bytes) << c.args.back() << ": the bytes differ";
    if (c.said) {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
  }
}

}  // namespace
