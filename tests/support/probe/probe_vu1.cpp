// Probe commands of VU1.
#include "platform/device/vu1.h"
#include "platform/device/vu1_mem.h"
#include "support/probe/probe.h"

namespace {

int cmd_vu1_uploads(int, char **) {
  // Two uploads of a stopping pair, two starts, the statistics.
  vu1_core_init();
  vu1_init();
  for (int k = 0; k < 2; ++k) {
    vu1_code[k] = vu1_insn{0x8000033C, (1u << 30) | 0x2FF};
    vu1_code_changed(k, 1);
    vu1_note_upload(nullptr, k, 1);
  }
  vu1_exec(0);
  vu1_exec(0);
  pc_vu1_prog_report();
  return 0;
}
PROBE_COMMAND("vu1-uploads", cmd_vu1_uploads);

}  // namespace
