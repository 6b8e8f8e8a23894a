// The sound driver on any file of each kind it takes, on the IOP as the
// tests run it: the first byte chooses a wave bank (0), a sequence (1), a
// sequence used as an effect (2) or an effect file (3); the rest is the
// file. A bank is uploaded and its waves, programs and zones read back; the
// others are added over the tests' bank, started and played for 600 ticks.
#include <cstring>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_effect.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_wave.h"
#include "support/iop_rig.h"
#include "support/tsd_rig.h"

namespace {

void walk_bank(const TsdWaveBank *b) {
  if (!b) return;
  for (s32 w = 0; w <= b->waves; ++w) tsd_bank_wave(b, w);
  for (s32 p = 0; p <= b->programs; ++p) {
    u32 zones = 0;
    const u8 *prog = tsd_bank_program(b, p, &zones);
    if (!prog) continue;
    tsd_program_head(prog);
    for (u32 z = 0; z < zones; ++z) tsd_program_zone(prog, z);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  zt::iop_rig_reset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const int kind = data[0] & 3;
  // The file in a buffer of its own size, so a read past it is seen.
  std::vector<u8> file(data + 1, data + size);
  const u32 held = (u32)file.size();
  zt::tsd_job([&] {
    zt::tsd_start();
    if (kind == 0) {
      const s32 bank = iop_TsdAddWaveData(file.data(), held, 0);
      zt::iop_rig_wait_samples(64);
      if (bank > 0) {
        walk_bank(iop_TsdGetWSPtrBank(bank));
        iop_TsdDisposeWaveBank(bank);
      }
      zt::tsd_stop();
      return;
    }
    zt::tsd_rig_bank();
    zt::tsd_manual();
    if (kind == 1 || kind == 2) {
      const s32 id = kind == 1 ? iop_TsdAddSequenceData(file.data(), held) : iop_TsdAddSeqEffectData(file.data(), held);
      if (id > 0) {
        iop_TsdStartSequence(id, 127, 0);
        zt::tsd_ticks(600);
        iop_TsdStopSequence(id);
        zt::tsd_ticks(2);
        iop_TsdDisposeSequence(id);
      }
    } else {
      const s32 id = iop_TsdAddEffectData(file.data(), held);
      if (id > 0) {
        const TsdEffectSet *set = iop_TsdGetFileIDToEffectData(id);
        const u32 count = set ? set->count : 0;
        for (u32 e = 0; e < count && e < 8; ++e) iop_TsdPlayEffectNormal((u32)id << 16 | e, e + 1);
        zt::tsd_ticks(600);
        iop_TsdStopAllEffect();
        zt::tsd_ticks(2);
        iop_TsdDisposeEffectData(id);
      }
    }
    zt::tsd_stop();
  });
  return 0;
}
