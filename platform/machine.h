// The emulated machine taken back to its start-up state between two tests of
// one test program: the threads stopped with nothing in flight, every
// platform module reset, console memory zeroed, the game's globals as the
// start-up snapshot has them. A test then starts the parts it uses (the
// device thread, the GS, the IOP with the sound driver it wants) as a fresh
// process would.
#pragma once
#include "platform/core/core.h"
#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/program.h"
#include "platform/core/vsync.h"
#include "platform/device/device.h"
#include "platform/device/vu1.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_record_internal.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/gs_ring.h"
#include "platform/gs/gs_trx.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/screens/screens.h"
#include "platform/io/autosave.h"
#include "platform/io/cdvd.h"
#include "platform/io/controller_layout_internal.h"
#include "platform/io/disc.h"
#include "platform/io/memcard_internal.h"
#include "platform/io/pad_internal.h"
#include "platform/io/window_internal.h"
#include "platform/kernel/iop_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/sif_internal.h"
#include "platform/movie/movie_internal.h"
#include "platform/ph2/adx.h"
#include "platform/ph2/audio.h"
#include "platform/ph2/disc.h"
#include "platform/ph2/intc.h"
#include "platform/ph2/korg.h"
#include "platform/ph2/sofdec.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_rpc.h"
#include "platform/sound/music_internal.h"
#include "platform/sound/spu2.h"
#include "platform/theatre/theatre_internal.h"

using pc_reset_fn = void (*)(void);

// The threads that reach into every floor, stopped before any floor is
// reset: the device thread (DMA, presentation, the game's vertical-blank
// callback), the IOP (the sound driver's threads), the GIF thread last, as
// the device thread feeds it.
inline constexpr pc_reset_fn pc_machine_stops[] = {
    pc_device_reset,
    iop_reset,
    gif_reset,
};

// Each module's own reset, floor by floor from the core up.
inline constexpr pc_reset_fn pc_machine_resets[] = {
    // core
    pc_core_reset,
    pc_env_reset,
    pc_log_reset,
    pc_program_reset,
    pc_vsync_reset,
    pc_memory_reset,
    // kernel
    pc_sif_reset,
    pc_kernel_reset,
    // the GS front end, its pictures and HD textures
    gs_reset,
    +[] { gs_ring_reset(0); },
    gs_regs_reset,
    gs_trx_reset,
    gs_record_reset,
    pc_screens_reset,
    hd_reset,
    gsgl_notes_reset,
    // devices
    vu1_reset,
    // io
    window_reset,
    pad_reset,
    mc_reset,
    autosave_reset,
    buttons_reset,
    pc_iso_reset,
    cdvd_reset,
    // sound
    spu2_reset,
    tsd_reset,
    tsd_rpc_reset,
    pc_music_reset,
    // movies, the theatre
    pc_movie::ipum_reset,
    theatre_reset,
    // the second program's floor
    pc_ph2_intc_reset,
    pc_adx_reset,
    korg_reset,
    pc_ph2_audio_reset,
    pc_sofdec_reset,
    pc_ph2_disc_names_reset,
};

// The game program's part (the game's globals and what else it keeps),
// registered by each test program's set-up; run last, with every platform
// module at rest.
inline pc_reset_fn pc_machine_game_part;
inline void pc_machine_set_game_part(pc_reset_fn game) { pc_machine_game_part = game; }

// The resets so far: test support that keeps what it started on one
// machine (servers on the IOP, threads on the EE kernel) notes the count
// it started them under, and starts them again on a later machine.
inline unsigned pc_machine_reset_count;

inline void pc_machine_reset_for_tests(void) {
  for (pc_reset_fn f : pc_machine_stops) f();
  for (pc_reset_fn f : pc_machine_resets) f();
  if (pc_machine_game_part) pc_machine_game_part();
  ++pc_machine_reset_count;
}
