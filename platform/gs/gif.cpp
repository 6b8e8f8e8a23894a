#include "platform/gs/gif.h"

#include <atomic>
#include <cstring>

#include "platform/core/log.h"
#include "platform/gs/gif_queue.h"

namespace {

std::atomic<gif_tap_fn> tap{nullptr};

// GIF tag fields of the low 64 bits.
inline u32 tag_nloop(const vu1_qword &q) { return q.w[0] & 0x7FFF; }
inline bool tag_eop(const vu1_qword &q) { return (q.w[0] >> 15) & 1; }
inline u32 tag_flg(const vu1_qword &q) { return (q.w[1] >> 26) & 3; }
inline u32 tag_nreg(const vu1_qword &q) {
  u32 n = (q.w[1] >> 28) & 0xF;
  return n ? n : 16;
}

// Quadwords of data behind a tag.
u32 tag_data_qwords(const vu1_qword &q) {
  switch (tag_flg(q)) {
    case 0:
      return tag_nloop(q) * tag_nreg(q);
    case 1:
      return (tag_nloop(q) * tag_nreg(q) + 1) / 2;
    default:
      return tag_nloop(q);
  }
}

alignas(16) vu1_qword pkt[VU1_MEM_QWORDS + 1];
int no_eop_reports;
void (*fault_hook)(const char *reason);

}  // namespace

void gif_set_tap(gif_tap_fn fn) { tap.store(fn); }

void gif_set_fault_hook(void (*fn)(const char *reason)) { fault_hook = fn; }

extern "C" void gif_transfer(int path, const void *data, u32 n) {
  if (gif_tap_fn t = tap.load()) t(path, data, n);
  if (n == 0) return;
  if (gif_threaded)
    gq_put_data(path, data, n);
  else
    gif_transfer_now(path, data, n);
}

extern "C" void gif_xgkick(vu1_qword *mem, u32 addr) {
  u32 total = 0;
  u32 at = addr % VU1_MEM_QWORDS;
  for (;;) {
    const vu1_qword &tag = mem[at];
    u32 len = 1 + tag_data_qwords(tag);
    if (total + len > VU1_MEM_QWORDS) {
      if (no_eop_reports < 5) {
        ++no_eop_reports;
        pc_log("XGKICK at %u: no EOP within the 16 KiB VU1 memory, stopped", addr);
      }
      if (fault_hook) fault_hook("XGKICK without EOP");
      break;
    }
    for (u32 i = 0; i < len; ++i) pkt[total + i] = mem[(at + i) % VU1_MEM_QWORDS];
    total += len;
    at = (at + len) % VU1_MEM_QWORDS;
    if (tag_eop(tag)) break;
  }
  if (total) gif_transfer(1, pkt, total);
}
