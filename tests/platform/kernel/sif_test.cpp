/*
 * Exercises the SIF layer in both directions: EE code calling servers on the IOP, and IOP code
 * calling a server that runs on an EE thread. The fixture resets the rig before each of its tests,
 * and the rig's echo server and call counter show what reached the IOP. Helper threads and
 * callbacks report back through globals, so the tests that use them clear those first. Log text is
 * part of the checked behaviour, which is why stderr is captured around single steps. The one-time
 * sound driver boot is observed in child processes, because this process cannot repeat it. The
 * rest covers module loads, stub results, retry bounds, the IOP heap and overlay loads.
 */
#include "platform/kernel/sif.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/program.h"
#include "platform/core/vsync.h"
#include "platform/kernel/iop.h"
#include "platform/kernel/iop_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/sif_internal.h"
#include "support/capture.h"
#include "support/iop_rig.h"
#include "support/process.h"

namespace {

// Overlay variables the overlay loads must put back.
PC_OVL_DATA(01) int sif_ov1_value = 41;
// Has no initializer, so a reload of overlay 1 has to clear it, whereas its neighbour gets a
// stored value copied back.
PC_OVL_BSS(01) int sif_ov1_zero;
PC_OVL_DATA(12) int sif_ov12_value = 1200;

class Sif : public ::testing::Test {
 protected:
  // Tests still compare zt::rig_calls by difference, so they do not depend on this reset clearing
  // the counter.
  void SetUp() override { zt::iop_rig_reset(); }
};


// Creates the thread without starting it. Fields other than entry and priority stay zero, and the
// caller passes the returned id to StartThread.
s32 ee_thread(void (*entry)(void *), s32 prio) {
  ThreadParam p{};
  p.entry = entry;
  p.initPriority = prio;
  return CreateThread(&p);
}

TEST_F(Sif, BindWritesTheRecord) {
  // 0x1234 is a number with no host module behind it, yet its bind must succeed like the others.
  // The missing server shows up later, at the call.
  static const u32 numbers[] = {PC_RPC_SOUND, 0x1234, PC_RPC_SOUND_EE};
  for (u32 rpc : numbers) {
    SifRpcClient c{};
    EXPECT_EQ(sceSifBindRpc(&c, rpc, 0), 0) << std::hex << rpc;
    EXPECT_EQ(c.rpc_number, rpc);
    // A bound client points at itself. A client that merely has rpc_number filled in lacks this
    // mark and is treated as unbound.
    EXPECT_EQ(c.server, &c);
    for (u32 w : c.head) EXPECT_EQ(w, 0u);
  }
  // A null client is accepted and reports success as well.
  EXPECT_EQ(sceSifBindRpc(nullptr, PC_RPC_SOUND, 0), 0);
  EXPECT_TRUE(pc_iop_booted());
}

// Round trips through the sound server's number: the rig's server adds 1 to
// each byte it received.
struct EndNote {
  int calls;
  bool reply_there;  // the reply had arrived when the end function ran
  const u8 *recv;
  s32 size;
  // The comparison uses a copy because the reply may have overwritten the sent packet itself.
  const u8 *sent_copy;
};
void on_end(void *arg) {
  EndNote &e = *(EndNote *)arg;
  ++e.calls;
  e.reply_there = true;
  // The cast makes the sum wrap, so a sent 255 must come back as 0. With size 0 the loop does not
  // run and reply_there stays true.
  for (s32 i = 0; i < e.size; ++i) e.reply_there = e.reply_there && e.recv[i] == (u8)(e.sent_copy[i] + 1);
}

TEST_F(Sif, CallRpcRoundTripsThroughTheIop) {
  struct Case {
    s32 size;
    bool end_function;
    bool same_buffer;  // reply into the sent packet, as the sound client does
  };
  // 65568 is 65536 + 32, so a size cut to 16 bits anywhere on the way would move 32 bytes and fail
  // the byte check.
  static const Case cases[] = {
      {0, false, false},  {0, true, false},     {16, false, false}, {16, true, false},
      {16, true, true},   {65568, false, false}, {65568, true, false}, {65568, false, true},
  };
  SifRpcClient c{};
  ASSERT_EQ(sceSifBindRpc(&c, PC_RPC_SOUND, 0), 0);
  // The 16 extra bytes in recv are a guard zone behind the largest reply. Static storage keeps
  // these large arrays off the stack.
  static u8 send[65568], recv[65568 + 16], sent_copy[65568];
  for (const Case &k : cases) {
    // The step of 7 gives 256 consecutive bytes distinct values, so data shifted by a few bytes
    // cannot pass for the right reply.
    for (s32 i = 0; i < 65568; ++i) send[i] = (u8)(i * 7 + k.size + (k.end_function ? 3 : 0));
    memcpy(sent_copy, send, sizeof send);
    memset(recv, 0xCC, sizeof recv);
    u8 *into = k.same_buffer ? send : recv;
    EndNote note{0, false, into, k.size, sent_copy};
    int before = zt::rig_calls.load();
    EXPECT_EQ(sceSifCallRpc(&c, zt::RIG_ECHO, 1, send, k.size, into, k.size, k.end_function ? on_end : nullptr,
                            &note),
              0);
    // Read straight after the call with no wait: the call has to be complete, with the server run
    // exactly once, when it returns.
    EXPECT_EQ(zt::rig_calls.load(), before + 1) << k.size;
    EXPECT_EQ(zt::rig_last.server, PC_RPC_SOUND);
    EXPECT_EQ(zt::rig_last.fno, zt::RIG_ECHO);
    EXPECT_EQ(zt::rig_last.size, k.size);
    for (s32 i = 0; i < k.size; ++i) ASSERT_EQ(into[i], (u8)(sent_copy[i] + 1)) << k.size << " byte " << i;
    if (!k.same_buffer) {
      // For size 0 this covers the first 16 bytes, proving that an empty reply writes nothing.
      for (s32 i = k.size; i < k.size + 16; ++i) ASSERT_EQ(recv[i], 0xCC) << "past the reply, " << k.size;
      EXPECT_EQ(memcmp(send, sent_copy, (size_t)k.size), 0) << "the sent data stays as it was";
    }
    EXPECT_EQ(note.calls, k.end_function ? 1 : 0) << k.size;
    if (k.end_function) {
      EXPECT_TRUE(note.reply_there) << k.size;
    }
  }
}

int zero_end_calls;
// Adds the argument instead of 1, so one total checks two things: with argument 3, a single run
// gives 3, two runs give 6, and a lost argument gives 0.
void count_end(void *arg) { zero_end_calls += (int)(intptr_t)arg; }

TEST_F(Sif, CallRpcWithoutHostModuleGivesAZeroReply) {
  SifRpcClient bound_other{}, unbound{};
  ASSERT_EQ(sceSifBindRpc(&bound_other, 0x1234, 0), 0);
  unbound.rpc_number = PC_RPC_SOUND;  // a number, but never bound
  struct Case {
    SifRpcClient *client;
    bool same_buffer;
    s32 recv_size;
    bool zeroed;
  };
  // zeroed is true where a separate reply buffer with a non-zero size was given. The null client
  // counts as having no host module, and recv_size 0 must leave the buffer alone.
  const Case cases[] = {
      {&bound_other, false, 8, true}, {&unbound, false, 8, true}, {nullptr, false, 8, true},
      {&bound_other, true, 8, false},  // the reply buffer is the sent data: left alone
      {&bound_other, false, 0, false},
  };
  zt::StderrCapture cap;
  int before = zt::rig_calls.load();
  for (const Case &k : cases) {
    // Rebuilt for each case, since the shared-buffer case hands send over as the reply buffer too.
    u8 send[8] = {1, 2, 3, 4, 5, 6, 7, 8}, recv[8];
    memset(recv, 0x77, sizeof recv);
    u8 *into = k.same_buffer ? send : recv;
    zero_end_calls = 0;
    // Even without a server the call returns 0 and runs the end function, so a client waiting for
    // completion is not left hanging.
    EXPECT_EQ(sceSifCallRpc(k.client, 5, 0, send, 8, into, k.recv_size, count_end, (void *)3), 0);
    EXPECT_EQ(zero_end_calls, 3);
    // Three outcomes: zeros for a cleared reply, 1 to 8 for the sent data left in place, and 0x77
    // for a buffer that was not touched.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(into[i], k.zeroed ? 0 : (k.same_buffer ? i + 1 : 0x77)) << i;
  }
  std::string err = cap.take();
  EXPECT_EQ(zt::rig_calls.load(), before);  // the IOP saw none of them
  // At most one, not exactly one: the stub line is normally printed once per process, and an
  // earlier call may have used it up.
  EXPECT_LE(zt::occurrences(err, "[pc stub] sif: sceSifCallRpc\n"), 1u) << err;
}

// Several EE threads call at once; each gets its own reply.
constexpr int CALLERS = 8, CALLS_EACH = 40;
s32 callers_done;
// Shared by the caller threads. The test zeroes them before it starts the first one.
int in_flight, max_in_flight, bad_replies;

void caller(void *arg) {
  int id = (int)(intptr_t)arg;
  SifRpcClient c{};
  sceSifBindRpc(&c, PC_RPC_SOUND, 0);
  u8 send[48], recv[48];
  for (int n = 0; n < CALLS_EACH; ++n) {
    // Cycles through 16, 32 and 48 bytes, the last filling the buffers exactly. Caller 1 starts at
    // 16 * (1 + 1) = 32, so neighbouring callers have different sizes in flight.
    s32 size = 16 * (1 + (n + id) % 3);
    // The pattern depends on the caller: id 0 starts its packets at 0 to 39, id 1 at 40 to 79. A
    // reply delivered to the wrong one of these two therefore counts as bad.
    for (s32 i = 0; i < size; ++i) send[i] = (u8)(id * 40 + n + i);
    // Raised before the call and lowered after it, so a value of 2 means one caller entered while
    // another was still waiting for its reply.
    ++in_flight;
    if (in_flight > max_in_flight) max_in_flight = in_flight;
    sceSifCallRpc(&c, zt::RIG_ECHO, 0, send, size, recv, size, nullptr, nullptr);
    --in_flight;
    for (s32 i = 0; i < size; ++i)
      if (recv[i] != (u8)(send[i] + 1)) ++bad_replies;
  }
  SignalSema(callers_done);
}

TEST_F(Sif, SeveralEeThreadsCallAtOnce) {
  callers_done = CreateSema(nullptr);
  in_flight = max_in_flight = bad_replies = 0;
  int before = zt::rig_calls.load();
  for (int i = 0; i < CALLERS; ++i) StartThread(ee_thread(caller, 40 + i % 2), (void *)(intptr_t)i);
  // One wait per caller, matching the single signal each sends at its end. The counters below are
  // final only after the eighth.
  for (int i = 0; i < CALLERS; ++i) WaitSema(callers_done);
  EXPECT_EQ(bad_replies, 0);
  // 8 callers times 40 calls is 320. A lost or repeated request changes the difference.
  EXPECT_EQ(zt::rig_calls.load() - before, CALLERS * CALLS_EACH);
  // Guards the test itself: if the calls ran strictly one after another, the checks above would
  // say nothing about overlap.
  EXPECT_GE(max_in_flight, 2);
}

// An EE server (0x901) on its own queue and thread, as the sound client
// registers it; the IOP side calls it.
u32 ee_queue_record[8], ee_server_record[16];
alignas(16) u8 ee_server_buffer[256];
s32 ee_server_thread;
struct EeServed {
  s32 fno, size, thread;
};
std::vector<EeServed> ee_served;

// Records which thread ran it, then transforms the packet in place and returns that same buffer as
// the reply. A sent 0x10 comes back as 0x4A.
void *ee_server(s32 fno, void *buffer, s32 size) {
  ee_served.push_back(EeServed{fno, size, GetThreadId()});
  for (s32 i = 0; i < size; ++i) ((u8 *)buffer)[i] ^= 0x5A;
  return buffer;
}

// The queue is tied to the calling thread before the server is put on it, and the loop comes last
// because it keeps the thread to serve requests.
void ee_server_entry(void *) {
  sceSifSetRpcQueue(ee_queue_record, GetThreadId());
  sceSifRegisterRpc(ee_server_record, PC_RPC_SOUND_EE, ee_server, ee_server_buffer, nullptr, nullptr,
                    ee_queue_record);
  sceSifRpcLoop(ee_queue_record);
}

// Carries one call's inputs and results between the test and the IOP side. The test's end-function
// argument is this same record.
struct IopSideCall {
  u32 rpc;
  bool from_interrupt;
  s32 result;
  u8 reply[16];
  s32 context;  // iop_GetThreadId() when the call was made
  int end_calls;
};

void iop_end(void *arg) { ++((IopSideCall *)arg)->end_calls; }

void make_iop_call(IopSideCall &k) {
  IopSifClient c{};
  iop_sceSifBindRpc(&c, k.rpc, 0);
  u8 send[16];
  for (int i = 0; i < 16; ++i) send[i] = (u8)(0x10 + i);
  // Taken just before the call. The test expects 0 here for the interrupt case and non-zero for
  // the thread case.
  k.context = iop_GetThreadId();
  k.result = iop_sceSifCallRpc(&c, 9, 0, send, 16, k.reply, 16, iop_end, &k);
}

s32 iop_done;
u32 call_in_handler(void *arg) {
  // The call comes before the signal, so the waiting job cannot resume until the result and reply
  // are in the record.
  make_iop_call(*(IopSideCall *)arg);
  iop_iSignalSema(iop_done);
  return 0;
}

// Makes the call either directly on the job's thread or from a hard timer handler, which gives it
// interrupt context.
void iop_side_job(void *arg) {
  IopSideCall &k = *(IopSideCall *)arg;
  if (!k.from_interrupt) {
    make_iop_call(k);
    return;
  }
  IopSemaParam p{};
  iop_done = iop_CreateSema(&p);
  s32 t = iop_AllocHardTimer(1, 32, 1);
  iop_SetTimerHandler(t, 4 * IOP_TICKS_PER_SAMPLE, call_in_handler, &k);
  iop_StartHardTimer(t);
  // The record belongs to the test's stack frame, so the job must not finish before the handler is
  // done writing to it.
  iop_WaitSema(iop_done);
}

TEST_F(Sif, EeServerServesCallsFromTheIop) {
  ee_served.clear();
  ee_server_thread = ee_thread(ee_server_entry, 20);
  StartThread(ee_server_thread, nullptr);  // registers, then sleeps in its loop
  static const IopSideCall cases[] = {
      {PC_RPC_SOUND_EE, false, 0, {}, 0, 0},
      {PC_RPC_SOUND_EE, true, 0, {}, 0, 0},
      {0x902, false, 0, {}, 0, 0},  // no EE server of that number
  };
  for (const IopSideCall &proto : cases) {
    // The table is const and shared, so each run works on a copy that the job can fill in.
    IopSideCall k = proto;
    memset(k.reply, 0xEE, sizeof k.reply);
    size_t served_before = ee_served.size();
    zt::StderrCapture cap;
    zt::iop_rig_run(iop_side_job, &k);
    std::string err = cap.take();
    // Compares two truths: the id is 0 exactly when the call came from the interrupt. This shows
    // that the intended path really ran.
    EXPECT_EQ(k.context == 0, k.from_interrupt) << k.context;
    if (k.rpc != PC_RPC_SOUND_EE) {
      // With no server the IOP caller gets -1, its end function is not run and its buffer keeps
      // the 0xEE fill. This differs from the EE side, where a missing server still gives 0 and a
      // zeroed reply.
      EXPECT_EQ(k.result, -1);
      EXPECT_EQ(k.end_calls, 0);
      EXPECT_EQ(err, "[pc] iop: no EE server for RPC 0x902 (cmd 9)\n");
      EXPECT_EQ(ee_served.size(), served_before);
      for (u8 b : k.reply) EXPECT_EQ(b, 0xEE);
      continue;
    }
    EXPECT_EQ(k.result, 0) << k.from_interrupt;
    EXPECT_EQ(k.end_calls, 1);
    ASSERT_EQ(ee_served.size(), served_before + 1);
    EXPECT_EQ(ee_served.back().fno, 9);
    EXPECT_EQ(ee_served.back().size, 16);
    // The server function has to run on the thread that owns the queue, not in the context of the
    // IOP caller.
    EXPECT_EQ(ee_served.back().thread, ee_server_thread);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(k.reply[i], (u8)((0x10 + i) ^ 0x5A)) << i;
  }
}

// Requests queued while the server thread has not run yet: 15 fit.
TEST_F(Sif, EeServerQueueHoldsFifteenRequests) {
  ee_served.clear();
  ee_server_thread = ee_thread(ee_server_entry, 20);
  // Registered on the queue by hand, so the thread is not running yet.
  sceSifSetRpcQueue(ee_queue_record, ee_server_thread);
  sceSifRegisterRpc(ee_server_record, PC_RPC_SOUND_EE, ee_server, ee_server_buffer, nullptr, nullptr,
                    ee_queue_record);
  // One completion word per request; it becomes 1 once that request has been served.
  u32 flags[16] = {};
  zt::StderrCapture cap;
  // The index doubles as the function number, so the order of service can be checked later.
  // Requests 0 to 14 return 1, and request 15 finds the queue full and returns 0.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(pc_sif_call_ee(PC_RPC_SOUND_EE, i, nullptr, 0, nullptr, 0, &flags[i]), i < 15 ? 1 : 0) << i;
  EXPECT_EQ(pc_sif_call_ee(0x905, 1, nullptr, 0, nullptr, 0, nullptr), 0);  // no server of that number
  // The exact match also shows that the request to 0x905 was refused without a log line.
  EXPECT_EQ(cap.take(), "[pc] sif: EE server 0x901 queue full, request 15 dropped\n");
  EXPECT_TRUE(ee_served.empty());

  // The thread's own registration takes a second server slot on the same
  // queue; the first server on it serves every request.
  StartThread(ee_server_thread, nullptr);
  // Checked with no wait in between: StartThread has to let the server thread empty the queue
  // before this test continues.
  ASSERT_EQ(ee_served.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    // Requests are served in the order they were queued.
    EXPECT_EQ(ee_served[(size_t)i].fno, i);
    EXPECT_EQ(flags[i], 1u) << i;
  }
  EXPECT_EQ(flags[15], 0u);
  // Room again: the next request is served at the thread's next turn.
  EXPECT_EQ(pc_sif_call_ee(PC_RPC_SOUND_EE, 99, nullptr, 0, nullptr, 0, &flags[15]), 1);
  pc_kernel_yield();
  EXPECT_EQ(flags[15], 1u);
  EXPECT_EQ(ee_served.back().fno, 99);
}

TEST_F(Sif, TraceLogsBindsAndCalls) {
  SifRpcClient sound{}, other{};
  u8 buf[16] = {};
  // The trace level is process-wide and other tests compare exact log text, so the old value is
  // put back before leaving.
  u32 saved = pc_trace;
  pc_trace = 1;
  zt::StderrCapture cap;
  sceSifBindRpc(&sound, PC_RPC_SOUND, 0);
  sceSifBindRpc(&other, 0x1234, 0);
  sceSifCallRpc(&sound, 0x12, 0, buf, 16, buf, 16, nullptr, nullptr);
  sceSifCallRpc(&other, 7, 0, buf, 16, buf, 16, nullptr, nullptr);
  sceSifCallRpc(nullptr, 8, 0, buf, 16, buf, 16, nullptr, nullptr);
  std::string err = cap.take();
  pc_trace = saved;
  // With tracing on, the stub line appears for both unserved calls instead of once. The call that
  // reaches the sound server logs its command, and a null client is reported as rpc 0x0.
  EXPECT_EQ(err,
            "[pc] sceSifBindRpc(0x900)\n"
            "[pc] sceSifBindRpc(0x1234)\n"
            "[pc] rtsd cmd 0x12\n"
            "[pc stub] sif: sceSifCallRpc\n"
            "[pc] sceSifCallRpc(rpc 0x1234, fno 7): no host module, zero reply\n"
            "[pc stub] sif: sceSifCallRpc\n"
            "[pc] sceSifCallRpc(rpc 0x0, fno 8): no host module, zero reply\n");
}

TEST_F(Sif, ModuleLoadsAreAnsweredByThePlatform) {
  struct Case {
    const char *path;
    const char *log;
  };
  static const Case cases[] = {
      {"cdrom0:\\MODULES\\SIO2MAN.IRX;1", "[pc] sceSifLoadModule(cdrom0:\\MODULES\\SIO2MAN.IRX;1)\n"},
      {"cdrom0:\\MODULES\\TSD.IRX;1", "[pc] sceSifLoadModule(cdrom0:\\MODULES\\TSD.IRX;1)\n"},  // booted once already
      {nullptr, "[pc] sceSifLoadModule((null))\n"},
  };
  for (const Case &c : cases) {
    zt::StderrCapture cap;
    // The result is 1 for each path, null included; the path shows up in the log.
    EXPECT_EQ(sceSifLoadModule(c.path, 0, nullptr), 1);
    EXPECT_EQ(cap.take(), c.log);
  }
}

TEST_F(Sif, IopBootsOnceOnTheSoundDriverModule) {
  struct Case {
    std::vector<std::string> paths;
    size_t started_lines;
  };
  static const Case cases[] = {
      {{"cdrom0:\\MODULES\\SIO2MAN.IRX;1", "cdrom0:\\MODULES\\PADMAN.IRX;1"}, 0},
      {{"cdrom0:\\MODULES\\TSD.IRX;1"}, 1},
      {{"cdrom0:\\MODULES\\RTSD.IRX;1", "host0:TSD", "cdrom0:\\MODULES\\SDRDRV.IRX;1"}, 1},
  };
  // Each case needs a fresh process, because a boot in one would hide whether the next one
  // triggers it. The third case names three sound modules and still expects a single start.
  for (const Case &c : cases) {
    zt::RunOptions o;
    o.args = {"sif-module"};
    for (const std::string &p : c.paths) o.args.push_back(p);
    zt::RunResult r = zt::run(zt::program("zorv_probe"), o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(zt::occurrences(r.err, "[pc] iop: sound driver (TSD/RTSD from src/audio) started\n"), c.started_lines)
        << r.err;
    EXPECT_EQ(zt::occurrences(r.err, "[pc] sceSifLoadModule("), c.paths.size()) << r.err;
    EXPECT_NE(r.out.find(c.started_lines ? "booted=1" : "booted=0"), std::string::npos) << r.out;
  }
}

// The sound driver's module start registers its server: the bind finds it.
TEST(SifProcess, BindFindsTheSoundDriversServer) {
  zt::RunOptions o;
  o.args = {"sif-bind"};
  zt::RunResult r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("[pc] iop: sound driver (TSD/RTSD from src/audio) started\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("TSD Ver 2.5.0.020108,0060.01"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("never registered"), std::string::npos) << r.err;
  // 2304 is 0x900, the number the trace shows for the sound server's bind.
  EXPECT_NE(r.out.find("result=0 rpc=2304 server=1"), std::string::npos) << r.out;
}

TEST_F(Sif, StubCallsKeepTheConsoleResults) {
  struct Case {
    const char *name;
    s32 (*call)();
    s32 result;
  };
  static const Case cases[] = {
      {"sceSifLoadFileReset", [] { return sceSifLoadFileReset(); }, 0},
      {"sceSifRebootIop", [] { return sceSifRebootIop("cdrom0:\\IOPRP.IMG;1"); }, 1},
      {"sceSifSyncIop", [] { return sceSifSyncIop(); }, 1},
      {"sceSifInitIopHeap", [] { return sceSifInitIopHeap(); }, 0},
      {"sceSifFreeIopHeap", [] { return sceSifFreeIopHeap(pc_iop_heap); }, 0},
      {"sceSifExecRequest", [] {
         // This call yields no value to compare, so the wrapper supplies 0 and the case checks
         // just the log.
         sceSifExecRequest(nullptr);
         return (s32)0;
       }, 0},
  };
  for (const Case &c : cases) {
    zt::StderrCapture cap;
    EXPECT_EQ(c.call(), c.result) << c.name;
    // The second call must give the same result while adding no log line, which the exact match
    // below confirms.
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(cap.take(), std::string("[pc stub] sif: ") + c.name + "\n");  // once
  }
  zt::StderrCapture cap;
  sceSifInitRpc(0);
  SifRpcClient client{};
  EXPECT_EQ(sceSifCheckStatRpc(&client), 0);
  u32 server_record[4];
  // The pointer is handed straight back. The record's contents are not looked at, so it can stay
  // uninitialized.
  EXPECT_EQ(sceSifRemoveRpc(server_record, nullptr), server_record);
  EXPECT_EQ(sceSifGetNextRequest(nullptr), nullptr);
  // One capture spans these last calls: unlike the stubs above, they print nothing.
  EXPECT_EQ(cap.take(), "");
}

// The boot's IOP calls asked a vertical blank apart until they answer, with
// a bound; blanks come from a thread of the test's own.
int answer_at, asks;
s32 answers_late(const char *arg) {
  EXPECT_STREQ(arg, "img");
  // Counts first, then compares: with answer_at 3 the third ask answers. With 0 it never does,
  // since the count starts at 1.
  return ++asks == answer_at;
}

TEST_F(Sif, TheBootsIopCallsAreAskedAFrameApartWithABound) {
  std::atomic<bool> done{false};
  // The retry loop waits for the blank counter to move between tries, so something has to raise
  // blanks while the main thread is inside it. The flag is atomic because both threads use it.
  std::thread blanks([&] {
    while (!done.load()) {
      pc_vsync_raise();
      usleep(100);
    }
  });
  struct Case {
    int answer_at;  // 0: never
    bool answered;
    int asks;
    const char *log;
  };
  static const Case cases[] = {
      {1, true, 1, ""},
      {3, true, 3, ""},
      {0, false, 5, "[pc] sif: sceProbe did not answer after 5 tries: going on\n"},
  };
  for (const Case &c : cases) {
    answer_at = c.answer_at;
    asks = 0;
    const u32 before = pc_vsync_counter();
    zt::StderrCapture cap;
    EXPECT_EQ(sif_until_answered(answers_late, "img", "sceProbe", 5), c.answered);
    EXPECT_EQ(asks, c.asks);
    // An answer on try 3 needs at least 2 blanks, one between each pair of tries. Giving up after
    // 5 needs at least 5, as the last failed try is followed by a wait too.
    EXPECT_GE(pc_vsync_counter() - before, (u32)(c.asks - (c.answered ? 1 : 0)));  // a blank between tries
    EXPECT_EQ(cap.take(), c.log);
  }
  done = true;
  // The thread refers to locals of this test, and destroying a std::thread that is still joinable
  // would terminate the process.
  blanks.join();
  // The platform's own calls answer at once.
  zt::StderrCapture cap;
  EXPECT_EQ(pc_sif_reboot_iop("cdrom0:\\IOP\\IOPRP271.IMG;1"), 1);
  EXPECT_EQ(cap.take().find("did not answer"), std::string::npos);
}

TEST_F(Sif, IopHeapHandsOutAlignedBlocksUntilFull) {
  struct Step {
    s32 size;
    long offset;  // -1: null
  };
  struct Case {
    const char *name;
    std::vector<Step> steps;
  };
  // Sizes round up to 64: after 10 bytes the next block starts at 64. Size 0 returns the current
  // free position without moving it, even when the heap is full. A refused request uses up
  // nothing: 65 fails with 64 bytes left, and 64 then still fits at 0x1FFFC0.
  static const Case cases[] = {
      {"whole heap", {{0x200000, 0}, {1, -1}, {0, 0x200000}}},
      {"aligned", {{10, 0}, {1, 64}, {0, 128}, {64, 128}, {-1, -1}, {1, 192}}},
      {"too big", {{0x200001, -1}, {0x1FFFC0, 0}, {65, -1}, {64, 0x1FFFC0}, {1, -1}}},
  };
  zt::StderrCapture quiet;
  for (const Case &c : cases) {
    // Empties the heap, so the offsets of each case count from its start.
    pc_sif_reset();
    for (const Step &s : c.steps) {
      void *p = sceSifAllocIopHeap(s.size);
      if (s.offset < 0)
        EXPECT_EQ(p, nullptr) << c.name << " " << s.size;
      else
        EXPECT_EQ(p, pc_iop_heap + s.offset) << c.name << " " << s.size;
    }
  }
  EXPECT_LE(zt::occurrences(quiet.take(), "[pc stub] sif: sceSifAllocIopHeap\n"), 1u);
}

TEST_F(Sif, OverlayLoadRestoresThatOverlaysData) {
  // Has to run before the loop overwrites the variables, since the loads below restore the values
  // captured here.
  pc_ovl_snapshot();
  struct Case {
    const char *path;
    s32 result;
    s32 current;  // after the call
    const char *log;
  };
  // Accepted names have OV and two digits, with or without the .ELF;1 ending. One digit, a letter
  // among the digits, a different name or null gives -1.
  static const Case cases[] = {
      {"cdrom0:\\OV01.ELF;1", 0, 1, "[pc] overlay OV01\n"},
      {"host0:OV12", 0, 12, "[pc] overlay OV12\n"},
      {"cdrom0:\\OV07.ELF;1", 0, 7, "[pc] overlay OV07\n"},  // no data of its own: only made current
      {"cdrom0:\\OVX1.ELF;1", -1, 2, "[pc] sceSifLoadElf(cdrom0:\\OVX1.ELF;1): not an overlay\n"},
      {"cdrom0:\\OV3", -1, 2, "[pc] sceSifLoadElf(cdrom0:\\OV3): not an overlay\n"},
      {"cdrom0:\\OVL\\OV01.ELF", -1, 2, "[pc] sceSifLoadElf(cdrom0:\\OVL\\OV01.ELF): not an overlay\n"},
      {"cdrom0:\\TITLE.ELF;1", -1, 2, "[pc] sceSifLoadElf(cdrom0:\\TITLE.ELF;1): not an overlay\n"},
      {nullptr, -1, 2, "[pc] sceSifLoadElf((null)): not an overlay\n"},
  };
  s32 saved = pc_ovl_current;
  for (const Case &c : cases) {
    // Overlay 2 is not loaded by any case, so a current value of 2 afterwards proves that a
    // refused path changed nothing.
    pc_ovl_current = 2;
    sif_ov1_value = -5;
    sif_ov1_zero = 99;
    sif_ov12_value = -6;
    zt::StderrCapture cap;
    EXPECT_EQ(sceSifLoadElf(c.path, nullptr), c.result) << (c.path ? c.path : "null");
    EXPECT_EQ(cap.take(), c.log);
    EXPECT_EQ(pc_ovl_current, c.current);
    // Restoring is per overlay: loading 12 brings back 1200 but leaves overlay 1 at -5 and 99, and
    // a refused load leaves all three variables as set above.
    EXPECT_EQ(sif_ov1_value, c.current == 1 ? 41 : -5) << c.current;
    EXPECT_EQ(sif_ov1_zero, c.current == 1 ? 0 : 99) << c.current;
    EXPECT_EQ(sif_ov12_value, c.current == 12 ? 1200 : -6) << c.current;
  }
  pc_ovl_current = saved;
}

}  // namespace
