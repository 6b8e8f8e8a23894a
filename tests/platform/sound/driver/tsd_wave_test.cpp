// Wave banks and the SPU transfer queue on the IOP thread: uploads in
// pieces, placement, the bank record, the queue of six requests, disposal
// under queued writes, and malformed bank files at the end of a page.
#include "platform/sound/driver/tsd_wave.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/spu2_internal.h"
#include "support/adpcm_encoder.h"
#include "support/capture.h"
#include "support/iop_rig.h"
#include "support/page_end.h"
#include "support/swdm_bank.h"

namespace {

// Runs wave bank uploads, disposals and raw SPU transfers on the IOP thread and checks the outcome
// back on the test thread. A test passes its job to driver_job, starts the driver in an arena,
// feeds it data built in memory and waits some samples so that queued transfers can complete.
// Because stop_driver takes the driver's memory away, the job first copies what it needs into
// locals of the test, and the expectations follow after the job. The work record, the arena
// pointer and the callback logs are shared globals, so a test that reads a log clears it
// beforehand.
class TsdWave : public ::testing::Test {
 protected:
  void SetUp() override { zt::iop_rig_reset(); }
};

// A reference to the driver's live work record, not a copy. Jobs read warnings, sequence errors
// and the queue head from it, and have to do so before a later call or start-up changes them.
TsdWork &w = iop_TsdWork;
constexpr s32 ARENA = 64 * 1024;

// Each job begins with a work record of zeros (the rig frees the timers
// after a job); start-ups within a job keep the driver's one hard timer.
template <typename F>
void driver_job(F &&f) {
  // The lambda captures by reference, so the tests rely on the rig call having finished by the
  // time driver_job returns and they read their results.
  zt::iop_rig_call([&] {
    tsd_reset();
    f();
  });
}

void *arena;
// The block taken is ARENA bytes whatever size is passed, so size may be smaller to starve the
// driver but must not be larger. The timer is read before tsd_reset and written back after it,
// since the reset clears the record that holds it.
void start_driver(s32 size = ARENA) {
  const s32 timer = w.timer;
  tsd_reset();
  w.timer = timer;
  arena = iop_AllocSysMemory(0, ARENA, nullptr);
  iop_TsdInit(arena, size, 0);
}
// The driver quits before its arena is freed, because its records still live in that block until
// then.
void stop_driver() {
  iop_TsdQuit();
  iop_FreeSysMemory(arena);
}

struct Reason {
  s32 reason;
  void *user;
};
std::vector<Reason> reasons;
// Runs when a piece completes or is refused, and appends in call order, so the tests can check the
// sequence of events as well as their number.
void on_wave(s32 reason, void *user) { reasons.push_back({reason, user}); }
// Returns a copy without the user pointers. A list taken before a wait therefore stays as it was
// when later callbacks arrive.
std::vector<s32> reason_list() {
  std::vector<s32> r;
  for (const Reason &x : reasons) r.push_back(x.reason);
  return r;
}

std::vector<s16> tone(size_t n, double period, double amp) {
  std::vector<s16> pcm(n);
  // The phase starts at i + 1, so the first sample is not zero: with period 40 and amplitude 9000
  // it is 9000 * sin(9 degrees), rounded to 1408. The cast does not clamp, so amp has to stay
  // within the range of s16.
  for (size_t i = 0; i < n; ++i) pcm[i] = (s16)lround(amp * sin(2 * M_PI * (double)(i + 1) / period));
  return pcm;
}

// Two waves and a program of two overlapping zones.
zt::SwdmBank two_wave_bank(u16 number = 7) {
  zt::SwdmBank b;
  b.number = number;
  zt::SwdmWave a, c;
  // An SPU ADPCM block codes 28 samples, so the two waves are ten and six whole blocks of tone,
  // with different periods to make their bytes differ.
  a.adpcm = zt::adpcm_encode(tone(28 * 10, 40.0, 9000)).bytes;
  a.tune = 0x0010;
  c.adpcm = zt::adpcm_encode(tone(28 * 6, 17.0, 6000)).bytes;
  c.volume = 100;
  c.pan = 20;
  b.waves = {a, c};
  zt::SwdmProgram p;
  // The spans 40 to 70 and 55 to 90 share 55 to 70, which is the overlap.
  p.zones = {{0, 60, 40, 70, 127, 1, 0xFF, 0x00FF, 0x1FC0}, {1, 48, 55, 90, 127, 127, 0xFF, 0x00FF, 0x1FC0}};
  b.programs = {p};
  return b;
}

// Copies the range out of SPU memory, so the result is a snapshot that later transfers cannot
// change. There is no bounds check: at + n must lie inside that memory.
std::vector<u8> spu_bytes(u32 at, u32 n) {
  const u8 *ram = spu2_ram_for_tests();
  return std::vector<u8>(ram + at, ram + at + n);
}
// Writes straight into SPU memory without passing through the transfer queue. The tests lay down
// marker bytes with it and later see exactly which of them a transfer replaced.
void spu_fill(u32 at, u32 n, u8 v) { memset(spu2_ram_for_tests() + at, v, n); }

// --- uploads -------------------------------------------------------------------------------

TEST_F(TsdWave, BankUploadedInThreePiecesLandsOnItsSegmentGrid) {
  const zt::SwdmFile file = zt::swdm_build([] {
    zt::SwdmBank b = two_wave_bank();
    b.spu_address = 0x40000;
    return b;
  }());
  // The first piece carries the header and 100 sample bytes, which ends inside a 16 byte ADPCM
  // block. Rounding the half up makes the rest fit in two more pieces: 157 bytes left would be cut
  // as 79 and 78.
  const auto pieces = zt::swdm_pieces(file, 100, (file.sample_size - 100 + 1) / 2);
  ASSERT_EQ(pieces.size(), 3u);
  struct {
    s32 results[3];
    s32 head_kind_queued, head_kind_after;
    u32 address;
    std::vector<u8> ram;  // 16 bytes either side of the bank
    TsdWaveBank record;
    std::vector<u8> waves, programs;
    std::string report;
  } got;
  zt::StderrCapture cap;
  driver_job([&] {
    start_driver();
    iop_TsdSetSegmentAllocMode(0x40000, 0x10000);
    // This block occupies the very address the bank asks for. With segments every 0x10000 from
    // 0x40000, the next free segment start is 0x40000 + 0x10000 = 0x50000.
    iop_TsdSpuMallocAdrs(0x100, 0x40000, TSD_SPU_SAMPLING);  // the grid moves on to 0x50000
    // The marker covers the bank's range and 16 bytes on both sides, so a byte that never arrived
    // shows up as well as one written outside the block.
    spu_fill(0x50000 - 16, file.sample_size + 32, 0xA5);
    reasons.clear();
    iop_TsdSetWaveTransCallback(on_wave, (void *)0x77);
    got.results[0] = iop_TsdAddWaveData(pieces[0].data(), (u32)pieces[0].size(), 1);
    got.results[1] = iop_TsdNextWaveData(pieces[1].data(), (u32)pieces[1].size());
    got.results[2] = iop_TsdNextWaveData(pieces[2].data(), (u32)pieces[2].size());
    // With argument 0 the call does not wait: it gives the kind of the request at the head, or 0
    // once the queue is empty. Here it is asked before any completion can have come in.
    got.head_kind_queued = iop_TsdSpuDmaCompleted(0);
    zt::iop_rig_wait_samples(64);  // the completions come in
    got.head_kind_after = iop_TsdSpuDmaCompleted(0);
    TsdWaveBank *b = iop_TsdGetWSPtrBank(7);
    got.address = b ? b->spu_address : 0;
    got.ram = spu_bytes(0x50000 - 16, file.sample_size + 32);
    if (b) {
      // Copying the record copies its table pointers but not the tables, so the tables are copied
      // separately while the driver is still up.
      got.record = *b;
      got.waves.assign((const u8 *)b->wave_table, (const u8 *)b->wave_table + b->wave_bytes);
      got.programs.assign(b->program_table, b->program_table + b->program_bytes);
    }
    // A second capture inside the first keeps the memory report apart from whatever the uploads
    // logged.
    zt::StderrCapture report;
    iop_TsdCheckSpuMemory(1);
    got.report = report.take();
    stop_driver();
  });
  // The later pieces answer with the bank number too, the same as the add that began the upload.
  for (s32 r : got.results) EXPECT_EQ(r, 7);
  EXPECT_EQ(got.head_kind_queued, TSD_DMA_WRITE);
  EXPECT_EQ(got.head_kind_after, 0);
  ASSERT_EQ(reasons.size(), 3u);
  for (const Reason &r : reasons) {
    EXPECT_EQ(r.reason, TSD_WAVE_DONE);
    EXPECT_EQ(r.user, (void *)0x77);
  }
  EXPECT_EQ(got.address, 0x50000u);
  const std::vector<u8> samples(file.bytes.begin() + file.header_length, file.bytes.end());
  ASSERT_EQ(got.ram.size(), samples.size() + 32);
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), got.ram.begin() + 16)) << "the sample data, byte for byte";
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(got.ram[i], 0xA5) << "before the bank";
    EXPECT_EQ(got.ram[16 + samples.size() + i], 0xA5) << "after the bank";
  }
  EXPECT_EQ(got.record.magic, (u32)TSD_SWAV_MAGIC);
  EXPECT_EQ(got.record.bank, 7);
  EXPECT_EQ(got.record.waves, 2);
  EXPECT_EQ(got.record.programs, 1);
  EXPECT_EQ(got.record.size, file.sample_size);
  // The 16 bytes skipped are the chunk's head; the record's table begins behind it. In the built
  // file the wave chunk is followed by the program chunk and that by the end chunk, so each one's
  // end is the next one's start.
  const std::vector<u8> wave_chunk(file.bytes.begin() + file.wave_chunk + 16,
                                   file.bytes.begin() + file.program_chunk);
  const std::vector<u8> program_chunk(file.bytes.begin() + file.program_chunk + 16,
                                      file.bytes.begin() + file.end_chunk);
  EXPECT_EQ(got.waves, wave_chunk);
  EXPECT_EQ(got.programs, program_chunk);
  // The end of the range depends on the encoded size, so the match stops after its first digits,
  // which hold as long as the bank stays inside its 0x10000 segment.
  EXPECT_NE(got.report.find("Adrs=0x050000-0x05"), std::string::npos) << got.report;
  EXPECT_NE(got.report.find("Wave  Bank=0x0007\n"), std::string::npos) << got.report;
}

