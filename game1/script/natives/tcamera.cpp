#include "game1/script/natives/tcamera.h"

#include "game1/script/vm.h"
#include "platform/core/log.h"

namespace {
// Eight records as scripts see them: the class word, then words of their own.
alignas(16) u32 records[8][16];
}  // namespace

extern "C" void TCAMERA_init(void) { PC_STUB("script", "TCAMERA_init"); }

extern "C" void *TCAMERA_get(s32 index) {
  jvm_register_records(records, sizeof records);
  return records[index & 7];
}
