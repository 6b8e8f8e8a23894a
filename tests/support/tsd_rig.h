// The sound driver on the IOP rig: jobs that start from a work record of
// zeros, start-up and shut-down on an arena of the IOP heap, ticks by hand,
// and a bank that every key-on can play.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/console/types.h"
#include "platform/sound/driver/tsd_core.h"
#include "support/iop_rig.h"

namespace zt {

// Runs f on the IOP thread with the driver's work record cleared first.
template <typename F>
void tsd_job(F &&f) {
  iop_rig_call([&] {
    tsd_reset();
    f();
  });
}

constexpr s32 TSD_RIG_ARENA = 64 * 1024;
constexpr u16 TSD_RIG_BANK = 1;

// Start-up on `size` bytes of the IOP heap; a second start-up in one job
// keeps the driver's one hard timer. The chip is reset first.
void tsd_start(s32 size = TSD_RIG_ARENA);
void tsd_stop();
// Stops the tick timer: the test ticks by hand.
void tsd_manual();
void tsd_ticks(u32 n);
// Bank 1: wave 0 loops a tone for ever; program 0 plays it over every key.
// Uploaded and complete when this returns.
void tsd_rig_bank();
// The bank's file.
const std::vector<uint8_t> &tsd_rig_bank_file();

}  // namespace zt
