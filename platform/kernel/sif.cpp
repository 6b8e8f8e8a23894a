/*
 * Carries remote calls both ways between the game's EE threads and the IOP side. A call to the
 * sound server runs to completion inside sceSifCallRpc, while a client bound to another number
 * gets a zeroed reply. In the other direction pc_sif_call_ee puts a request in the ring of the
 * queue its server was registered on and wakes that queue's thread, where sceSifRpcLoop takes it
 * out, runs the handler and sets the done flag. The server and queue tables are shared under
 * pc_sif_lock, and a queue needs its thread set and a server registered before requests can be
 * served. The remaining calls answer module loading, overlay switching and a simple IOP heap.
 */
#include "platform/kernel/sif.h"

#include <cstring>

#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/core/vsync.h"
#include "platform/kernel/iop.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/sif_internal.h"

extern "C" {
pthread_mutex_t pc_sif_lock = PTHREAD_MUTEX_INITIALIZER;
alignas(64) u8 pc_iop_heap[PC_IOP_HEAP_SIZE];
}

namespace {

// Holds pointers, not data: the send bytes are read when the loop runs the request, so both
// buffers must stay valid until `done` is set.
struct EeRpcRequest {
  s32 fno;
  s32 send_size;
  const void *send;
  void *recv;
  s32 recv_size;
  u32 *done;  // may be null
};

// The ring is empty when rd == wr. pc_sif_call_ee moves wr and sceSifRpcLoop moves rd, both under
// the lock.
struct EeQueue {
  const void *key;  // the game's queue record; null: free
  s32 thread;       // the EE thread that runs the loop on it
  EeRpcRequest ring[PC_SIF_RING];
  u32 rd, wr;
};

// A server whose queue is null is passed over by pc_sif_call_ee, since there is no ring to put its
// requests in.
struct EeServer {
  u32 rpc;
  SifRpcFunc fn;  // null: free
  void *buffer;
  EeQueue *queue;
};

EeServer pc_servers[PC_SIF_SERVERS];
EeQueue pc_queues[PC_SIF_QUEUES];
// Offset of the first unused heap byte; it grows with each allocation until pc_sif_reset.
u32 pc_iop_heap_top;

// Under pc_sif_lock.
EeQueue *queue_for(const void *key) {
  // Free slots have a null key, so a null queue would otherwise match one of them.
  if (!key) return nullptr;
  // Existing slots are searched before a free one is claimed, so setting the thread, registering a
  // server and entering the loop share one slot in whatever order they come.
  for (EeQueue &q : pc_queues)
    if (q.key == key) return &q;
  for (EeQueue &q : pc_queues)
    if (!q.key) {
      q.key = key;
      return &q;
    }
  return nullptr;
}

// sceSifBindRpc points a client's server field at the client itself, so a zeroed record or a copy
// of a bound one does not pass.
inline bool bound_to_sound(const SifRpcClient *c) {
  return c && c->server == c && c->rpc_number == PC_RPC_SOUND;
}

}  // namespace

void pc_sif_reset(void) {
  pthread_mutex_lock(&pc_sif_lock);
  memset(pc_servers, 0, sizeof pc_servers);
  memset(pc_queues, 0, sizeof pc_queues);
  pthread_mutex_unlock(&pc_sif_lock);
  // Allocations of the next run start from zeros, as at start-up.
  memset(pc_iop_heap, 0, pc_iop_heap_top < PC_IOP_HEAP_SIZE ? pc_iop_heap_top : PC_IOP_HEAP_SIZE);
  // Cleared last, because the memset above uses the old top to zero just the part that was handed
  // out.
  pc_iop_heap_top = 0;
}