struct PlaceCase {
  const char *name;
  s32 mode;
  u32 preferred;
  u8 flags;
  u32 taken;   // a block of 0x100 bytes already there (0 none)
  s32 expect;  // the address, or an error
};
// The preferred address counts only when the mode is not -1 and the address is not 0. With flag 1
// it becomes a lower bound: 0x80000 is taken for 0x100 bytes, so the bank lands at 0x80100, while
// without the flag the same request fails with -33.
const PlaceCase place_cases[] = {
    {"mode -1: first fit", -1, 0x80000, 0, 0, 0x8000},
    {"mode 0 without an address: first fit", 0, 0, 0, 0, 0x8000},
    {"mode 0 at an address", 0, 0x80000, 0, 0, 0x80000},
    {"exactly at a taken address fails", 1, 0x80000, 0, 0x80000, -33},
    {"a lower bound moves above a taken block", 1, 0x80000, 1, 0x80000, 0x80100},
    {"exactly at an odd address", 2, 0x90010, 0, 0, 0x90010},
};

TEST_F(TsdWave, PlacementByAllocationMode) {
  s32 got[std::size(place_cases)];
  u32 block_type[std::size(place_cases)];
  zt::StderrCapture quiet;
  driver_job([&] {
    for (size_t i = 0; i < std::size(place_cases); ++i) {
      const PlaceCase &c = place_cases[i];
      // A new start for each case empties the SPU block list; otherwise blocks of an earlier case
      // would shift the first fit of the next.
      start_driver();
      if (c.taken) iop_TsdSpuMallocAdrs(0x100, c.taken, TSD_SPU_SAMPLING);
      zt::SwdmBank b = two_wave_bank();
      b.spu_address = c.preferred;
      b.flags = c.flags;
      const zt::SwdmFile f = zt::swdm_build(b);
      const s32 r = iop_TsdAddWaveData(f.bytes.data(), (u32)f.bytes.size(), c.mode);
      const TsdWaveBank *bank = iop_TsdGetWSPtrBank(7);
      // One number stands for both outcomes: the address when the add answered 7 and the bank is
      // found, otherwise the returned error, which is negative and cannot be mistaken for an
      // address.
      got[i] = r == 7 && bank ? (s32)bank->spu_address : r;
      const TsdSpuBlock *blk = bank ? iop_TsdGetSpuAddsBlock(bank->spu_address) : nullptr;
      block_type[i] = blk ? blk->type : 0;
      // The file f is the source of the queued write and ends with this iteration, so the transfer
      // gets time to finish first.
      zt::iop_rig_wait_samples(16);
      stop_driver();
    }
  });
  for (size_t i = 0; i < std::size(place_cases); ++i) {
    EXPECT_EQ(got[i], place_cases[i].expect) << place_cases[i].name;
    // A failed placement has no block, and its recorded type is 0, so the type is compared for the
    // placed banks alone.
    if (place_cases[i].expect > 0) {
      EXPECT_EQ(block_type[i], TSD_SPU_WAVE) << place_cases[i].name;
    }
  }
}

