// Stand-in for the rasteriser workers: they consume the ring by its protocol
// so that producers and waits behave, and draw nothing yet.
#include "platform/core/diag.h"
#include "platform/core/log.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/soft/soft.h"

void execute(const GsCommand *) { PC_STUB("gs", "execute"); }

void *worker_main(void *arg) {
  int id = (int)(intptr_t)arg;
  u32 p = ring_r_pad[id].pos.load(std::memory_order_relaxed);
  for (;;) {
    u32 r = gs_ring_wait(p);
    while (p != r) {
      execute(&ring[p & GS_RING_MASK]);
      ++p;
      if ((p & 31) == 0 || p == r) gs_ring_publish(id, p);
    }
  }
  return nullptr;
}
