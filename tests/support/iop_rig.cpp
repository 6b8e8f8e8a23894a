#include "support/iop_rig.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/kernel/iop_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/sif_internal.h"
#include "platform/sound/driver/tsd.h"
#include "platform/sound/sound.h"
#include "platform/sound/spu2.h"
#include "support/fake_tsd.h"

namespace zt {

RigCall rig_last;
std::atomic<int> rig_calls;
std::atomic<bool> rig_release;

namespace {

constexpr s32 BUFFER = 65568 + 64;
constexpr s32 UNPACED_STEP = 4800;  // samples rendered between two looks at the IOP's mail

// The wait of iop_rig_wait_samples: a hard timer and a semaphore, made on
// first use in a job (each job's end frees them).
s32 wait_timer, wait_sema;
bool unpaced;  // the job rendered ahead of the wall clock
bool with_driver;     // this machine's IOP runs the driver's module
bool driver_wanted;   // the next boot starts it
s32 kept_threads, kept_semas;  // what the module start made
u32 on_wait_timer(void *) {
  iop_iSignalSema(wait_sema);
  return 0;
}

struct RigServer {
  u32 rpc;
  u8 add;
  s32 prio;
  alignas(64) u8 buffer[BUFFER];
  u32 queue_record[8];
  u32 server_record[16];
};
RigServer servers[2] = {{RIG_RPC, 1, RIG_PRIO, {}, {}, {}}, {RIG_RPC_SIDE, 2, RIG_PRIO + 1, {}, {}, {}}};
alignas(64) u8 job_buffer[64];
u32 job_server_record[16];
alignas(64) u8 sound_buffer[BUFFER];
u32 sound_server_record[16];
std::atomic<RigRoute> route{nullptr};

void *serve(RigServer &s, s32 fno, void *buffer, s32 size, u32 rpc = 0) {
  rig_last = RigCall{rpc ? rpc : s.rpc, fno, size};
  switch (fno) {
    case RIG_ECHO:
      for (s32 i = 0; i < size; ++i) ((u8 *)buffer)[i] = (u8)(((u8 *)buffer)[i] + s.add);
      break;
    case RIG_RUN: {
      RigJob job;
      memcpy(&job, buffer, sizeof job);
      job.fn(job.arg);
      // With the driver its tick timer stays, and so does the rig's own.
      iop_release_for_test(kept_threads, kept_semas, !with_driver);
      wait_sema = 0;
      if (!with_driver) wait_timer = 0;
      iop_set_audio(nullptr, nullptr);
      if (unpaced) pc_spu2_open();  // the wall clock starts again from here
      unpaced = false;
      break;
    }
    case RIG_HOLD:
      while (!rig_release.load()) usleep(200);
      break;
  }
  rig_calls.fetch_add(1);
  return buffer;
}

void *serve_main(s32 fno, void *buffer, s32 size) { return serve(servers[0], fno, buffer, size); }
// The EE's SIF reaches the IOP only on the sound driver's number: without
// a fake there, it is the echo server.
void *serve_sound(s32 fno, void *buffer, s32 size) {
  if (RigRoute r = route.load()) return r(fno, buffer, size);
  return serve(servers[0], fno, buffer, size, RIG_RPC_SOUND);
}
void *serve_job(s32 fno, void *buffer, s32 size) { return serve(servers[0], fno, buffer, size); }
void *serve_side(s32 fno, void *buffer, s32 size) { return serve(servers[1], fno, buffer, size); }

void server_thread(void *arg) {
  RigServer &s = *(RigServer *)arg;
  iop_sceSifSetRpcQueue(s.queue_record, iop_GetThreadId());
  iop_sceSifRegisterRpc(s.server_record, s.rpc, &s == &servers[0] ? serve_main : serve_side, s.buffer, nullptr,
                        nullptr, s.queue_record);
  if (&s == &servers[0]) {
    iop_sceSifRegisterRpc(job_server_record, RIG_RPC_JOB, serve_job, job_buffer, nullptr, nullptr, s.queue_record);
    if (!with_driver)
      iop_sceSifRegisterRpc(sound_server_record, RIG_RPC_SOUND, serve_sound, sound_buffer, nullptr, nullptr,
                            s.queue_record);
  }
  iop_sceSifRpcLoop(s.queue_record);
}

// In interrupt context, when the IOP thread begins.
void rig_start() {
  for (RigServer &s : servers) {
    IopThreadParam p{};
    p.entry = server_thread;
    p.priority = s.prio;
    iop_StartThread(iop_CreateThread(&p), &s);
  }
  fake_tsd_module_start();
  kept_threads = RIG_THREADS;
  if (with_driver) {
    tsd_module_start();
    kept_threads = RIG_THREADS + 2;  // the driver's server and client threads
    kept_semas = 1;    // its callback semaphore
  }
}

}  // namespace

void iop_rig_use_driver() {
  if (!pc_iop_booted()) driver_wanted = true;
}
bool iop_rig_driver() { return with_driver; }

void iop_rig_reset() {
  pc_kernel_init();
  pc_iop_forget_ee_semas();
  pc_sif_reset();
  rig_release = false;
  route = nullptr;
  if (!pc_iop_booted()) {
    // A fresh machine: what the rig made on the last one is gone with it.
    with_driver = driver_wanted;
    driver_wanted = false;
    wait_timer = wait_sema = 0;
    kept_threads = kept_semas = 0;
    unpaced = false;
    setenv("ZORV_PC_NO_AUDIO", "1", 0);  // never a real sound device
    pc_sound_init();
    iop_set_module_start(rig_start);
    pc_iop_boot();
    pc_iop_wait_server(RIG_RPC);
    pc_iop_wait_server(RIG_RPC_SIDE);
    pc_iop_wait_server(RIG_RPC_JOB);
    pc_iop_wait_server(RIG_RPC_SOUND);
  }
}

void iop_rig_route(RigRoute r) { route = r; }

void iop_rig_wait_samples(u32 samples) {
  if (!wait_timer) wait_timer = iop_AllocHardTimer(1, 32, 1);
  if (!wait_sema) {
    IopSemaParam p{};
    wait_sema = iop_CreateSema(&p);
  }
  iop_SetTimerHandler(wait_timer, samples * IOP_TICKS_PER_SAMPLE, on_wait_timer, nullptr);
  iop_StartHardTimer(wait_timer);
  iop_WaitSema(wait_sema);
}

void iop_rig_unpaced() {
  unpaced = true;
  iop_set_audio([] { return (s32)UNPACED_STEP; }, pc_spu2_run);
}

void iop_rig_run(void (*fn)(void *), void *arg) {
  RigJob job{fn, arg};
  pc_iop_call(RIG_RPC_JOB, RIG_RUN, &job, sizeof job, nullptr, 0);
}

}  // namespace zt
