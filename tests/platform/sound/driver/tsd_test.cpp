// The sound driver's core on the IOP thread: start-up and shut-down, the 2 ms
// tick, suspend and resume, errors, the data check and the random numbers.
#include "platform/sound/driver/tsd.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/libsd.h"
#include "support/capture.h"
#include "support/iop_rig.h"

namespace {

constexpr s32 ARENA = 64 * 1024;
// The tick is 2 ms, and at 48,000 samples a second that is 96 samples.
constexpr u32 TICK_SAMPLES = 96;

class Tsd : public ::testing::Test {
 protected:
  void SetUp() override { zt::iop_rig_reset(); }
  // The rig takes a plain function pointer, so the jobs here cannot capture locals. They leave
  // their results in file-level records, which the test body reads once the run is over.
  static void run(void (*fn)(void *), void *arg = nullptr) { zt::iop_rig_run(fn, arg); }
};

s32 make_sema() {
  IopSemaParam p{};
  p.max = 0;
  return iop_CreateSema(&p);
}

void wait_samples(u32 samples) { zt::iop_rig_wait_samples(samples); }

// Each job starts from a work record of zeros; start-ups within it keep the
// driver's one hard timer.
void job_start() { tsd_reset(); }

// A tick procedure that records when it ran, and signals after `want` runs.
struct Seen {
  u64 sample;
  u32 tick;
};
std::vector<Seen> seen;
size_t seen_want;
s32 seen_sema;
TsdProc recorder;
// Runs inside the tick. It takes itself off the list before it signals, because the woken job may
// go straight on to stop the driver. The signal is the variant for interrupt context.
void record(TsdWork *work, void *) {
  seen.push_back({pc_iop_samples, work->ticks});
  if (seen.size() == seen_want) {
    iop_TsdUnlinkProc(&recorder);
    iop_iSignalSema(seen_sema);
  }
}
// The list, the wanted count and the semaphore are set before the procedure is linked, since from
// then on a tick may use them. A count of 0 would never be met, because the comparison follows the
// first entry.
void wait_ticks(size_t n) {
  seen.clear();
  seen_want = n;
  seen_sema = make_sema();
  iop_TsdLinkProc(&recorder, record, nullptr);
  iop_WaitSema(seen_sema);
}

void *arena;
// The caller owns the arena, and the driver works inside it from here until stop_driver. That is
// why the stop shuts the driver down first and frees the memory second.
void start_driver(u32 options = 0) {
  arena = iop_AllocSysMemory(0, ARENA, nullptr);
  iop_TsdInit(arena, ARENA, options);
}
void stop_driver() {
  iop_TsdQuit();
  iop_FreeSysMemory(arena);
}

// --- start-up and shut-down ----------------------------------------------------

struct StartQuit {
  void *init1, *init2, *quit1, *quit2;
  s32 err_init2, err_quit2;
  u32 status_after_init, status_after_init2, status_after_quit;
  u32 status_option;
} sq;

// The second start gets the same arena while the first still runs, and must be refused. The error
// code is cleared before the quits, so the later -129 can come from the second quit alone.
void start_quit_job(void *) {
  job_start();
  void *a = iop_AllocSysMemory(0, ARENA, nullptr);
  sq.init1 = iop_TsdInit(a, ARENA, 0);
  sq.status_after_init = iop_TsdWork.status;
  sq.init2 = iop_TsdInit(a, ARENA, 0);
  sq.err_init2 = iop_TsdGetFuncErrorCode();
  sq.status_after_init2 = iop_TsdWork.status;
  iop_TsdResetFuncErrorCode();
  sq.quit1 = iop_TsdQuit();
  sq.status_after_quit = iop_TsdWork.status;
  sq.quit2 = iop_TsdQuit();
  sq.err_quit2 = iop_TsdGetFuncErrorCode();
  iop_TsdInit(a, ARENA, 1);  // the caller owns the timer
  sq.status_option = iop_TsdWork.status;
  iop_TsdQuit();
  iop_FreeSysMemory(a);
}

TEST_F(Tsd, StartingTwiceAndQuittingTwiceFail) {
  zt::StderrCapture cap;
  run(start_quit_job);
  std::string err = cap.take();
  EXPECT_NE(sq.init1, nullptr);
  EXPECT_EQ(sq.status_after_init, 0x8E01u);
  EXPECT_EQ(sq.init2, nullptr);
  EXPECT_EQ(sq.err_init2, -128);
  EXPECT_EQ(sq.status_after_init2, 0x8E09u);  // nothing changed but the error bit
  EXPECT_EQ(sq.quit1, sq.init1);  // the arena start, for the caller to free
  EXPECT_EQ(sq.status_after_quit, 0u);
  EXPECT_EQ(sq.quit2, nullptr);
  EXPECT_EQ(sq.err_quit2, -129);
  // Compared with 0x8E01 after a plain start, bit 0x2000 is added: it marks a timer owned by the
  // caller.
  EXPECT_EQ(sq.status_option, 0xAE01u);
  EXPECT_NE(err.find("[pc] iop: Tsd sound driver 2.5 start\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] iop: Tsd function error : -128,0x00000000\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] iop: Tsd function error : -129,0x00000000\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] iop: TSD2 - Release timer interrupt.\n"), std::string::npos) << err;
}

void banner_job(void *) { iop_TsdStart(0, nullptr); }

TEST_F(Tsd, ModuleStartPrintsTheVersion) {
  zt::StderrCapture cap;
  run(banner_job);
  // The whole output is compared, so the module start may print nothing besides this line.
  EXPECT_EQ(cap.take(), "[pc] iop: TSD Ver 2.5.0.020108,0060.01\n");
}

struct Small {
  s32 size;
  bool ok;
};
// Each try gets a full arena but is told a smaller size. The one that succeeds comes last, so the
// tick count is still 0 from the reset while the refused sizes are checked.
const Small smalls[] = {{0, false}, {8, false}, {100, false}, {300, false}, {ARENA, true}};
struct SmallResult {
  void *result;
  s32 error;
  u32 status;
  u32 ticks_later;
} small_results[5];

void small_arena_job(void *) {
  job_start();
  for (size_t i = 0; i < 5; ++i) {
    void *a = iop_AllocSysMemory(0, ARENA, nullptr);
    SmallResult &r = small_results[i];
    r.result = iop_TsdInit(a, smalls[i].size, 0);
    r.error = iop_TsdGetFuncErrorCode();
    r.status = iop_TsdWork.status;
    // Five tick lengths are long enough for a timer left running to show in the count. The
    // accepted size needs just four ticks, which leaves one for where the wait begins.
    wait_samples(5 * TICK_SAMPLES);
    r.ticks_later = iop_TsdWork.ticks;
    if (r.result) iop_TsdQuit();
    iop_FreeSysMemory(a);
  }
}

TEST_F(Tsd, StartUpOnAnArenaTooSmallForItsRecordsIsRefused) {
  zt::StderrCapture quiet;
  run(small_arena_job);
  for (size_t i = 0; i < 5; ++i) {
    const SmallResult &r = small_results[i];
    if (smalls[i].ok) {
      EXPECT_NE(r.result, nullptr);
      EXPECT_EQ(r.status, 0x8E01u);
      EXPECT_GE(r.ticks_later, 4u);
    } else {
      EXPECT_EQ(r.result, nullptr) << smalls[i].size;
      EXPECT_EQ(r.error, -32) << smalls[i].size;
      EXPECT_EQ(r.status & TSD_INITIALISED, 0u) << smalls[i].size;
      EXPECT_EQ(r.ticks_later, 0u) << "no timer left running: " << smalls[i].size;
    }
  }
}

// After start-up: the system block, the driver and stream areas above it,
// and the two reverb work areas ending at 0x1E0000 and 0x200000.
struct Listed {
  u32 address, size;
  u16 type;
};
std::vector<Listed> listed;
u32 stream_area;
void startup_list_job(void *) {
  tsd_reset();
  void *arena = iop_AllocSysMemory(0, 0x10000, nullptr);
  iop_TsdInit(arena, 0x10000, 0);
  listed.clear();
  // Entry 0 is the head of a list linked by index, and a next of 0 ends it, since no entry leads
  // back to the head. The entries are copied here because shutting down follows.
  for (u8 i = 0;; i = iop_TsdWork.spu_block[i].next) {
    const TsdSpuBlock &b = iop_TsdWork.spu_block[i];
    listed.push_back({b.address, b.size, b.type});
    if (!b.next) break;
  }
  stream_area = iop_TsdWork.stream_area;
  iop_TsdQuit();
  iop_FreeSysMemory(arena);
}

TEST_F(Tsd, StartUpReservesItsSpuAreas) {
  zt::StderrCapture quiet;
  zt::iop_rig_run(startup_list_job, nullptr);
  // The first three areas lie end to end: 0x5040 + 4,032 = 0x6000. The reverb areas are placed
  // down from their ends, so they start at 0x1D9020 and 0x1F9020.
  const Listed want[] = {{0, 0x5040, TSD_SPU_SYSTEM},
                         {0x5040, 4032, TSD_SPU_DRIVER},
                         {0x6000, 8192, TSD_SPU_STREAM},
                         {0x1E0000 - 0x6FE0, 0x6FE0, TSD_SPU_REV_CORE1},
                         {0x200000 - 0x6FE0, 0x6FE0, TSD_SPU_REV_CORE0}};
  ASSERT_EQ(listed.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(listed[i].address, want[i].address) << i;
    EXPECT_EQ(listed[i].size, want[i].size) << i;
    EXPECT_EQ(listed[i].type, want[i].type) << i;
  }
  EXPECT_EQ(stream_area, 0x6000u);
  EXPECT_EQ(iop_TsdWork.stream_area_word, 0x8000u);
  EXPECT_EQ(iop_TsdWork.output.reverb[0].area_end, 0x200000u);
  EXPECT_EQ(iop_TsdWork.output.reverb[1].area_end, 0x1E0000u);
  // Type 4 with depth 0x2800 on both cores.
  EXPECT_EQ(iop_TsdWork.output.reverb[0].type, 4);
  EXPECT_EQ(iop_TsdWork.output.reverb[1].type, 4);
  EXPECT_EQ(iop_TsdWork.output.reverb[1].depth, 0x2800);
}

// --- the tick -----------------------------------------------------------------------

u64 started_at;
void ticks_job(void *) {
  job_start();
  start_driver();
  // Read straight after the start, so it is the moment the timer counts from.
  started_at = pc_iop_samples;
  wait_ticks(12);
  stop_driver();
}

TEST_F(Tsd, TicksEvery96SamplesFromTickOne) {
  zt::StderrCapture quiet;
  run(ticks_job);
  ASSERT_EQ(seen.size(), 12u);
  for (size_t k = 0; k < seen.size(); ++k) {
    EXPECT_EQ(seen[k].tick, k + 1) << k;
    // Exact sample positions, with no tolerance: tick 12 must fall 1,152 samples after the start.
    EXPECT_EQ(seen[k].sample, started_at + (k + 1) * TICK_SAMPLES) << k;
  }
  // The IOP clock runs at 36.864 MHz, and 2 ms of it are 73,728 cycles.
  EXPECT_EQ(iop_TsdWork.tick_period, 73728u);
}

// Procedures run in list order; one that unlinks itself runs once, and the
// next one still runs.
std::string order;
TsdProc procs[3];
s32 order_sema;
void proc_a(TsdWork *, void *) { order += "a"; }
// Unlinks itself while the tick is walking the list, so the walk must already know the next entry
// or it would lose proc_c.
void proc_once(TsdWork *, void *) {
  order += "o";
  iop_TsdUnlinkProc(&procs[1]);
}
void proc_c(TsdWork *, void *user) {
  order += (const char *)user;
  // The length after each tick is 3, 5, 7 and 9, so the fourth one ends the run. The test sits in
  // the last procedure of the list, so the string ends with a complete tick.
  if (order.size() >= 8) {
    iop_TsdUnlinkProc(&procs[0]);
    iop_TsdUnlinkProc(&procs[2]);
    iop_iSignalSema(order_sema);
  }
}
u16 states[4];
void procs_job(void *) {
  job_start();
  start_driver();
  order.clear();
  order_sema = make_sema();
  iop_TsdLinkProc(&procs[0], proc_a, nullptr);
  iop_TsdLinkProc(&procs[1], proc_once, nullptr);
  // Read before the first tick, while the procedure is still linked. The job waits only
  // afterwards, so the 3 here and the 0 later show the state before and after the unlink.
  states[0] = procs[1].state;
  iop_TsdLinkProc(&procs[2], proc_c, (void *)"c");
  iop_WaitSema(order_sema);
  states[1] = procs[0].state;
  states[2] = procs[1].state;
  states[3] = procs[2].state;
  stop_driver();
}

TEST_F(Tsd, TickProceduresRunInListOrder) {
  zt::StderrCapture quiet;
  run(procs_job);
  EXPECT_EQ(order, "aocacacac");  // ticks: a o c, then a c
  EXPECT_EQ(states[0], 3);
  EXPECT_EQ(states[1], 0);
  EXPECT_EQ(states[2], 0);
  EXPECT_EQ(states[3], 0);
}

// --- suspend and resume, enable and disable ---------------------------------------------

struct Pause {
  u16 volumes_suspended[4], volumes_resumed[4];
  u32 status_suspended, status_resumed;
  u32 ticks_before, ticks_while, ticks_after;
  u32 disabled_status, ticks_disabled_before, ticks_disabled_after, enabled_status;
  u32 owned_status_after_disable;
  u32 owned_ticks_before, owned_ticks_after;
} pz;
// The lowest bit of a register name selects the core, so these are the left and right master
// volumes of core 0 and then of core 1.
const u16 masters[4] = {SD_P_MVOLL, SD_P_MVOLR, SD_P_MVOLL | 1, SD_P_MVOLR | 1};

void suspend_job(void *) {
  job_start();
  start_driver();
  // A value that is neither 0 nor 0x3FFF, so the test can tell a resume that sets full volume from
  // one that puts the old value back.
  for (u16 m : masters) iop_sceSdSetParam(m, 0x1234);
  wait_samples(3 * TICK_SAMPLES);
  iop_TsdSuspend();
  pz.status_suspended = iop_TsdWork.status;
  for (int i = 0; i < 4; ++i) pz.volumes_suspended[i] = iop_sceSdGetParam(masters[i]);
  pz.ticks_before = iop_TsdWork.ticks;
  wait_samples(10 * TICK_SAMPLES);
  pz.ticks_while = iop_TsdWork.ticks;
  iop_TsdResume();
  pz.status_resumed = iop_TsdWork.status;
  for (int i = 0; i < 4; ++i) pz.volumes_resumed[i] = iop_sceSdGetParam(masters[i]);
  wait_samples(10 * TICK_SAMPLES);
  pz.ticks_after = iop_TsdWork.ticks;

  iop_TsdDisable();
  pz.disabled_status = iop_TsdWork.status;
  pz.ticks_disabled_before = iop_TsdWork.ticks;
  wait_samples(10 * TICK_SAMPLES);
  pz.ticks_disabled_after = iop_TsdWork.ticks;
  iop_TsdEnable();
  pz.enabled_status = iop_TsdWork.status;
  stop_driver();

  // Same steps as above with the other timer option; here the ticks must go on after the disable
  // call.
  start_driver(1);  // the caller owns the timer: disable leaves it running
  iop_TsdDisable();
  pz.owned_status_after_disable = iop_TsdWork.status;
  pz.owned_ticks_before = iop_TsdWork.ticks;
  wait_samples(10 * TICK_SAMPLES);
  pz.owned_ticks_after = iop_TsdWork.ticks;
  stop_driver();
}

TEST_F(Tsd, SuspendMutesAndFreezesResumeRestores) {
  zt::StderrCapture cap;
  run(suspend_job);
  std::string err = cap.take();
  EXPECT_EQ(pz.status_suspended & TSD_SUSPENDED, (u32)TSD_SUSPENDED);
  EXPECT_EQ(pz.status_resumed & TSD_SUSPENDED, 0u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pz.volumes_suspended[i], 0) << i;
    EXPECT_EQ(pz.volumes_resumed[i], 0x3FFF) << i;  // whatever it was before
  }
  EXPECT_EQ(pz.ticks_while, pz.ticks_before);
  // Ten tick lengths are waited, but nine ticks are enough, since the wait need not begin on a
  // tick.
  EXPECT_GE(pz.ticks_after, pz.ticks_while + 9);
  EXPECT_NE(err.find("[pc] iop: Tsd suspend\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] iop: Tsd resume\n"), std::string::npos) << err;

