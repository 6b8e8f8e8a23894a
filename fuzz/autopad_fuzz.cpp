// ZORV_PC_AUTOPAD's parser on any value, then the presses it made read back
// over the frames they could cover.
#include <stdlib.h>

#include "fuzz_support.h"
#include "platform/io/pad.h"
#include "platform/io/pad_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string v = fz::text_of(data, size);
  setenv("ZORV_PC_AUTOPAD", v.c_str(), 1);
  unsetenv("ZORV_PC_CONTROL");
  pad_reset();
  static const u32 frames[] = {0, 1, 5, 6, 7, 100, 570, 65535, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
  for (u32 f : frames) pad_sample_headless(f);
  return 0;
}
