// The IOP as tests drive it: booted once per test with two test servers,
// RPC 0x900 routed to a fake sound driver (fake_tsd.h) or, when the process
// asked for it before the boot, the real driver's RPC layer; and a way to
// run test code on the IOP thread.
#pragma once
#include <atomic>

#include "platform/console/types.h"

namespace zt {

constexpr u32 RIG_RPC = 0x7100;      // the echo server (on 0x900 too, without a fake or the driver)
constexpr u32 RIG_RPC_SIDE = 0x7101; // a second server on a thread of its own
constexpr u32 RIG_RPC_JOB = 0x7102;  // the jobs, on the first server's thread
constexpr u32 RIG_RPC_SOUND = 0x900; // the sound driver's: the fake's route, or the driver
constexpr s32 RIG_PRIO = 30;         // priority of the server thread that runs jobs
constexpr s32 RIG_THREADS = 3;       // IOP threads the rig keeps (without the driver)

enum : s32 {
  RIG_ECHO = 1,  // reply: each sent byte + 1 (the side server: + 2)
  RIG_RUN = 2,   // runs a job: the sent bytes are a RigJob
  RIG_HOLD = 3,  // blocks the IOP thread until rig_release is set
};

struct RigJob {
  void (*fn)(void *);
  void *arg;
};

struct RigCall {
  u32 server;  // RPC number of the server that ran
  s32 fno;
  s32 size;
};

// Before the test's first rig reset: the IOP starts the real sound
// driver's module (its RPC layer serves 0x900 with two threads of its own,
// which the rig keeps, as it keeps the driver's tick timer). Without it the
// rig's echo server or a fake answers 0x900; the machine's reset before
// each test leaves no driver chosen.
void iop_rig_use_driver();
bool iop_rig_driver();
// Resets the EE kernel and the SIF tables and drops the route; boots the
// IOP on the test's first use.
void iop_rig_reset();
// While set, calls to RIG_RPC_SOUND go to this server function (a fake
// sound driver); unset, the echo server answers them. Not with the driver.
typedef void *(*RigRoute)(s32 fno, void *buffer, s32 size);
void iop_rig_route(RigRoute route);
// Runs fn(arg) on the rig's server thread (an IOP thread of priority
// RIG_PRIO) and waits for it; then frees what it made and restores the
// audio pacing.
void iop_rig_run(void (*fn)(void *), void *arg);
// The same for a callable: iop_rig_call([&] { ... }). Check what it left
// behind on the test's thread afterwards.
template <typename F>
void iop_rig_call(F &&f) {
  iop_rig_run([](void *p) { (*(F *)p)(); }, (void *)&f);
}
// On the IOP thread, inside a job: sleeps the job until this many samples
// have been rendered (the IOP settles in between: interrupts come in).
void iop_rig_wait_samples(u32 samples);
// Inside a job: the IOP renders as fast as the host lets it (no pacing by
// the wall clock) until the job ends.
void iop_rig_unpaced();
// The servers' record of calls, read on the EE side after a call returned.
extern RigCall rig_last;
extern std::atomic<int> rig_calls;
extern std::atomic<bool> rig_release;

}  // namespace zt