  EXPECT_EQ(pz.disabled_status & TSD_TIMER_RUNNING, 0u);
  EXPECT_EQ(pz.ticks_disabled_after, pz.ticks_disabled_before);
  EXPECT_EQ(pz.enabled_status & TSD_TIMER_RUNNING, (u32)TSD_TIMER_RUNNING);
  EXPECT_EQ(pz.owned_status_after_disable & TSD_TIMER_RUNNING, (u32)TSD_TIMER_RUNNING);
  EXPECT_GE(pz.owned_ticks_after, pz.owned_ticks_before + 9);
}

// --- errors, random numbers, data check ------------------------------------------------

struct Errors {
  s32 code_after_error, code_after_warning, code_after_reset;
  u32 status_error, status_warning_only, status_seq;
  s8 warning, seq;
  u32 detail;
  s32 random[3];
} er;

// The random numbers come first, from a freshly started driver, so their sequence is the same in
// each run. The status is then set to 0 after the shut-down, so that one error bit can be compared
// exactly.
void errors_job(void *) {
  job_start();
  start_driver();
  er.random[0] = iop_TsdGetRSRandom();
  er.random[1] = iop_TsdGetRSRandom();
  er.random[2] = iop_TsdGetRSRandom();
  stop_driver();
  iop_TsdWork.status = 0;
  iop_TsdWarringProc(-24, 0x12);
  er.status_warning_only = iop_TsdWork.status;
  er.warning = iop_TsdWork.warning;
  iop_TsdErrorProc(-5, 0x1234);
  er.code_after_error = iop_TsdGetFuncErrorCode();
  er.status_error = iop_TsdWork.status;
  // Cleared again so that the error bit seen next must come from the sequence error and not from
  // the function error before it.
  iop_TsdWork.status = 0;
  iop_TsdSeqErrorProc(64, 0xABCD);
  er.status_seq = iop_TsdWork.status;
  er.seq = iop_TsdWork.seq_error;
  er.detail = iop_TsdWork.error_detail;
  er.code_after_warning = iop_TsdGetFuncErrorCode();
  iop_TsdResetFuncErrorCode();
  er.code_after_reset = iop_TsdGetFuncErrorCode();
}