TEST_F(TsdWave, FailedAddsAndNextsCallBackAndQueueNothing) {
  // Errors and warnings are kept apart because the driver reports them apart: adding a bank twice
  // still answers 7 and leaves only warning -24, while a bad file sets the function error code and
  // leaves no warning.
  struct Step {
    const char *name;
    s32 result, error, warning;
    std::vector<s32> reasons;
    bool queued;
    s32 banks;
  };
  std::vector<Step> steps;
  u32 spu_free[2] = {0, 0};
  bool ram_untouched = false;
  zt::StderrCapture quiet;
  driver_job([&] {
    // The call under test is an argument, so it has already run when this body reads the state.
    // The queue head is read before the wait; after it, a transfer queued by mistake would have
    // finished unseen.
    auto record = [&](const char *name, s32 result) {
      s32 banks = 0;
      for (TsdWaveBank *b = w.wave_banks; b; b = b->next) ++banks;
      steps.push_back({name, result, iop_TsdGetFuncErrorCode(), w.warning, reason_list(), w.dma_current != nullptr,
                       banks});
      reasons.clear();
      iop_TsdResetFuncErrorCode();
      zt::iop_rig_wait_samples(16);
    };
    start_driver();
    iop_TsdSetWaveTransCallback(on_wave, nullptr);
    const zt::SwdmFile f = zt::swdm_build(two_wave_bank());
    iop_TsdAddWaveData(f.bytes.data(), (u32)f.bytes.size(), 0);
    zt::iop_rig_wait_samples(16);
    // The good upload of bank 7 has called back by now. Its entry is dropped so that the first
    // step shows the callbacks of the repeated add alone.
    reasons.clear();
    record("the same bank twice", iop_TsdAddWaveData(f.bytes.data(), (u32)f.bytes.size(), 0));

    zt::SwdmFile bad = zt::swdm_build(two_wave_bank(8));
    bad.bytes[3] = 'x';
    record("wrong magic", iop_TsdAddWaveData(bad.bytes.data(), (u32)bad.bytes.size(), 0));

    zt::SwdmFile big = zt::swdm_build(two_wave_bank(8));
    // The sample size in the header becomes 3 MB, more than the 2 MB of SPU2 memory, so no block
    // can be found for it whatever is free.
    zt::swdm_put32(big.bytes, 36, 0x300000);
    record("no SPU memory", iop_TsdAddWaveData(big.bytes.data(), (u32)big.bytes.size(), 0));

    // Driver memory too short for the record of bank 9.
    std::vector<void *> hogs;
    while (void *p = iop_TsdNewPtr(16)) hogs.push_back(p);
    const zt::SwdmFile nine = zt::swdm_build(two_wave_bank(9));
    // First fit starts at 0x8000, so this range covers the place a bank would get. Bank 7's own
    // samples may be overwritten, as its transfer is over and nothing here plays it.
    spu_fill(0x8000, 0x2000, 0x3C);
    spu_free[0] = iop_TsdGetSpuMemoryFree();
    record("no driver memory", iop_TsdAddWaveData(nine.bytes.data(), (u32)nine.bytes.size(), 0));
    spu_free[1] = iop_TsdGetSpuMemoryFree();
    ram_untouched = spu_bytes(0x8000, 0x2000) == std::vector<u8>(0x2000, 0x3C);
    // The small blocks go back only after the failed add was recorded; they are what made the
    // driver's memory too short.
    for (void *p : hogs) iop_TsdDisposePtr(p);
    record("a next piece without an upload", iop_TsdNextWaveData(nine.bytes.data(), 64));
    stop_driver();
  });
  const Step want[] = {
      {"the same bank twice", 7, 0, -24, {-2}, false, 1},
      {"wrong magic", -1, -1, 0, {-2}, false, 1},
      {"no SPU memory", -33, -33, 0, {-2}, false, 1},
      {"no driver memory", -32, -32, 0, {-2}, false, 1},
      {"a next piece without an upload", -28, 0, -28, {-2}, false, 1},
  };
  ASSERT_EQ(steps.size(), std::size(want));
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].result, want[i].result) << want[i].name;
    EXPECT_EQ(steps[i].error, want[i].error) << want[i].name;
    EXPECT_EQ(steps[i].warning, want[i].warning) << want[i].name;
    EXPECT_EQ(steps[i].reasons, want[i].reasons) << want[i].name;
    EXPECT_EQ(steps[i].queued, want[i].queued) << want[i].name;
    EXPECT_EQ(steps[i].banks, want[i].banks) << want[i].name;
  }
  EXPECT_EQ(spu_free[1], spu_free[0]) << "the SPU block of the failed add is freed";
  EXPECT_TRUE(ram_untouched) << "nothing was transferred";
}

