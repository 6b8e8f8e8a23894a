// The VIF1 decoder on arbitrary packets: the input is the channel-1 word
// stream, fed in two pieces so commands and their data split across
// transfers. Programs loaded with MPG are kept, but the commands that would
// start VU1 on them (MSCAL, MSCALF, MSCNT) are made NOPs first: code from
// the fuzzer need not end, on the console as here.
#include <cstring>
#include <vector>

#include "platform/core/memory.h"
#include "platform/device/vif1.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/soft/soft.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  pc_memory_init();
  gif_threaded = 0;
  gs_set_workers_for_tests(0);
  gs_soft_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<u32> w(size / 4);
  if (!w.empty()) memcpy(w.data(), data, w.size() * 4);
  for (u32 &x : w) {
    const u32 cmd = (x >> 24) & 0x7F;
    if (cmd == 0x14 || cmd == 0x15 || cmd == 0x17) x &= 0x80FFFFFFu;  // NOP, keeping the interrupt bit
  }
  gs_regs_reset();
  vif1_reset();
  const u32 n = (u32)w.size(), first = n / 2;
  vif1_transfer(w.data(), first);
  vif1_transfer(w.data() + first, n - first);
  return 0;
}