TEST_F(Tsd, ErrorsWarningsAndRandomNumbers) {
  zt::StderrCapture cap;
  run(errors_job);
  std::string err = cap.take();
  EXPECT_EQ(er.random[0], 11248);
  EXPECT_EQ(er.random[1], 1606);
  EXPECT_EQ(er.random[2], 13032);
  EXPECT_EQ(er.status_warning_only, 0u);
  EXPECT_EQ(er.warning, -24);
  EXPECT_EQ(er.code_after_error, -5);
  EXPECT_EQ(er.status_error, 0x0008u);
  EXPECT_EQ(er.status_seq, 0x0008u);
  EXPECT_EQ(er.seq, 64);
  EXPECT_EQ(er.detail, 0xABCDu);
  EXPECT_EQ(er.code_after_warning, -5);  // a sequence error leaves the function error
  EXPECT_EQ(er.code_after_reset, 0);
  // Resetting the function error clears the stored warning as well.
  EXPECT_EQ(iop_TsdWork.warning, 0);
  EXPECT_NE(err.find("[pc] iop: Tsd function warning : -24,0x00000012\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] iop: Tsd function error : -5,0x00001234\n"), std::string::npos) << err;
  // 43981 is 0xABCD in decimal, so the detail of the sequence error must not appear in either
  // notation.
  EXPECT_EQ(err.find("43981"), std::string::npos);
  EXPECT_EQ(err.find("0x0000abcd"), std::string::npos) << "sequence errors print nothing: " << err;
}