// --- the transfer queue ------------------------------------------------------------------------

std::vector<std::pair<s32, uintptr_t>> done;
// The user pointer is used as a plain number, the request's index, so the log shows which request
// finished and in what order.
void on_done(s32 reason, void *user) { done.push_back({reason, (uintptr_t)user}); }

TEST_F(TsdWave, SeventhQueuedRequestIsDroppedWithSequenceError31) {
  struct {
    TsdDmaRequest *results[7];
    s8 seq_error;
    u32 detail, status;
    u32 busy_queued, busy_after;
    std::vector<std::pair<s32, uintptr_t>> before_wait;
    std::vector<u8> ram;
    s32 kind_read, kind_done;
    size_t done_after_wait;
    u8 read_back[16];
  } got;
  // Static storage keeps the source bytes in place while the queue reads them later, after the
  // call that queued them has returned.
  static u8 buffers[7][16];
  driver_job([&] {
    start_driver();
    done.clear();
    for (int i = 0; i < 7; ++i) {
      memset(buffers[i], 0x10 + i, 16);
      // Request i writes the byte 0x10 + i at 0x60000 + 16 * i, so request 3 puts 0x13 at 0x60030.
      // A wrong order or address is then visible in memory. The seventh, i = 6, finds the six
      // slots in use and gets null.
      got.results[i] = iop_TsdSpuDmaWrite(0x60000 + 16 * i, buffers[i], 16, on_done, (void *)(uintptr_t)i);
    }
    got.seq_error = w.seq_error;
    got.detail = w.error_detail;
    got.status = w.status;
    got.busy_queued = w.status & TSD_DMA_BUSY;
    // Copied before any wait: an empty list here shows that queuing a request does not itself run
    // a callback.
    got.before_wait = done;
    zt::iop_rig_wait_samples(64);
    got.busy_after = w.status & TSD_DMA_BUSY;
    got.ram = spu_bytes(0x60000, 7 * 16);
    // A read waits in the queue behind a write; the wait delivers both.
    memset(buffers[0], 0x77, 16);
    iop_TsdSpuDmaWrite(0x61000, buffers[0], 16, on_done, (void *)10);
    iop_TsdSpuDmaRead(0x61000, got.read_back, 16, on_done, (void *)11);
    // The read was queued last, but the head is still the write before it, so the kind is the
    // write's. Argument 1 in the next call waits until both are through and then gives 0.
    got.kind_read = iop_TsdSpuDmaCompleted(0);
    got.kind_done = iop_TsdSpuDmaCompleted(1);
    got.done_after_wait = done.size();
    stop_driver();
  });
  for (int i = 0; i < 6; ++i) EXPECT_NE(got.results[i], nullptr) << i;
  EXPECT_EQ(got.results[6], nullptr);
  EXPECT_EQ(got.seq_error, TSD_SEQERR_DMA_POOL_FULL);
  // The error detail is 32 bits wide and holds the low half of the refused request's buffer
  // pointer, which is why the expected value is cut the same way.
  EXPECT_EQ(got.detail, (u32)(uintptr_t)buffers[6]);
  EXPECT_TRUE(got.status & TSD_ERROR_RAISED);
  EXPECT_TRUE(got.busy_queued);
  EXPECT_TRUE(got.before_wait.empty()) << "completions come through the transfer interrupt";
  EXPECT_FALSE(got.busy_after);
  ASSERT_EQ(done.size(), 8u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(done[i], (std::pair<s32, uintptr_t>{2, (uintptr_t)i})) << "in order";
  EXPECT_EQ(done[6], (std::pair<s32, uintptr_t>{2, 10}));
  EXPECT_EQ(done[7], (std::pair<s32, uintptr_t>{2, 11}));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(got.ram[16 * i], 0x10 + i) << i;
  EXPECT_EQ(got.ram[16 * 6], 0) << "the dropped request wrote nothing";
  EXPECT_EQ(got.kind_read, TSD_DMA_WRITE);
  EXPECT_EQ(got.kind_done, 0);
  EXPECT_EQ(got.done_after_wait, 8u) << "the wait took the completions in";
  EXPECT_EQ(got.read_back[15], 0x77);
}

TEST_F(TsdWave, DisposalDropsTheBanksUnstartedWrites) {
  const zt::SwdmFile file = zt::swdm_build(two_wave_bank());
  // The first piece brings 32 sample bytes and the later ones 128 at most, so the bank needs at
  // least three pieces and two of them are waiting when it is disposed.
  const auto pieces = zt::swdm_pieces(file, 32, 128);
  ASSERT_GE(pieces.size(), 3u);
  struct {
    s32 disposed, next_after;
    std::vector<s32> at_disposal, at_end;
    bool block_left, bank_left;
    std::vector<u8> ram;
    u32 address;
  } got;
  zt::StderrCapture quiet;
  driver_job([&] {
    start_driver();
    iop_TsdSetWaveTransCallback(on_wave, nullptr);
    reasons.clear();
    iop_TsdAddWaveData(pieces[0].data(), (u32)pieces[0].size(), 0);
    got.address = iop_TsdGetWSPtrBank(7)->spu_address;
    // The marker starts behind the 32 bytes of the first piece, whose write is already queued, so
    // the two do not overlap.
    spu_fill(got.address + 32, file.sample_size - 32, 0xEE);
    iop_TsdNextWaveData(pieces[1].data(), (u32)pieces[1].size());
    iop_TsdNextWaveData(pieces[2].data(), (u32)pieces[2].size());
    got.disposed = iop_TsdDisposeWaveBank(7);
    // Taken before the wait, so it holds the callbacks made by the disposal itself. The transfer
    // in flight reports only later and is added to the second list.
    got.at_disposal = reason_list();
    got.block_left = iop_TsdGetSpuAddsBlock(got.address) != nullptr;
    got.bank_left = iop_TsdGetWSPtrBank(7) != nullptr;
    zt::iop_rig_wait_samples(64);
    got.at_end = reason_list();
    got.ram = spu_bytes(got.address, file.sample_size);
    got.next_after = iop_TsdNextWaveData(pieces[1].data(), (u32)pieces[1].size());
    stop_driver();
  });
  EXPECT_EQ(got.disposed, 0);
  EXPECT_EQ(got.at_disposal, (std::vector<s32>{-2, -2})) << "the two waiting pieces";
  EXPECT_EQ(got.at_end, (std::vector<s32>{-2, -2, 2})) << "the first piece was in flight";
  EXPECT_FALSE(got.block_left);
  EXPECT_FALSE(got.bank_left);
  EXPECT_TRUE(std::equal(file.bytes.begin() + file.header_length, file.bytes.begin() + file.header_length + 32,
                         got.ram.begin()));
  EXPECT_EQ(got.ram[32], 0xEE) << "no later piece reached the freed block";
  EXPECT_EQ(got.ram.back(), 0xEE);
  EXPECT_EQ(got.next_after, -28) << "the upload ended with its bank";
}

TEST_F(TsdWave, DisposalErrors) {
  struct {
    s32 missing, not_listed, no_block, after;
    s8 warning;
    s32 errors[2];
  } got;
  zt::StderrCapture quiet;
  driver_job([&] {
    start_driver();
    const zt::SwdmFile f = zt::swdm_build(two_wave_bank());
    iop_TsdAddWaveData(f.bytes.data(), (u32)f.bytes.size(), 0);
    zt::iop_rig_wait_samples(16);
    got.missing = iop_TsdDisposeWaveBank(99);
    got.warning = w.warning;
    TsdWaveBank stray{};
    got.not_listed = iop_TsdDisposeWaveData(&stray);
    // Read at once, because the disposal further down sets an error code of its own.
    got.errors[0] = iop_TsdGetFuncErrorCode();
    TsdWaveBank *b = iop_TsdGetWSPtrBank(7);
    // Frees the SPU block without telling the bank. Its disposal then finds no block and notes
    // -43, but still returns 0 and takes the record off the list.
    iop_TsdSpuMFree(b->spu_address);
    got.no_block = iop_TsdDisposeWaveData(b);
    got.errors[1] = iop_TsdGetFuncErrorCode();
    got.after = iop_TsdCheckWaveData(7);
    stop_driver();
  });
  EXPECT_EQ(got.missing, -16);
  EXPECT_EQ(got.warning, -16);
  EXPECT_EQ(got.not_listed, -16);
  EXPECT_EQ(got.errors[0], -16);
  EXPECT_EQ(got.no_block, 0) << "the disposal goes on";
  EXPECT_EQ(got.errors[1], -43);
  EXPECT_EQ(got.after, -1);
}

TEST_F(TsdWave, WaveToVoiceControl) {
  struct {
    s32 tune, none, outside;
    TsdVoice v;
    u32 address;
  } got;
  driver_job([&] {
    start_driver();
    zt::SwdmBank bank = two_wave_bank();
    // The tune comes back as an unsigned 16 bit value: 0xFF80 is 65408, not -128.
    bank.waves[1].tune = 0xFF80;
    bank.waves[1].loop_offset = 0x20;
    // The release rate is the low five bits of this word: 0x1FC7 & 0x1F = 7.
    bank.waves[1].adsr2 = 0x1FC7;
    const zt::SwdmFile f = zt::swdm_build(bank);
    iop_TsdAddWaveData(f.bytes.data(), (u32)f.bytes.size(), 0);
    zt::iop_rig_wait_samples(16);
    const TsdWaveBank *b = iop_TsdGetWSPtrBank(7);
    got.address = b->spu_address + f.wave_offsets[1];
    got.v = TsdVoice{};
    // Starts at 9 so that the 0 expected afterwards shows the call cleared the field.
    got.v.root_offset = 9;
    got.tune = iop_TsdSetWaveToVoiceControl(&got.v, b, 1);
    TsdVoice spare{};
    got.none = iop_TsdSetWaveToVoiceControl(&spare, nullptr, 0);
    // The bank has waves 0 and 1, so 2 is the first index past its table. Like a null bank it
    // gives 0, and a spare voice keeps both calls away from the result under test.
    got.outside = iop_TsdSetWaveToVoiceControl(&spare, b, 2);
    stop_driver();
  });
  EXPECT_EQ(got.tune, 0xFF80);
  EXPECT_EQ(got.none, 0);
  EXPECT_EQ(got.outside, 0);
  EXPECT_EQ(got.v.start, got.address);
  EXPECT_EQ(got.v.wave, 1);
  EXPECT_EQ(got.v.volume, 100);
  EXPECT_EQ(got.v.pan, 20);
  EXPECT_EQ(got.v.adsr2, 0x1FC7);
  EXPECT_EQ(got.v.release_rate, 7);
  EXPECT_EQ(got.v.root_offset, 0);
}

// --- malformed banks ---------------------------------------------------------------------------

using zt::PageEnd;

enum Fault {
  SHORT_CHUNK,
  LONG_CHUNK,
  NO_END_CHUNK,
  WAVES_BEYOND,
  PROGRAMS_BEYOND,
  HEADER_BEYOND_PIECE,
  HEADER_BELOW_CHUNKS,
  PIECES_BEYOND_SIZE,
  HEADER_CUT_SHORT,
};
struct MalformedCase {
  const char *name;
  Fault fault;
  s32 result;            // of the add
  const char *log;       // a line it logs
  u32 landed;            // sample bytes that reach the bank's block (ALL: every one)
  u8 waves, programs;    // of the record, when it is made
};
// A marker for the whole sample data, whose length is known only once the file is encoded.
constexpr u32 ALL = 0xFFFFFFFF;
const MalformedCase malformed[] = {
    {"a chunk shorter than its head", SHORT_CHUNK, -1, "does not fit its piece", 0, 0, 0},
    {"a chunk longer than its piece", LONG_CHUNK, -1, "does not fit its piece", 0, 0, 0},
    {"no end chunk", NO_END_CHUNK, -1, "the chunk list runs past", 0, 0, 0},
    {"a wave count beyond its chunk", WAVES_BEYOND, 7, "9 waves in the header, 2 in their chunk", ALL, 2, 1},
    {"a program count beyond its chunk", PROGRAMS_BEYOND, 7, "200 programs in the header", ALL, 2, 0},
    {"a header length beyond the piece", HEADER_BEYOND_PIECE, 7, "sample data cut to 0x0 bytes", 0, 2, 1},
    {"a header length inside the chunks", HEADER_BELOW_CHUNKS, 7, "sample data cut to 0x60 bytes", 0x60, 2, 1},
    {"pieces beyond the sample size", PIECES_BEYOND_SIZE, 7, "a piece of 0x258 bytes cut to 0x38", ALL, 2, 1},
    {"a first piece shorter than the file header", HEADER_CUT_SHORT, -1, "shorter than its header", 0, 0, 0},
};

TEST_F(TsdWave, MalformedBanksAtAPageEndAreRefusedOrCut) {
  constexpr u32 AT = 0x80000;
  struct Got {
    s32 result;
    std::string log;
    bool below_same, above_same;
    u32 landed;  // leading sample bytes that match in the block
    bool rest_untouched;
    u8 waves, programs;
    u32 program_entries;  // u16 entries the program chunk holds
    bool made;
    u32 size;
  } got[std::size(malformed)];
  driver_job([&] {
    for (size_t i = 0; i < std::size(malformed); ++i) {
      const MalformedCase &c = malformed[i];
      zt::SwdmBank bank = two_wave_bank();
      bank.spu_address = AT;
      zt::SwdmFile f = zt::swdm_build(bank);
      std::vector<u8> &b = f.bytes;
      const u32 size = f.sample_size;
      std::vector<std::vector<u8>> pieces;
      // These cases damage bytes in the built file. The faults left to default change nothing
      // here; they come from how the pieces are cut below.
      switch (c.fault) {
        case SHORT_CHUNK: zt::swdm_put16(b, f.wave_chunk + 2, 8); break;
        case LONG_CHUNK: zt::swdm_put16(b, f.program_chunk + 2, 0xFFF0); break;
        // The end chunk loses its type, so a walk over the chunks meets no end and would run on
        // past the piece.
        case NO_END_CHUNK: b[f.end_chunk] = 5; break;
        case WAVES_BEYOND: b[20] = 9; break;
        case PROGRAMS_BEYOND: b[21] = 200; zt::swdm_put16(b, f.program_chunk + 16, 0); break;
        case HEADER_BEYOND_PIECE: zt::swdm_put32(b, 40, (u32)b.size() + 100); break;
        // A header length of 64 points into the chunks, so the driver would take chunk bytes for
        // samples. Only the 0x60 real sample bytes behind the true header may land.
        case HEADER_BELOW_CHUNKS: zt::swdm_put32(b, 40, 64); break;
        default: break;
      }
      if (c.fault == PIECES_BEYOND_SIZE) {
        // 0x38 bytes of data left, in a piece of 0x258 that runs on.
        pieces = zt::swdm_pieces(f, size - 0x38, 0x1000);
        // The piece held the last 0x38 bytes and now goes on with 0x220 bytes of 0xC3. If they
        // were not cut off, they would run over the marked block above the bank.
        pieces[1].resize(0x258, 0xC3);
        pieces.push_back(std::vector<u8>(0x40, 0xC3));  // and one more
      } else if (c.fault == NO_END_CHUNK) {
        pieces.push_back(std::vector<u8>(b.begin(), b.begin() + f.header_length));
      } else if (c.fault == HEADER_CUT_SHORT) {
        pieces.push_back(std::vector<u8>(b.begin(), b.begin() + 40));
      } else if (c.fault == HEADER_BELOW_CHUNKS) {
        pieces.push_back(std::vector<u8>(b.begin(), b.begin() + f.header_length + 0x60));
      } else {
        pieces.push_back(b);
      }
      start_driver();
      // Blocks on both sides leave a gap of exactly the bank's size, and their fill values show
      // any byte written outside it.
      iop_TsdSpuMallocAdrs(0x100, AT - 0x100, TSD_SPU_SAMPLING);
      iop_TsdSpuMallocAdrs(0x100, AT + size, TSD_SPU_SAMPLING);
      spu_fill(AT - 0x100, 0x100, 0x5A);
      spu_fill(AT, size, 0x00);
      spu_fill(AT + size, 0x100, 0x6B);
      // Every piece gets its own page end, so reading one byte past a piece faults. The vector is
      // declared outside the calls because queued transfers may read the pieces until the wait is
      // over.
      std::vector<PageEnd> pages(pieces.size());
      zt::StderrCapture cap;
      Got &g = got[i];
      g.result = iop_TsdAddWaveData(pages[0].place(pieces[0]), (u32)pieces[0].size(), 0);
      for (size_t k = 1; k < pieces.size(); ++k)
        iop_TsdNextWaveData(pages[k].place(pieces[k]), (u32)pieces[k].size());
      zt::iop_rig_wait_samples(64);
      g.log = cap.take();
      g.below_same = spu_bytes(AT - 0x100, 0x100) == std::vector<u8>(0x100, 0x5A);
      g.above_same = spu_bytes(AT + size, 0x100) == std::vector<u8>(0x100, 0x6B);
      const std::vector<u8> ram = spu_bytes(AT, size);
      // Counts matching bytes from the start up to the first difference, against the sample data
      // at its true place in the file, even where the header length was altered.
      g.landed = 0;
      while (g.landed < size && ram[g.landed] == b[f.header_length + g.landed]) ++g.landed;
      g.rest_untouched = true;
      // Starts behind the bytes that are allowed to land, and for ALL it starts at the end and
      // checks nothing. The block was filled with zeros, so a byte that is not zero was written.
      for (u32 k = c.landed == ALL ? size : c.landed; k < size; ++k) g.rest_untouched &= ram[k] == 0;
      const TsdWaveBank *rec = iop_TsdGetWSPtrBank(7);
      g.made = rec != nullptr;
      g.waves = rec ? rec->waves : 0;
      g.programs = rec ? rec->programs : 0;
      g.program_entries = (f.end_chunk - f.program_chunk - 16) / 2;
      g.size = size;
      stop_driver();
    }
  });
  for (size_t i = 0; i < std::size(malformed); ++i) {
    const MalformedCase &c = malformed[i];
    const Got &g = got[i];
    EXPECT_EQ(g.result, c.result) << c.name;
    EXPECT_NE(g.log.find(c.log), std::string::npos) << c.name << ": " << g.log;
    EXPECT_TRUE(g.below_same) << c.name;
    EXPECT_TRUE(g.above_same) << c.name;
    if (c.landed == ALL) {
      EXPECT_EQ(g.landed, g.size) << c.name << ": the sample data landed";
    } else {
      EXPECT_LE(g.landed, c.landed) << c.name;
      EXPECT_TRUE(g.rest_untouched) << c.name;
    }
    EXPECT_EQ(g.made, c.result == 7) << c.name;
    EXPECT_EQ(g.waves, c.waves) << c.name;
    // With 200 programs claimed, the count is cut to the number of u16 entries that fit in the
    // chunk. That depends on the built file, so it is computed there and not taken from the table.
    EXPECT_EQ(g.programs, c.fault == PROGRAMS_BEYOND ? g.program_entries : c.programs) << c.name;
  }
}

}  // namespace
