// Probe commands of the sound output.
#include <cstdio>

#include "platform/core/core.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "support/probe/probe.h"

namespace {

int cmd_audio_open(int, char **) {
  // Opens the output twice, as the IOP thread and then a test would; prints
  // whether a device is open.
  pc_core_init();
  pc_spu2_open();
  u32 first = spu2_output_device_for_tests();
  pc_spu2_open();
  printf("device=%d same=%d\n", first ? 1 : 0, first == spu2_output_device_for_tests() ? 1 : 0);
  return 0;
}
PROBE_COMMAND("audio-open", cmd_audio_open);

}  // namespace