constexpr u32 MAGIC = 0x6D646D73;  // "smdm"

// Blocks placed so that their last byte is the last of a page followed by an
// inaccessible page: the check must not read past what the block holds.
struct DataCase {
  const char *name;
  u32 held;       // bytes of the block, ending at the page end
  u32 magic;
  u32 length;     // written at byte 8
  u32 fix;        // added to word 1 so the sum is 0 (+1: sums to 1)
  s32 expect;
  bool logs;
};
const DataCase data_cases[] = {
    {"whole block", 64, MAGIC, 64, 0, 0, false},
    {"sums to 1", 64, MAGIC, 64, 1, -2, false},
    {"wrong magic", 64, MAGIC + 1, 64, 0, -1, false},
    {"length beyond the block", 64, MAGIC, 0x1000, 0, -2, true},
    {"length beyond by one byte", 63, MAGIC, 64, 0, -2, true},
    {"length not a multiple of 4", 62, MAGIC, 62, 0, 0, false},  // the last word's missing bytes count as 0
    {"shorter than its length field", 10, MAGIC, 0, 0, -2, true},
    {"shorter than its magic", 3, MAGIC, 0, 0, -1, false},
};
// One result for each entry of data_cases, in the same order; the loops use the fixed count 8, so
// a new case needs all of them changed.
s32 data_results[8];
u8 *pages;