extern "C" {

void sceSifInitRpc(s32 mode) { (void)mode; }

s32 sceSifBindRpc(SifRpcClient *client, u32 rpc_number, s32 mode) {
  (void)mode;
  if (pc_trace) pc_log("sceSifBindRpc(0x%x)", rpc_number);
  // When the wait fails, the client is left unbound and the caller gets -1.
  if (rpc_number == PC_RPC_SOUND && !pc_iop_wait_server(PC_RPC_SOUND)) return -1;
  if (client) {
    client->rpc_number = rpc_number;
    client->server = client;
  }
  return 0;
}

// The no-wait bit of the mode is ignored: every call completes before it
// returns, and the end function runs then.
s32 sceSifCallRpc(SifRpcClient *client, s32 fno, s32 mode, void *send, s32 send_size, void *recv, s32 recv_size,
                  SifEndFunc end_func, void *end_arg) {
  (void)mode;
  if (bound_to_sound(client)) {
    if (pc_trace) pc_log("rtsd cmd 0x%x", fno);
    pc_iop_call(PC_RPC_SOUND, fno, send, send_size, recv, recv_size);
  } else {
    PC_STUB("sif", "sceSifCallRpc");
    if (pc_trace)
      pc_log("sceSifCallRpc(rpc 0x%x, fno %d): no host module, zero reply", client ? client->rpc_number : 0, fno);
    // With one buffer for both directions the request bytes are left as they are; a separate reply
    // buffer is zeroed so the caller does not read stale data.
    if (recv && recv != send && recv_size > 0) memset(recv, 0, (size_t)recv_size);
  }
  if (end_func) end_func(end_arg);
  return 0;
}

s32 sceSifCheckStatRpc(SifRpcClient *client) {
  (void)client;
  return 0;
}

void sceSifSetRpcQueue(void *queue, s32 thread) {
  pthread_mutex_lock(&pc_sif_lock);
  // This is the thread that pc_sif_call_ee wakes when a request arrives.
  if (EeQueue *q = queue_for(queue)) q->thread = thread;
  pthread_mutex_unlock(&pc_sif_lock);
}

void sceSifRegisterRpc(void *server, u32 rpc_number, SifRpcFunc func, void *buffer, void *cancel_func,
                       void *cancel_buffer, void *queue) {
  (void)server;
  (void)cancel_func;
  (void)cancel_buffer;
  pthread_mutex_lock(&pc_sif_lock);
  for (EeServer &s : pc_servers) {
    // Registering a number twice fills two slots; pc_sif_call_ee then finds the lower one.
    if (s.fn) continue;
    s.rpc = rpc_number;
    s.fn = func;
    s.buffer = buffer;
    s.queue = queue_for(queue);
    break;
  }
  pthread_mutex_unlock(&pc_sif_lock);
}

void *sceSifRemoveRpc(void *server, void *queue) {
  (void)queue;
  return server;
}

void sceSifRpcLoop(void *queue) {
  pthread_mutex_lock(&pc_sif_lock);
  EeQueue *q = queue_for(queue);
  pthread_mutex_unlock(&pc_sif_lock);
  if (!q) {
    pc_log("sif: no queue slot for the RPC loop of thread %d", GetThreadId());
    return;
  }
  for (;;) {
    pthread_mutex_lock(&pc_sif_lock);
    // The lock is dropped around the sleep so that pc_sif_call_ee can add a request. The ring is
    // tested again after each wake-up, so one that came without a request just leads back to
    // sleep.
    while (q->rd == q->wr) {
      pthread_mutex_unlock(&pc_sif_lock);
      SleepThread();
      pthread_mutex_lock(&pc_sif_lock);
    }
    // Copied out before rd moves on, because the slot may be refilled as soon as the lock is
    // released.
    EeRpcRequest r = q->ring[q->rd];
    q->rd = (q->rd + 1) % PC_SIF_RING;
    // Requests carry no RPC number: the first server on the queue serves all.
    const EeServer *srv = nullptr;
    for (const EeServer &s : pc_servers)
      if (s.fn && s.queue == q && s.rpc != 0) {
        srv = &s;
        break;
      }
    SifRpcFunc fn = srv ? srv->fn : nullptr;
    void *buffer = srv ? srv->buffer : nullptr;
    // The handler runs without the lock, so it may itself call functions here that take it.
    pthread_mutex_unlock(&pc_sif_lock);
    if (fn) {
      if (r.send_size > 0 && r.send) memcpy(buffer, r.send, (size_t)r.send_size);
      void *reply = fn(r.fno, buffer, r.send_size);
      if (reply && r.recv && r.recv_size > 0) memcpy(r.recv, reply, (size_t)r.recv_size);
    }
    // A request that found no handler is also marked done, with its reply buffer untouched, so the
    // caller does not wait for good.
    if (r.done) {
      // The release store comes after the reply is copied: a reader that sees 1 with an acquire
      // load also sees the reply. It comes before the kick, so whatever that sets going finds the
      // flag set.
      __atomic_store_n(r.done, 1u, __ATOMIC_RELEASE);
      pc_iop_kick();
    }
  }
}

void *sceSifGetNextRequest(void *queue) {
  (void)queue;
  pc_kernel_yield();
  return nullptr;
}

void sceSifExecRequest(void *request) {
  (void)request;
  PC_STUB("sif", "sceSifExecRequest");
}

s32 sceSifLoadModule(const char *path, s32 arg_len, const char *args) {
  pc_log("sceSifLoadModule(%s)", path ? path : "(null)");
  if (pc_trace && args && arg_len > 0) {
    // The argument strings, a space between each, as far as a line holds.
    char text[256];
    // Leaves room for the terminator: 300 argument bytes give 255 characters of text.
    const s32 n = arg_len < (s32)sizeof text ? arg_len : (s32)sizeof text - 1;
    for (s32 i = 0; i < n; ++i) text[i] = args[i] ? args[i] : ' ';
    text[n] = '\0';
    pc_log("sceSifLoadModule: %d argument bytes: %s", (int)arg_len, text);
  }
  // Loading a module whose path contains "TSD" is what boots the IOP; other modules are only
  // logged.
  if (path && strstr(path, "TSD")) pc_iop_boot();
  return 1;
}

// Every overlay's code is linked in: loading one puts its data back to the
// start-up state and makes it current.
s32 sceSifLoadElf(const char *path, void *elf_data) {
  (void)elf_data;
  const char *ov = path ? strstr(path, "OV") : nullptr;
  // "OV07" gives 7. The tests run left to right, so a path that ends right after "OV" stops at its
  // terminator and ov[3] is not read.
  if (ov && ov[2] >= '0' && ov[2] <= '9' && ov[3] >= '0' && ov[3] <= '9') {
    s32 n = (ov[2] - '0') * 10 + (ov[3] - '0');
    pc_log("overlay OV%02d", n);
    pc_ovl_reset(n);
    pc_ovl_current = n;
    return 0;
  }
  pc_log("sceSifLoadElf(%s): not an overlay", path ? path : "(null)");
  return -1;
}

s32 sceSifLoadFileReset(void) {
  PC_STUB("sif", "sceSifLoadFileReset");
  return 0;
}

s32 sceSifRebootIop(const char *image) {
  (void)image;
  PC_STUB("sif", "sceSifRebootIop");
  return 1;
}

s32 sceSifSyncIop(void) {
  PC_STUB("sif", "sceSifSyncIop");
  return 1;
}

s32 sceSifInitIopHeap(void) {
  PC_STUB("sif", "sceSifInitIopHeap");
  return 0;
}

void *sceSifAllocIopHeap(s32 size) {
  PC_STUB("sif", "sceSifAllocIopHeap");
  if (size < 0) return nullptr;
  // Rounds the start up to 64 bytes: a top of 100 becomes 128.
  u32 top = (pc_iop_heap_top + 63) & ~63u;
  // The sum is made in 64 bits so that a large size cannot wrap round and pass the test.
  if ((u64)top + (u32)size > PC_IOP_HEAP_SIZE) return nullptr;
  pc_iop_heap_top = top + (u32)size;
  return pc_iop_heap + top;
}

s32 sceSifFreeIopHeap(void *addr) {
  (void)addr;
  // Nothing is given back: the heap is a single rising offset that keeps no record of its blocks.
  PC_STUB("sif", "sceSifFreeIopHeap");
  return 0;
}

s32 pc_sif_call_ee(u32 rpc_number, s32 fno, const void *send, s32 send_size, void *recv, s32 recv_size, u32 *done) {
  pthread_mutex_lock(&pc_sif_lock);
  EeQueue *q = nullptr;
  for (EeServer &s : pc_servers)
    if (s.fn && s.rpc == rpc_number && s.queue) {
      q = s.queue;
      break;
    }
  if (!q) {
    pthread_mutex_unlock(&pc_sif_lock);
    return 0;
  }
  // With a ring of 16, wr at 15 and rd at 0 is full: advancing wr would make the two equal, which
  // means empty.
  if ((q->wr + 1) % PC_SIF_RING == q->rd) {
    pthread_mutex_unlock(&pc_sif_lock);
    pc_log("sif: EE server 0x%x queue full, request %u dropped", rpc_number, (u32)fno);
    return 0;
  }
  q->ring[q->wr] = EeRpcRequest{fno, send_size, send, recv, recv_size, done};
  q->wr = (q->wr + 1) % PC_SIF_RING;
  // Read under the lock but woken after it is released, as the woken loop needs the lock first.
  s32 thread = q->thread;
  pthread_mutex_unlock(&pc_sif_lock);
  iWakeupThread(thread);
  return 1;
}

}  // extern "C"

bool sif_until_answered(s32 (*call)(const char *), const char *arg, const char *what, int tries) {
  // An answer on the first try costs no wait.
  for (int i = 0; i < tries; ++i) {
    if (call(arg)) return true;
    pc_vsync_wait();
  }
  pc_log("sif: %s did not answer after %d tries: going on", what, tries);
  return false;
}

namespace {

constexpr int IOP_ANSWER_TRIES = 600;  // ten seconds of vertical blanks

s32 reboot(const char *image) { return sceSifRebootIop(image); }
s32 sync(const char *) { return sceSifSyncIop(); }

}  // namespace

extern "C" s32 pc_sif_reboot_iop(const char *image) {
  const bool rebooted = sif_until_answered(reboot, image, "sceSifRebootIop", IOP_ANSWER_TRIES);
  // The sync is tried even when the reboot gave no answer; the result is 1 only if both answered.
  const bool synced = sif_until_answered(sync, nullptr, "sceSifSyncIop", IOP_ANSWER_TRIES);
  return rebooted && synced ? 1 : 0;
}
