// The second program's ADX players on any file: the input is the disc image
// and the file at its sector 0, named by a key of its whole length; one
// player starts on it, loops and is mixed for up to a second of frames,
// the second half folded to mono.
#include <stdio.h>

#include "fuzz_support.h"
#include "platform/console/adx.h"
#include "platform/core/program.h"
#include "platform/io/disc.h"
#include "platform/ph2/adx.h"
#include "platform/ph2/disc.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  pc_variant.two_discs = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz::use_disc_image(data, size);
  pc_ph2_disc_names_reset();
  pc_adx_reset();
  char key[32];
  snprintf(key, sizeof key, "0.%x", (unsigned)(size / PC_ISO_SECTOR + 1));
  const s32 h = ADXT_Create(2, nullptr, 0);
  ADXT_SetLpFlg(h, 1);
  ADXT_StartFname(h, key);
  static s16 frames[2 * 512];
  for (s32 i = 0; i < 94 && ADXT_GetStat(h) == ADXT_STAT_PLAYING; ++i) {
    ADXT_SetOutputMono(i >= 47);
    pc_adx_mix_for_test(frames, 512);
  }
  ADXT_Destroy(h);
  return 0;
}