void data_check_job(void *) {
  job_start();
  const long page = sysconf(_SC_PAGESIZE);
  for (size_t i = 0; i < 8; ++i) {
    const DataCase &c = data_cases[i];
    // The start is chosen so that the last byte is the last of the first page. With 63 or 62 bytes
    // held the block is not aligned to a word, so it is filled by memcpy.
    u8 *block = pages + page - c.held;
    // Clears what the case before left, since a shorter block covers just a part of it.
    memset(pages, 0, (size_t)page);
    u8 full[64] = {};
    memcpy(full, &c.magic, 4);
    memcpy(full + 8, &c.length, 4);
    // Make the words (bytes past the block as 0) sum to 0, then add fix.
    u32 sum = 0;
    for (u32 at = 0; at < 64; at += 4) {
      u32 word = 0;
      memcpy(&word, full + at, 4);
      // Keeps the bytes of the word that the block holds. With 62 held, the word at 60 has two
      // left and the mask is 0xFFFF; with 10 held, the word at 12 lies wholly outside and counts
      // as 0.
      if (at + 4 > c.held) word &= c.held > at ? (1u << (8 * (c.held - at))) - 1 : 0;
      sum += word;
    }
    // Word 1 is still 0 while the sum is taken, so adding this value brings the total to fix,
    // modulo 2^32. For the whole block the sum is 0x6D646D73 + 64 = 0x6D646DB3, and word 1 becomes
    // 0x929B924D.
    u32 w1 = 0u - sum + c.fix;
    memcpy(full + 4, &w1, 4);
    memcpy(block, full, c.held);
    data_results[i] = iop_TsdCheckData(block, MAGIC, c.held);
  }
}

