/*
 * Lets a test start the sound driver on an IOP heap arena, tick it by hand and give it a looping
 * bank. The arena pointer is shared state: tsd_start sets it and tsd_stop frees it, so each start
 * needs its stop before the next one.
 */
#include "support/tsd_rig.h"

#include <cmath>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/core/adpcm.h"
#include "platform/sound/driver/tsd.h"
#include "platform/sound/driver/tsd_wave.h"
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/libsd.h"
#include "support/adpcm_encoder.h"
#include "support/swdm_bank.h"

namespace zt {

namespace {
void *arena;
}

void tsd_start(s32 size) {
  // Saved before the reset and put back after it, because the reset clears the record that holds
  // the timer.
  const s32 timer = iop_TsdWork.timer;
  tsd_reset();
  iop_TsdWork.timer = timer;
  iop_sceSdInit(0);
  arena = iop_AllocSysMemory(0, size, nullptr);
  iop_TsdInit(arena, size, 0);
}

void tsd_stop() {
  iop_TsdQuit();
  iop_FreeSysMemory(arena);
}

void tsd_manual() { iop_TsdDisable(); }

void tsd_ticks(u32 n) {
  for (u32 i = 0; i < n; ++i) iop_TsdSeqInterruptProcess(&iop_TsdWork);
}

const std::vector<uint8_t> &tsd_rig_bank_file() {
  static const std::vector<uint8_t> bank = [] {
    constexpr size_t LINES = 8;
    std::vector<int16_t> pcm(28 * LINES);
    // One sine period is 28 samples, exactly one line, so the 8 lines end in phase with the loop's
    // start.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (int16_t)lround(6000 * sin(2 * M_PI * (double)i / 28.0));
    std::vector<uint8_t> flags(LINES, 0);
    flags[0] = ADPCM_LOOP_START;
    flags[LINES - 1] = ADPCM_LOOP_END | ADPCM_REPEAT;
    SwdmBank b;
    b.number = TSD_RIG_BANK;
    SwdmWave wv;
    wv.adpcm = adpcm_encode(pcm, flags, true).bytes;
    b.waves.push_back(wv);
    SwdmProgram p;
    p.zones = {SwdmZone{}};
    b.programs.push_back(p);
    return swdm_build(b).bytes;
  }();
  return bank;
}

void tsd_rig_bank() {
  const std::vector<uint8_t> &bank = tsd_rig_bank_file();
  iop_TsdAddWaveData(bank.data(), (u32)bank.size(), 0);
  iop_rig_wait_samples(16);
}

}  // namespace zt
