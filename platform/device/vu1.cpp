#include "platform/device/vu1.h"

#include "platform/core/log.h"

// Until the VU1 interpreter exists a start runs nothing and stops where it began.
namespace {
u32 last_pc;
}

extern "C" void vu1_core_init(void) {}
extern "C" int vu1_init(void) { return 1; }
extern "C" void vu1_exec(u32 start) {
  last_pc = start % 2048;
  PC_STUB("VU1", "vu1_exec");
}
extern "C" u32 vu1_final_pc(void) { return last_pc; }
extern "C" void vu1_note_upload(const void *, u32, u32) {}
extern "C" void pc_vu1_prog_report(void) {}