TEST_F(Tsd, DataCheckStaysInsideTheBlock) {
  const long page = sysconf(_SC_PAGESIZE);
  pages = (u8 *)mmap(nullptr, 2 * (size_t)page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  // The second page allows no access, so a check that reads one byte too far crashes the test. The
  // page size is asked from the system because it is not the same everywhere.
  ASSERT_EQ(mprotect(pages + page, (size_t)page, PROT_NONE), 0);
  zt::StderrCapture cap;
  run(data_check_job);
  std::string err = cap.take();
  // The messages are counted, not matched to their cases: three entries of the table expect one.
  size_t logged = 0;
  for (size_t at = err.find("[pc] iop: Tsd data check: "); at != std::string::npos;
       at = err.find("[pc] iop: Tsd data check: ", at + 1))
    ++logged;
  size_t want_logged = 0;
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(data_results[i], data_cases[i].expect) << data_cases[i].name;
    want_logged += data_cases[i].logs;
  }
  EXPECT_EQ(logged, want_logged) << err;
  EXPECT_EQ(iop_TsdCheckSumMusicData(), 0);
  munmap(pages, 2 * (size_t)page);
}

// --- the chip's interrupts reach the driver ------------------------------------------------

std::vector<std::pair<s32, void *>> irq_calls;
void on_driver_irq(s32 core, void *user) { irq_calls.push_back({core, user}); }
u32 irq_count;
void irq_job(void *) {
  job_start();
  start_driver();
  irq_calls.clear();
  iop_TsdSetIrqCallback(on_driver_irq);
  // A voice of core 1 passes the interrupt address of core 1.
  static u8 line[16] = {0x0C, 0x07};
  iop_sceSdVoiceTrans(0, SD_TRANS_WRITE, line, 0x9000, 16);
  // 0x9004 lies inside the line written at 0x9000, so the playing voice passes it.
  iop_sceSdSetAddr(SD_A_IRQA | 1, 0x9004);
  iop_sceSdSetCoreAttr(SD_C_IRQ_ENABLE | 1, 0);
  iop_sceSdSetCoreAttr(SD_C_IRQ_ENABLE | 1, 1);
  // A voice register is made of the register name, the voice shifted left by one and the core in
  // bit 0, so voice 5 of core 1 adds 11. The key switches take a bit mask instead, 1 << 5.
  iop_sceSdSetAddr((u16)(SD_VA_SSA | (5 << 1) | 1), 0x9000);
  iop_sceSdSetParam((u16)(SD_VP_PITCH | (5 << 1) | 1), 0x1000);
  iop_sceSdSetSwitch(SD_S_KON | 1, 1u << 5);
  // The wait is 192 samples and the line lasts 28, so the voice passes the address several times,
  // yet the driver's callback must be called once.
  wait_samples(2 * TICK_SAMPLES);
  irq_count = iop_TsdWork.spu2_irqs;
  iop_sceSdSetSwitch(SD_S_KOFF | 1, 1u << 5);
  iop_sceSdSetCoreAttr(SD_C_IRQ_ENABLE | 1, 0);
  stop_driver();
}

TEST_F(Tsd, ChipInterruptReachesTheDriversCallback) {
  zt::StderrCapture quiet;
  run(irq_job);
  ASSERT_EQ(irq_calls.size(), 1u);
  EXPECT_EQ(irq_calls[0].first, 1);  // core 1
  EXPECT_EQ(irq_calls[0].second, nullptr);
  EXPECT_EQ(irq_count, 1u);
}

}  // namespace
